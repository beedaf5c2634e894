// Other processes in a test. All waiting here is in real time, whatever clock the test has put in place.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

// The absolute path of one of our programs, or of one made from tests/programs/.
std::string ProgramPath(std::string_view name);
// The absolute path of a file of the source tree.
std::string SourcePath(std::string_view name);

inline constexpr int PatienceSeconds = 60;

// False when the condition still does not hold after the time allowed.
[[nodiscard]] bool WaitUntil(const std::function<bool()> &condition, int seconds = PatienceSeconds);

struct TShellResult {
  int Status = -1;
  std::string Output;  // standard output and error
};

// Runs a command to its end, with no input.
TShellResult Shell(std::string_view command);

// A child process in a process group of its own, which is killed with the object.
class TProcess {
 public:
  // The shell replaces itself by the command. `terminal`, when given, becomes standard input and output.
  explicit TProcess(std::string_view command, int terminal = -1);
  // A fork that runs `body`; true is exit status 0.
  explicit TProcess(const std::function<bool()> &body);
  TProcess(const TProcess &) = delete;
  TProcess &operator=(const TProcess &) = delete;
  ~TProcess();

  pid_t Id() const { return Child; }
  bool Running();
  void Signal(int number) const;
  // Also reaches the processes that it started.
  void SignalGroup(int number) const;
  // The exit status, 128 plus the signal that ended it, or -1 when it is still running after the time allowed.
  int Wait(int seconds = PatienceSeconds);

 private:
  pid_t Child;
  int Status = -1;
};

// Runs `body(0)` to `body(count - 1)` at once, each in a process of its own; true when all of them gave true.
[[nodiscard]] bool RunSideBySide(int count, const std::function<bool(int)> &body);
