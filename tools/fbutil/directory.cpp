#include "tools/fbutil/directory.h"

#include <unistd.h>

#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

TFileDirectory::TFileDirectory(std::string_view path)
    : Path(path), IsReadable(access(Path.c_str(), R_OK | X_OK) == 0 && IsDirectory(Path)) {
  if (IsReadable) Listed = ListDirectory(Path);
  for (const std::string &name : Listed) ByLowerCase.emplace(ToLower(name), name);
}

std::string TFileDirectory::PathOf(std::string_view name) const { return JoinPath(Path, name); }

std::optional<std::string> TFileDirectory::Find(std::string_view name) const {
  if (!IsReadable || Contains(name, '/') || Contains(name, '\0')) return std::nullopt;
  // The first two also find an upload that has come in since the listing.
  std::vector<std::string> spellings{std::string(name), ToLower(name)};
  for (auto [listed, end] = ByLowerCase.equal_range(ToLower(name)); listed != end; ++listed) {
    spellings.push_back(listed->second);
  }
  for (const std::string &spelling : spellings) {
    if (IsRegularFile(PathOf(spelling))) return PathOf(spelling);
  }
  return std::nullopt;
}
