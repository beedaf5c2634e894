/*
 * Fits an area's path to its storage format; an unknown format is treated as a single file.
 */
#include "vesk_api/msgdata.h"

void MESSAGE::NormalisePaths() {
  std::string path = AdjustPath(Path);
  const TStorageFormat *format = FindStorageFormat(Storage);
  if (format != nullptr && format->IsDirectory) {
    path = JoinPath(path, "");
  } else if (path.ends_with('/')) {
    path.pop_back();
  }
  Path = path;
}
