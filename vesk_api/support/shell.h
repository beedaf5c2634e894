// Building and running command lines. The sysop's template is shell text; whatever is put into it is data.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `text` as one word to the shell; left bare when nothing in it means anything there.
std::string ShellQuote(std::string_view text);

// A macro of a template, such as "%a", and the words that take its place.
class TMacro {
 public:
  static TMacro Word(std::string_view name, std::string_view value);
  // One word for each; no word at all for none.
  static TMacro Words(std::string_view name, const std::vector<std::string_view> &values);
  // As Word, and a leading '-' cannot pass for an option.
  static TMacro Path(std::string_view name, std::string_view path);
  static TMacro Paths(std::string_view name, const std::vector<std::string> &paths);
  // A path whose last component keeps its '*' and '?' for the shell to expand.
  static TMacro Mask(std::string_view name, std::string_view mask);

  const std::string &Name() const { return Macro; }
  const std::string &ShellText() const { return Text; }

 private:
  TMacro(std::string_view name, std::string text) : Macro(name), Text(std::move(text)) {}

  std::string Macro;
  std::string Text;
};

enum class Occurrences { All, First };

// Expands in one pass, so a value is never searched for macros. Safe also where the template has quotes round a macro.
std::string BuildCommand(std::string_view commandTemplate, const std::vector<TMacro> &macros,
                         Occurrences occurrences = Occurrences::All);

struct TRunOptions {
  std::string Directory;  // the command's working directory; when it cannot be entered nothing runs
  bool NoInput = false;   // standard input is /dev/null, so that nothing can prompt
  bool Quiet = false;     // standard output and error go to /dev/null
};

// Runs the command through the shell and waits. Returns its exit status, and non-zero for every kind of failure.
int RunExternal(std::string_view command, const TRunOptions &options = {});
int SpawnExternal(std::string_view command);

// How many commands may sensibly run at once: the processors that are online, at least 1.
size_t ProcessorCount();

// Commands that run at the same time, each started as RunExternal starts one. Those that still run when the group goes
// are waited for. To the observer of external commands the group is one command, from its first start to its last end.
class TExternalCommands {
 public:
  struct TEnded {
    size_t Number;  // as Start gave it
    int Status;     // as RunExternal returns it
  };

  TExternalCommands() = default;
  TExternalCommands(const TExternalCommands &) = delete;
  TExternalCommands &operator=(const TExternalCommands &) = delete;
  ~TExternalCommands();

  // The command's number, counted from 0 in the order of starting; nothing when it could not be started.
  [[nodiscard]] std::optional<size_t> Start(std::string_view command, const TRunOptions &options = {});
  size_t Running() const { return Children.size(); }
  // Sleeps until one of the running commands ends; nothing when none runs.
  std::optional<TEnded> WaitForOne();

 private:
  static constexpr int NoDescriptor = -1;

  struct TChild {
    size_t Number;
    pid_t Pid;
    int Descriptor;  // turns readable when the child ends; NoDescriptor where the system gives none
  };

  std::vector<TChild> Children;
  size_t Started = 0;
};

// For the owner of the terminal: called with true before each command and with false after it.
void ObserveExternalCommands(std::function<void(bool running)> observer);

// Memory is not accounted for: always 0.
uint32_t AvailableMemory();
