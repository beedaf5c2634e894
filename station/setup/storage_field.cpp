#include "station/setup/storage_field.h"

#include <algorithm>

namespace {

constexpr int WordWidth = 16;

}  // namespace

TDialogField Storage(TNumberRef code, const std::vector<int> &cycle, std::optional<StorageCode> alsoShown) {
  return Choice(code, cycle, [=](int row, int col, int value) {
    if (std::ranges::count(cycle, value) == 0 && alsoShown != value) return;
    if (const TStorageFormat *format = FindStorageFormat(value)) {
      DisplayTextField(row, col, format->Word, WordWidth, WordWidth);
    }
  });
}
