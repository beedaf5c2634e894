/*
 * Splits and joins path strings, turns foreign names into usable ones, and wraps the POSIX calls
 * that inspect, create, list, rename and delete files. The string functions split at '/' alone, so
 * a path that may hold backslashes goes through AdjustPath first. Both FileInfo overloads fill a
 * TFileInfo through Describe, and the existence and type tests are built on them. Failures come
 * back as false, an empty list or no value, and errno is consulted right after the failed call
 * where its cause matters.
 */
#include "vesk_api/support/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view NameSeparators = "/\\:";
constexpr std::string_view ShellCharacters = "!\"#$%&'()*;<>?[]^`{|}~";

// The system calls fail on an empty path, so "." stands in for it.
std::string OrWorkingDirectory(std::string_view directory) { return std::string(directory.empty() ? "." : directory); }

TFileInfo Describe(const struct stat &status) {
  return {.Size = static_cast<uint64_t>(status.st_size),
          .Modified = status.st_mtim.tv_sec,
          .ModifiedNanoseconds = status.st_mtim.tv_nsec,
          .Device = status.st_dev,
          .Inode = status.st_ino,
          .Names = status.st_nlink,
          .Regular = S_ISREG(status.st_mode),
          .Directory = S_ISDIR(status.st_mode)};
}

}  // namespace

std::string AdjustPath(std::string_view path) {
  std::string result(path);
  std::ranges::replace(result, '\\', '/');
  return result;
}

// An empty directory gets no separator; otherwise a bare "x" would become "/x", in the root.
std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  return path.append(name);
}

// Leading "./" parts go, so "././a" in "/b" gives "/b/a"; ".." parts and links stay unresolved.
// Without a working directory the path comes back unchanged.
std::string AbsolutePath(std::string_view path) {
  char directory[PATH_MAX];
  if (path.starts_with('/') || !getcwd(directory, sizeof directory)) return std::string(path);
  while (path.starts_with("./")) path = TrimLeft(path.substr(1), "/");
  return JoinPath(directory, path);
}

std::string WithLowerCaseName(std::string_view path) {
  return std::string(DirectoryOf(path)) + ToLower(FileNameOf(path));
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, which leaves an empty directory.
std::string_view DirectoryOf(std::string_view path) { return path.substr(0, path.rfind('/') + 1); }

std::string_view FileNameOf(std::string_view path) { return path.substr(DirectoryOf(path).size()); }

std::string_view ExtensionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  // Without a dot the min turns npos into the name's length, so that substr gives an empty view
  // instead of throwing.
  return name.substr(std::min(name.rfind('.'), name.size()));
}

std::string_view WithoutExtension(std::string_view path) {
  return path.substr(0, path.size() - ExtensionOf(path).size());
}

std::string SafeFileName(std::string_view name, size_t maxLength) {
  // Blanks at either end would make a name that nobody can type, and that a list of files cannot hold.
  std::string safe(Trim(name.substr(name.find_last_of(NameSeparators) + 1), " "));
  if (safe.empty()) safe = "unnamed";
  std::ranges::replace_if(
      safe, [](char c) { return IsControl(c) || Contains(ShellCharacters, c); }, '_');
  // Comes after the trim, so that a '-' or '.' behind leading blanks is caught too.
  if (safe[0] == '-' || safe[0] == '.') safe[0] = '_';
  if (safe.size() > maxLength) {
    const size_t extension = ExtensionOf(safe).size();
    // Cuts from the end of the stem: with maxLength 8, "longname.txt" loses 4 characters from
    // position 4 and becomes "long.txt". An extension that alone fills the limit is cut like any
    // other text.
    safe.erase(extension < maxLength ? maxLength - extension : maxLength, safe.size() - maxLength);
  }
  // The cut can leave a blank at the end again.
  return std::string(TrimRight(safe, " "));
}

bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name[0] != '.' && name.find_first_of(NameSeparators) == name.npos && !HasControls(name);
}

bool BuildPath(std::string_view path) {
  const std::string adjusted = AdjustPath(path);
  if (IsDirectory(adjusted)) return true;
  std::string prefix = adjusted.starts_with('/') ? "/" : "";
  for (const std::string_view component : SplitWords(adjusted, "/")) {
    prefix += component;
    const bool driveLetter = component.size() >= 2 && component[1] == ':';
    // The result is ignored because mkdir also fails for a directory that exists; the test at the
    // end decides.
    if (!driveLetter) mkdir(prefix.c_str(), 0777);
    prefix += '/';
  }
  return IsDirectory(adjusted);
}

