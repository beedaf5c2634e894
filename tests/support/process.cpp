/*
 * Starts children by fork, each in a process group of its own, and polls until they end. A command
 * is run as a fork whose body turns into a shell, so that body returns only on failure. Running
 * reaps the child and keeps its status; Wait and the destructor go by that status, as a child can
 * be reaped only once.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <list>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/path.h"

namespace {

// An exit gives its own code; death by SIGKILL, number 9, gives 128 + 9 = 137.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

bool BecomeCommand(std::string_view command, int terminal) {
  dup2(terminal != -1 ? terminal : open("/dev/null", O_RDONLY | O_CLOEXEC), STDIN_FILENO);
  if (terminal != -1) dup2(terminal, STDOUT_FILENO);
  // Because of the `exec`, Id and Signal mean the command itself and not a shell waiting for it.
  execl("/bin/sh", "sh", "-c", ("exec " + std::string(command)).c_str(), nullptr);
  return false;
}

}  // namespace

std::string ProgramPath(std::string_view name) {
  const std::string program = JoinPath(BUILD_DIRECTORY "/bin", name);
  return FileExists(program) ? program : JoinPath(BUILD_DIRECTORY "/tests", name);
}

std::string SourcePath(std::string_view name) { return JoinPath(SOURCE_DIRECTORY, name); }

bool WaitUntil(const std::function<bool()> &condition, int seconds) {
  TClock clock;
  const int64_t end = clock.Milliseconds() + seconds * 1000;
  // The condition is tested before the time, so it gets at least one try even with 0 seconds.
  while (!condition()) {
    if (clock.Milliseconds() > end) return false;
    clock.Poll({}, 10);
  }
  return true;
}

TShellResult Shell(std::string_view command) {
  TShellResult result;
  // The redirection stands on a line of its own so that it holds for the whole command, even one
  // of several parts.
  FILE *output = popen(("exec </dev/null 2>&1\n" + std::string(command)).c_str(), "re");
  if (!output) return result;
  std::array<char, 4096> block{};
  while (const size_t count = fread(block.data(), 1, block.size(), output)) result.Output.append(block.data(), count);
  result.Status = ExitStatus(pclose(output));
  return result;
}

TProcess::TProcess(std::string_view command, int terminal)
    : TProcess([&] { return BecomeCommand(command, terminal); }) {}

TProcess::TProcess(const std::function<bool()> &body) {
  // Whatever is still buffered would be copied into the child and printed twice.
  fflush(nullptr);
  Child = fork();
  if (Child == -1) std::abort();
  // Parent and child both do this, so the group exists whichever runs first. In the child the call
  // is setpgid(0, 0), which means itself.
  setpgid(Child, Child);
  if (Child != 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const bool succeeded = body();
  fflush(nullptr);
  // Skips the exit handlers and static destructors that the fork has inherited from the test
  // program.
  _exit(succeeded ? 0 : 1);
}

TProcess::~TProcess() {
  kill(-Child, SIGKILL);
  if (Status == -1) waitpid(Child, nullptr, 0);
}

bool TProcess::Running() {
  if (int status = 0; Status == -1 && waitpid(Child, &status, WNOHANG) == Child) Status = ExitStatus(status);
  return Status == -1;
}

void TProcess::Signal(int number) const { kill(Child, number); }

void TProcess::SignalGroup(int number) const { kill(-Child, number); }

int TProcess::Wait(int seconds) {
  return WaitUntil([&] { return !Running(); }, seconds) ? Status : -1;
}

bool RunSideBySide(int count, const std::function<bool(int)> &body) {
  std::list<TProcess> children;
  for (int i = 0; i < count; i++) children.emplace_back([&] { return body(i); });
  bool succeeded = true;
  // Wait stands before the &&, so every child is waited for even after one has failed.
  for (TProcess &child : children) succeeded = child.Wait() == 0 && succeeded;
  return succeeded;
}
