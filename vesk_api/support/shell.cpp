/*
 * Builds shell command lines from templates and runs them through /bin/sh, singly or several at
 * once. A TMacro holds text already quoted for an unquoted place in a command; BuildCommand walks
 * the template, and TQuoting follows which quotes are open and fits each value into them.
 * StartShell spawns the child both for RunExternal, which waits for it at once, and for
 * TExternalCommands, which keeps its children until WaitForOne reaps them. Both flush stdio before
 * the spawn and report to the same process-wide observer.
 */
#include "vesk_api/support/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

// Cannot be mistaken for an exit status, as those are 0 to 255.
constexpr int NotRun = -1;
constexpr int KilledBySignal = 128;  // plus the signal's number, as the shell reports it

std::function<void(bool)> commandObserver;

// A descriptor that turns readable when the child ends, closed on exec; -1 when the system has none. The C library's
// wrapper is not usable from C++ in every version that has it.
int PidDescriptor(pid_t child) { return static_cast<int>(syscall(SYS_pidfd_open, child, 0)); }

bool IsInert(char c) { return IsLetterOrDigit(c) || Contains("_-+./:,@", c); }

// "-x" becomes "./-x", which still names the same file.
std::string GuardedPath(std::string_view path) { return (path.starts_with('-') ? "./" : "") + std::string(path); }

template <typename Values, typename Quote>
std::string JoinWords(const Values &values, Quote quote) {
  std::string words;
  for (const auto &value : values) words += (words.empty() ? "" : " ") + quote(value);
  return words;
}

// Follows the shell's quoting through a template. It begins afresh inside $(...) and `...`, even between double quotes.
class TQuoting {
 public:
  // Takes the template's own characters one by one. Inserted values do not pass through here:
  // their quotes are balanced and leave the state as it was.
  void Pass(char c) {
    const bool afterDollar = std::exchange(Dollar, false);
    if (std::exchange(Escaped, false)) return;
    const char awaited = Awaited();
    // With nothing open Awaited gives '\0', so a NUL in the template would match it; the second
    // test keeps pop_back off an empty string.
    if (c == awaited && !Closers.empty()) return Closers.pop_back();
    // Between single quotes even a backslash is plain text, so this comes before Escaped is set.
    if (awaited == '\'') return;
    Escaped = c == '\\';
    Dollar = c == '$';
    if (c == '"' || c == '`' || (c == '\'' && awaited != '"')) Closers += c;
    // Between double quotes only "$(" opens anything. Elsewhere a bare parenthesis counts too, or
    // the inner ')' of "$(a; (b); c)" would seem to end the substitution.
    if (c == '(' && (afterDollar || awaited != '"')) Closers += ')';
  }

  // Quoted text is safe only outside other quotes, so those are closed round it.
  std::string Embed(std::string shellText) {
    Dollar = false;
    const char awaited = Awaited();
    // With the value 'a b', the template "%a" gives ""'a b'"": the open quote is closed before the
    // value and opened again after it. Inert text can stay inside as it is.
    if ((awaited == '\'' || awaited == '"') && !std::ranges::all_of(shellText, IsInert)) {
      shellText = awaited + shellText + awaited;
    }
    // A backslash right before the macro is still waiting for its character. In unquoted text \%a
    // then becomes \\'a b', where the backslash escapes its twin and not the value's opening
    // quote.
    std::string text = std::exchange(Escaped, false) ? "\\" : "";
    for (const char c : shellText) {
      // The shell looks for the closing backquote, and removes one level of backslashes, before it sees any quotes.
      if ((c == '`' || c == '\\') && Contains(Closers, '`')) text += '\\';
      text += c;
    }
    return text;
  }

 private:
  char Awaited() const { return Closers.empty() ? '\0' : Closers.back(); }

  // After echo "$(ls it holds a double quote and then ')'.
  std::string Closers;  // of what the text so far has left open, the innermost last
  bool Escaped = false;
  bool Dollar = false;
};

pid_t StartShell(std::string command, const TRunOptions &options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Done in the child, so our own working directory stays as it is.
  if (!options.Directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.Directory.c_str());
  if (options.NoInput) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.Quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // Must follow the opening above, since it copies what standard output is by then.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }

  // The command must not inherit the signals that we ignore.
  sigset_t everySignal;
  sigfillset(&everySignal);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &everySignal);
  // Without this flag the signal set given above has no effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  char shell[] = "sh";
  char option[] = "-c";
  char *arguments[] = {shell, option, command.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, "/bin/sh", &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : NotRun;
}

// Reaps the child, and goes on waiting when a caught signal interrupts. An exit with 3 gives 3;
// death by SIGKILL, number 9, gives 137.
int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) return NotRun;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : KilledBySignal + WTERMSIG(status);
}

}  // namespace

// An empty text becomes '' so that it remains a word. A single quote cannot be escaped between
// single quotes, so it's becomes 'it'\''s'. NULs are dropped, because the command is passed on as
// a C string and would end there.
std::string ShellQuote(std::string_view text) {
  if (!text.empty() && std::ranges::all_of(text, IsInert)) return std::string(text);
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (c != '\0') {
      quoted += c;
    }
  }
  return quoted + '\'';
}

TMacro TMacro::Word(std::string_view name, std::string_view value) { return {name, ShellQuote(value)}; }