bool BuildEmptyPath(std::string_view path) {
  if (path.empty()) return true;
  const std::string directory = AdjustPath(path);
  if (!BuildPath(directory)) return false;
  // ListDirectory passes over housekeeping names, so a lock file here survives; unlinking it would
  // let another process lock a new file while the old lock is still held.
  for (const std::string &name : ListDirectory(directory)) RemoveFile(JoinPath(directory, name));
  return true;
}

void RemoveEmptyDirectory(std::string_view path) { rmdir(std::string(path).c_str()); }

bool RemoveTree(std::string_view path) {
  constexpr int OpenDirectories = 16;
  // With a trailing separator a link to a directory would be followed.
  const std::string root(TrimRight(path, "/"));
  const auto removeEntry = [](const char *entry, const struct stat *, int, FTW *) {
    std::remove(entry);
    return 0;
  };
  // FTW_DEPTH visits the contents before their directory, which must be empty to be removed;
  // FTW_PHYS reports links themselves. The callback's 0 keeps the walk going after an entry that
  // cannot be removed.
  nftw(root.c_str(), removeEntry, OpenDirectories, FTW_DEPTH | FTW_PHYS);
  return !FileInfo(root, Links::DontFollow);
}

std::vector<std::string> ListDirectory(std::string_view directory) {
  std::vector<std::string> names;
  DIR *stream = opendir(OrWorkingDirectory(directory).c_str());
  if (!stream) return names;
  while (const dirent *entry = readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !name.starts_with(HousekeepingPrefix)) names.emplace_back(name);
  }
  closedir(stream);
  std::ranges::sort(names);
  return names;
}

std::optional<std::string> FindNoCase(std::string_view directory, std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (FileExists(JoinPath(directory, name))) return std::string(name);
  // Sorted names make the choice stable: for "readme", "README" wins over "Readme".
  for (std::string &entry : ListDirectory(directory)) {
    if (EqualsNoCase(entry, name)) return std::move(entry);
  }
  return std::nullopt;
}

std::optional<TFileInfo> FileInfo(std::string_view path, Links links) {
  struct stat status {};
  const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
  if (fstatat(AT_FDCWD, std::string(path).c_str(), &status, flags) != 0) return std::nullopt;
  return Describe(status);
}

std::optional<TFileInfo> FileInfo(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  return Describe(status);
}

bool FileExists(std::string_view path) { return FileInfo(path).has_value(); }

// Links are followed, so one whose target is gone counts as missing.
bool IsMissing(std::string_view path) { return !FileExists(path) && errno == ENOENT; }

bool IsRegularFile(std::string_view path, Links links) { return FileInfo(path, links).value_or(TFileInfo{}).Regular; }

bool IsDirectory(std::string_view path) { return FileInfo(OrWorkingDirectory(path)).value_or(TFileInfo{}).Directory; }

bool SameDirectory(std::string_view a, std::string_view b) {
  // The closing separator makes "a" and "a/" equal as text, and makes the lookup fail for anything
  // but a directory.
  const auto name = [](std::string_view path) { return JoinPath(AbsolutePath(AdjustPath(path)), ""); };
  const auto first = FileInfo(name(a));
  const auto second = FileInfo(name(b));
  return first && second ? first->SameFile(*second) : name(a) == name(b);
}

bool RemoveFile(std::string_view path) { return unlink(std::string(path).c_str()) == 0 || errno == ENOENT; }

bool RenameFile(std::string_view from, std::string_view to) {
  return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

bool RenameToNew(std::string_view from, std::string_view to) {
  // The kernel tests and renames in one step, so a file that appears at `to` meanwhile is not
  // replaced.
  if (renameat2(AT_FDCWD, std::string(from).c_str(), AT_FDCWD, std::string(to).c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Some file systems cannot refuse to replace; there the test and the rename are two steps.
  return (errno == EINVAL || errno == ENOSYS) && !FileInfo(to, Links::DontFollow) && RenameFile(from, to);
}

bool SetFileTime(std::string_view path, time_t modified) {
  // Sets the access time as well, both to whole seconds.
  const timespec times[] = {{modified, 0}, {modified, 0}};
  return utimensat(AT_FDCWD, std::string(path).c_str(), times, 0) == 0;
}
