/*
 * Drives a tmux server of its own through shell commands, all of which go through Command and the
 * socket that the constructor names. Input is sent at once, while Shows, Hides and Ends poll the
 * terminal until their condition holds or the wait runs out. A test should therefore wait for a
 * prompt before it types.
 */
#include "tests/support/tmux.h"

#include <unistd.h>

#include <csignal>

#include "tests/support/process.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

testing::AssertionResult Await(const TTmux &terminal, std::string_view what, const std::function<bool()> &condition) {
  if (WaitUntil(condition)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "waited in vain for " << what << ":\n" << terminal.Screen();
}

}  // namespace

TTmux::TTmux(std::string_view command, int columns, int rows) {
  static int serial = 0;
  // The process id keeps parallel test programs apart, and the serial number the terminals within
  // one.
  Socket = Format("/tmp/zuzovad-tmux-%d-%d", getpid(), serial++);
  // The options come before new-session so that they hold for its pane. With remain-on-exit the
  // pane outlasts its program, so that the last screen can still be read and Ends can ask for
  // pane_dead.
  Command(
      Format("start-server \\; set -g status off \\; set -g remain-on-exit on \\; set -g escape-time 0 \\; "
             "set -g default-shell /bin/sh \\; new-session -d -x %d -y %d %s",
             columns, rows, ShellQuote(command)));
}

// The command is killed outright: a sanitized program that is hung up on can spin for ever in its final leak check.
TTmux::~TTmux() {
  const int64_t group = LeadingNumber(Command("display -p '#{?pane_dead,0,#{pane_pid}}'"));
  // A dead pane reports 0 and is skipped. The negative number addresses the whole process group,
  // and kill would take 0 or -1 to mean far more than this pane.
  if (group > 1) kill(-static_cast<pid_t>(group), SIGKILL);
  Command("kill-server");
  RemoveFile(Socket);
}

// In hexadecimal, because tmux gives some characters of an argument a meaning.
void TTmux::Type(std::string_view text) const {
  std::string bytes;
  // Unsigned, so that bytes from 0x80 up keep two digits: "é" becomes " c3 a9".
  for (const unsigned char c : text) bytes += Format(" %02x", c);
  Command("send-keys -H" + bytes);
}

void TTmux::Press(std::string_view keys) const { Command(Format("send-keys %s", keys)); }

std::string TTmux::Screen() const { return Command("capture-pane -p"); }

testing::AssertionResult TTmux::Shows(std::string_view text) const {
  return Await(*this, Format("\"%s\"", text), [&] { return Contains(Screen(), text); });
}

testing::AssertionResult TTmux::Hides(std::string_view text) const {
  return Await(*this, Format("\"%s\" to go", text), [&] { return !Contains(Screen(), text); });
}

testing::AssertionResult TTmux::Ends() const {
  return Await(*this, "the program to end", [&] { return Command("display -p '#{pane_dead}'") == "1\n"; });
}

testing::AssertionResult TTmux::Follows(
    std::initializer_list<std::pair<std::string_view, std::string_view>> steps) const {
  for (const auto &[text, keys] : steps) {
    if (auto shown = Shows(text); !shown) return shown;
    Press(keys);
  }
  return testing::AssertionSuccess();
}

std::string TTmux::Command(std::string_view arguments) const {
  // Without the user's own tmux settings, and not as part of a tmux session that the test may be
  // running in.
  return Shell(Format("env -u TMUX LC_ALL=C.UTF-8 tmux -f /dev/null -S %s %s", Socket, arguments)).Output;
}
