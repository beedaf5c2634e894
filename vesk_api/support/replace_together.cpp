#include "vesk_api/support/replace_together.h"

#include <algorithm>

namespace {

// Where the complete next contents of a file wait for their turn.
std::string StagedPath(std::string_view path) {
  return std::string(DirectoryOf(path)).append(HousekeepingPrefix).append("staged.").append(FileNameOf(path));
}

}  // namespace

// Several renames are not one step. So all the new files are staged first, and the renaming of the first decides:
// whoever finds staged files later completes the replacement when the first's is gone, and abandons it otherwise.
bool ReplaceTogether(const std::vector<std::string> &paths, const std::function<bool(TNewFiles &)> &write) {
  TNewFiles newFiles(paths.begin(), paths.end());
  bool replaced = write(newFiles) && std::ranges::all_of(newFiles, &TScratchFile::Finish);
  for (size_t i = 0; replaced && i < paths.size(); i++) replaced = newFiles[i].CommitAs(StagedPath(paths[i]));
  replaced = replaced && RenameFile(StagedPath(paths.front()), paths.front());
  return SettleReplacement(paths) && replaced;
}

// The others are staged in order and settled last first, so those that are staged come before any that is not.
bool SettleReplacement(const std::vector<std::string> &paths) {
  const std::string stagedFirst = StagedPath(paths.front());
  const bool abandon = FileExists(stagedFirst);
  size_t staged = 1;
  while (staged < paths.size() && FileExists(StagedPath(paths[staged]))) staged++;
  for (size_t i = staged; i-- > 1;) {
    const std::string path = StagedPath(paths[i]);
    if (!(abandon ? RemoveFile(path) : RenameFile(path, paths[i]))) return false;
  }
  return !abandon || RemoveFile(stagedFirst);
}
