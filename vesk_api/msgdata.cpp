#include "vesk_api/msgdata.h"

void MESSAGE::NormalisePaths() {
  std::string path = AdjustPath(Path);
  if (Storage == StorageFido || Storage == StorageHudson) {
    path = JoinPath(path, "");
  } else if (path.ends_with('/')) {
    path.pop_back();
  }
  Path = path;
}
