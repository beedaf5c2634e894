#include "vesk_api/support/replace_together.h"

#include <algorithm>
#include <iterator>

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

bool SettleReplacement(const std::vector<std::string> &paths) {
  const std::string stagedFirst = StagedPath(paths.front());
  const bool abandon = FileExists(stagedFirst);
  const bool others = std::all_of(paths.rbegin(), std::prev(paths.rend()), [&](const std::string &path) {
    const std::string staged = StagedPath(path);
    return !FileExists(staged) || (abandon ? RemoveFile(staged) : RenameFile(staged, path));
  });
  return others && (!abandon || RemoveFile(stagedFirst));
}