TMacro TMacro::Words(std::string_view name, const std::vector<std::string_view> &values) {
  return {name, JoinWords(values, ShellQuote)};
}

TMacro TMacro::Path(std::string_view name, std::string_view path) { return Word(name, GuardedPath(path)); }

TMacro TMacro::Paths(std::string_view name, const std::vector<std::string> &paths) {
  return {name, JoinWords(paths, [](std::string_view path) { return ShellQuote(GuardedPath(path)); })};
}

// Quotes the stretches between the wildcards and leaves the wildcards bare: "my dir/a b*.txt"
// becomes 'my dir/a b'*.txt. Wildcards in the directory part are quoted along with the rest.
TMacro TMacro::Mask(std::string_view name, std::string_view mask) {
  // What a bare wildcard expands to may begin with '-' as well.
  const std::string path =
      mask.find_first_of("*?") == 0 && !Contains(mask, '/') ? JoinPath(".", mask) : GuardedPath(mask);
  std::string text;
  size_t done = 0;
  const auto quoteUpTo = [&](size_t end) {
    // Between adjacent wildcards, or after a last one, there is nothing to quote, and ShellQuote
    // would add a needless ''.
    if (end > done) text += ShellQuote(path.substr(done, end - done));
    done = end + 1;
  };
  for (size_t i = DirectoryOf(path).size(); i < path.size(); i++) {
    if (path[i] != '*' && path[i] != '?') continue;
    quoteUpTo(i);
    text += path[i];
  }
  quoteUpTo(path.size());
  return {name, text};
}

std::string BuildCommand(std::string_view commandTemplate, const std::vector<TMacro> &macros, Occurrences occurrences) {
  std::vector<TMacro> unused = macros;
  std::string command;
  TQuoting quoting;
  for (std::string_view rest = commandTemplate; !rest.empty();) {
    // The first macro in the list that fits wins, so where one name begins another the longer must
    // come earlier. A name must not be empty: it would fit everywhere and use up none of the
    // template.
    const auto macro = std::ranges::find_if(unused, [&](const TMacro &m) { return rest.starts_with(m.Name()); });
    if (macro == unused.end()) {
      quoting.Pass(rest.front());
      command += rest.front();
      rest.remove_prefix(1);
      continue;
    }
    command += quoting.Embed(macro->ShellText());
    rest.remove_prefix(macro->Name().size());
    // Later occurrences then stay in the command as template text. The erasing invalidates
    // `macro`, so it comes last.
    if (occurrences == Occurrences::First) unused.erase(macro);
  }
  return command;
}

int RunExternal(std::string_view command, const TRunOptions &options) {
  if (commandObserver) commandObserver(true);
  // What we have buffered is thus written out before the command's own output.
  std::fflush(nullptr);
  const pid_t child = StartShell(std::string(command), options);
  const int status = child == NotRun ? NotRun : WaitFor(child);
  if (commandObserver) commandObserver(false);
  return status;
}

int SpawnExternal(std::string_view command) { return RunExternal(command); }

// sysconf gives -1 when it cannot tell, which becomes 1.
size_t ProcessorCount() { return static_cast<size_t>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

TExternalCommands::~TExternalCommands() {
  while (WaitForOne()) {
  }
}

std::optional<size_t> TExternalCommands::Start(std::string_view command, const TRunOptions &options) {
  // Only the first child of an idle group is announced. If it fails to start, the observer must be
  // told so below, as no WaitForOne will do it.
  if (Children.empty() && commandObserver) commandObserver(true);
  std::fflush(nullptr);
  const pid_t child = StartShell(std::string(command), options);
  if (child == NotRun) {
    if (Children.empty() && commandObserver) commandObserver(false);
    return std::nullopt;
  }
  Children.push_back({Started, child, PidDescriptor(child)});
  // A failed start uses up no number. Numbers are not positions in Children, which shrinks as
  // commands end.
  return Started++;
}

// A child without a descriptor is waited for first; the others are watched all at once.
std::optional<TExternalCommands::TEnded> TExternalCommands::WaitForOne() {
  if (Children.empty()) return std::nullopt;
  auto ended = std::ranges::find(Children, NoDescriptor, &TChild::Descriptor);
  if (ended == Children.end()) {
    std::vector<pollfd> watched;
    for (const TChild &child : Children) watched.push_back({.fd = child.Descriptor, .events = POLLIN});
    int ready = 0;
    while ((ready = poll(watched.data(), watched.size(), -1)) == -1 && errno == EINTR) {
    }
    const auto readable = std::ranges::find_if(watched, [](const pollfd &one) { return one.revents != 0; });
    // If poll itself fails, the oldest child is waited for instead, so the call still ends with
    // one child reaped.
    ended = Children.begin() + (ready > 0 ? readable - watched.begin() : 0);
  }

  // Taken before the erasing, which invalidates `ended`. A child whose descriptor is readable has
  // ended already, so this does not block on it.
  const TEnded result{ended->Number, WaitFor(ended->Pid)};
  if (ended->Descriptor != NoDescriptor) close(ended->Descriptor);
  Children.erase(ended);
  if (Children.empty() && commandObserver) commandObserver(false);
  return result;
}

// Replaces the observer set before; an empty function ends the observing.
void ObserveExternalCommands(std::function<void(bool running)> observer) { commandObserver = std::move(observer); }

uint32_t AvailableMemory() { return 0; }
