// Paths, directories and safe file names. An empty directory means the working directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Backslashes become slashes.
[[nodiscard]] std::string AdjustPath(std::string_view path);
// With exactly one separator between the two; `JoinPath(directory, "")` ends a directory in its separator.
std::string JoinPath(std::string_view directory, std::string_view name);
std::string AbsolutePath(std::string_view path);
// Lower-cases the file's own name and leaves the directory as written.
std::string WithLowerCaseName(std::string_view path);

std::string_view DirectoryOf(std::string_view path);  // with its separator; empty for a bare name
std::string_view FileNameOf(std::string_view path);
std::string_view ExtensionOf(std::string_view path);  // the last one, with its dot; empty for none
std::string_view WithoutExtension(std::string_view path);

// The one way from a name that a stranger chose to a name in our directory: its last component without blanks at
// either end, with control and shell characters and a leading '-' or '.' replaced by '_', never empty, and cut
// (keeping the extension) to fit.
std::string SafeFileName(std::string_view name, size_t maxLength = 127);
// For names that are refused rather than mended: not empty, not dot-led, no '/', '\', ':' or control character.
bool IsPlainFileName(std::string_view name);

// Creates every directory of `path`; false when the last one does not exist afterwards.
[[nodiscard]] bool BuildPath(std::string_view path);
// The same, and deletes the files in it; subdirectories stay. Does nothing for an empty path.
[[nodiscard]] bool BuildEmptyPath(std::string_view path);
// Deletes a file, or a directory with all that is in it. Never follows a link.
bool RemoveTree(std::string_view path);
// Leaves a directory that holds anything alone.
void RemoveEmptyDirectory(std::string_view path);

// The entries' names, sorted, without "." and ".." and without our lock and scratch files. Empty on failure.
std::vector<std::string> ListDirectory(std::string_view directory);
// The name on disk of the entry that equals `name`, exactly or else ignoring case.
std::optional<std::string> FindNoCase(std::string_view directory, std::string_view name);

// Lock and scratch files begin so.
inline constexpr std::string_view HousekeepingPrefix = ".vesk-";

struct TFileInfo {
  uint64_t Size = 0;
  time_t Modified = 0;
  long ModifiedNanoseconds = 0;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Names = 0;  // hard links; an open file that was deleted or replaced has one fewer
  bool Regular = false;
  bool Directory = false;

  bool SameFile(const TFileInfo &other) const { return Device == other.Device && Inode == other.Inode; }
  bool operator==(const TFileInfo &) const = default;
};

enum class Links { Follow, DontFollow };

std::optional<TFileInfo> FileInfo(std::string_view path, Links links = Links::Follow);
std::optional<TFileInfo> FileInfo(int descriptor);
bool FileExists(std::string_view path);
// Not there at all, as against there but out of reach (behind a directory we may not enter, a loop of links).
bool IsMissing(std::string_view path);
bool IsRegularFile(std::string_view path, Links links = Links::Follow);
bool IsDirectory(std::string_view path);
// By what the paths lead to; for directories that do not exist yet, by their absolute names.
bool SameDirectory(std::string_view a, std::string_view b);

// True when the file is gone afterwards, also when it never was there.
bool RemoveFile(std::string_view path);
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to);
// Fails when `to` exists.
[[nodiscard]] bool RenameToNew(std::string_view from, std::string_view to);
bool SetFileTime(std::string_view path, time_t modified);
