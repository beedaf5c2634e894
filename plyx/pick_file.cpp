/*
 * Walks the user from directory to directory until a file is chosen. Each round resolves the path,
 * lists the directory, shows the list with wpickstr and appends the chosen name; a '/' at the end
 * marks a directory and keeps the loop going. The list shown is a shortened copy in the same
 * order, so the index chosen also fits the full names.
 */
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "plyx/pick.h"
#include "plyx/text.h"
#include "plyx/window.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

constexpr int NarrowestEntry = 13;

// The absolute name, ending in '/', of a directory that may be entered.
std::optional<std::string> resolve(const std::string &directory) {
  char resolved[PATH_MAX];
  if (realpath(directory.c_str(), resolved) == nullptr) return std::nullopt;
  std::string path = resolved;
  if (!path.ends_with('/')) path += '/';
  if (access(path.c_str(), X_OK) != 0) return std::nullopt;
  return path;
}

// The directories, each with a '/' after its name, and then the matching files.
std::vector<std::string> listentries(const std::string &directory, std::string_view wildcard) {
  std::vector<std::string> entries{"./", "../"};
  for (const std::string &name : ListDirectory(directory)) {
    if (IsDirectory(directory + name)) {
      entries.push_back(name + '/');
    } else if (matchname(name, wildcard)) {
      entries.push_back(name);
    }
  }
  std::ranges::sort(entries);
  // Being stable, this keeps the sorted order within both groups. The limit is applied afterwards,
  // so files are cut off before directories are.
  std::stable_partition(entries.begin(), entries.end(), [](const std::string &entry) { return entry.ends_with('/'); });
  if (std::ssize(entries) > _winfo.pickLimit) entries.resize(_winfo.pickLimit);
  return entries;
}

std::vector<std::string> shortened(std::vector<std::string> entries, int room) {
  for (std::string &entry : entries) {
    const bool cutDirectory = std::ssize(entry) > room && entry.ends_with('/');
    // With room for 10, "documents-old/" is cut to "documents-", and putting the '/' back makes it
    // "documents/". Short names are padded to NarrowestEntry if there is room.
    strsetsz(entry, std::min(std::max(static_cast<int>(entry.size()), NarrowestEntry), room));
    if (cutDirectory) entry.back() = '/';
  }
  return entries;
}

std::string_view withoutdrive(std::string_view path) {
  const bool hasDrive = path.size() >= 2 && path[1] == ':' && IsLetter(path[0]);
  return path.substr(hasDrive ? 2 : 0);
}

}  // namespace

bool matchname(std::string_view name, std::string_view pattern) {
  while (!name.empty() && !pattern.empty()) {
    // A `*` skips to the first character equal to the one after it: for "main.mnu" and "*.mnu" it
    // drops "main", and the rest is compared one by one. A `*` at the end takes whatever is left.
    if (pattern.front() == '*') {
      pattern.remove_prefix(1);
      if (pattern.empty()) break;
      while (!name.empty() && AsciiUpper(name.front()) != AsciiUpper(pattern.front())) name.remove_prefix(1);
      if (name.empty()) return false;
    } else if (pattern.front() != '?' && AsciiUpper(name.front()) != AsciiUpper(pattern.front())) {
      return false;
    }
    name.remove_prefix(1);
    pattern.remove_prefix(1);
  }
  return true;
}

std::optional<std::string> wpickfile(int top, int left, int bottom, int right, int boxType, int borderAttr,
                                     int windowAttr, int barAttr, bool title, std::string_view filespec,
                                     const std::function<void()> &openFunction) {
  filespec = withoutdrive(filespec);
  // Without a '/', rfind gives npos, and adding 1 wraps to 0: the whole text is the wildcard.
  const size_t nameStart = filespec.rfind('/') + 1;
  const std::string wildcard(filespec.substr(nameStart));
  // `right` is inclusive, hence the + 1; FitWidth allows up to the edge of the screen. The minimum
  // of 1 keeps a shortened name from becoming empty.
  const int room = std::max(1, (right == FitWidth ? ScreenColumns : right + 1) - left - 2 * borderwidth(boxType));

  std::string path(nameStart == 0 ? "./" : filespec.substr(0, nameStart));
  while (path.ends_with('/')) {
    const std::optional<std::string> directory = resolve(path);
    if (!directory) {
      wresult(ErrDirectory);
      return std::nullopt;
    }
    const std::vector<std::string> entries = listentries(*directory, wildcard);
    const std::string heading = ' ' + *directory + wildcard + ' ';
    const auto onOpen = [&] {
      if (title) wtitle(heading, TitleCenter, borderAttr);
      if (openFunction) openFunction();
    };
    const int chosen = wpickstr(top, left, bottom, right, boxType, borderAttr, windowAttr, barAttr,
                                shortened(entries, room), 0, onOpen);
    if (chosen == PickCancelled) return std::nullopt;
    // "../" is appended like a name; resolve turns it into the parent in the next round.
    path = *directory + entries[chosen];
  }
  return path;
}

}  // namespace plyx
