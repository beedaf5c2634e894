#include "station/setup/storage_field.h"

#include <algorithm>

namespace {

constexpr int WordWidth = 16;

constexpr std::pair<StorageCode, std::string_view> StorageWords[] = {
    {StorageJam, "JAM"},
    {StorageSquish, "Squish"},
    {StorageUsenet, "Usenet Newsgroup"},
    {StorageFido, "Fido *.MSG"},
    {StorageAdept, "AdeptXBBS"},
    {StorageHudson, "Hudson (QBBS)"},
    {StoragePassthrough, "Passthrough"},
};

}  // namespace

TDialogField Storage(TNumberRef code, const std::vector<int> &cycle, std::optional<StorageCode> alsoShown) {
  return Choice(code, cycle, [=](int row, int col, int value) {
    if (std::ranges::count(cycle, value) == 0 && alsoShown != value) return;
    for (const auto &[storage, word] : StorageWords) {
      if (storage == value) DisplayTextField(row, col, word, WordWidth, WordWidth);
    }
  });
}
