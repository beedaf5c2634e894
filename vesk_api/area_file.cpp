#include "vesk_api/area_file.h"

#include <algorithm>

#include "vesk_api/filedata.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/field_merge.h"
#include "vesk_api/support/text.h"

template <typename Record>
TAreaFile<Record>::TAreaFile(std::string_view directory, std::string_view name)
    : Files(JoinPath(AdjustPath(directory), name)) {}

template <typename Record>
void TAreaFile<Record>::New() {
  static_cast<Record &>(*this) = {};
}

template <typename Record>
void TAreaFile<Record>::Struct2Class(const Record &record) {
  Loaded = record;
  Loaded.NormalisePaths();
  static_cast<Record &>(*this) = Loaded;
  LoadedKey = Loaded.Key;
}

template <typename Record>
bool TAreaFile<Record>::Load(const std::optional<TRow> &row) {
  if (!row) return false;
  Struct2Class(row->Data);
  LoadedSlot = row->Slot;
  return true;
}

template <typename Record>
bool TAreaFile<Record>::MoveTo(const std::optional<TRow> &row) {
  if (row) Cursor = row->Slot;
  return Load(row);
}

template <typename Record>
bool TAreaFile<Record>::First() {
  const auto lock = Files.Open();
  return lock && MoveTo(Files.Seek(0, +1));
}

template <typename Record>
bool TAreaFile<Record>::Next() {
  return Cursor && MoveTo(Files.Seek(*Cursor + 1, +1));
}

template <typename Record>
bool TAreaFile<Record>::Previous() {
  return Cursor && MoveTo(Files.Seek(*Cursor - 1, -1));
}

template <typename Record>
bool TAreaFile<Record>::Last() {
  return Cursor && MoveTo(Files.Seek(Files.Count() - 1, -1));
}

template <typename Record>
bool TAreaFile<Record>::ReRead() {
  if (!Cursor) return false;
  const auto lock = Files.Open();
  if (!lock) return false;
  const auto moved = Cursor == LoadedSlot ? FindLoaded() : std::nullopt;
  return MoveTo(moved ? moved : Files.Seek(*Cursor, +1));
}

template <typename Record>
auto TAreaFile<Record>::FindKey(std::string_view key) -> std::optional<TRow> {
  return Files.Find(AREAIDX::ByKey, NoCaseKey(key), [&](const TRow &row) { return EqualsNoCase(row.Data.Key, key); });
}

template <typename Record>
auto TAreaFile<Record>::FindLoaded() -> std::optional<TRow> {
  const auto hasKey = [&](const TRow &row) { return row.Data.Key == LoadedKey; };
  return Files.FindAgain(LoadedSlot, AREAIDX::ByKey, NoCaseKey(LoadedKey), hasKey);
}

// Under the lock. A miss makes the tosser create the area, so a lost index must not cause one.
template <typename Record>
auto TAreaFile<Record>::FindEcho(std::string_view tag) -> std::optional<TRow> {
  const auto hasTag = [&](const TRow &row) { return EqualsNoCase(row.Data.Tag(), tag); };
  return Files.RestoreLostIndex() ? Files.Find(AREAIDX::ByTag, NoCaseKey(tag), hasTag) : std::nullopt;
}

template <typename Record>
bool TAreaFile<Record>::Read(std::string_view key, bool close) {
  const auto lock = Files.Open();
  const bool found = lock && MoveTo(FindKey(key));
  if (!found) New();
  if (close) Cursor.reset();
  return found;
}

template <typename Record>
bool TAreaFile<Record>::ReadEcho(std::string_view tag) {
  const auto lock = !tag.empty() ? Files.OpenExisting() : std::nullopt;
  const bool found = lock && Load(FindEcho(tag));
  if (!found) New();
  return found;
}

// The lock's own checks, that the files held still bear their names, serve every change made while it is held: no
// line of ours replaces them without it.
template <typename Record>
void TAreaFile<Record>::UpdateEchoes(std::span<const std::string_view> tags,
                                     const std::function<void(size_t, Record &)> &change,
                                     const std::function<void(size_t, TEchoUpdate)> &done) {
  const bool anyTag = std::ranges::any_of(tags, [](std::string_view tag) { return !tag.empty(); });
  const auto lock = anyTag ? Files.OpenExisting() : std::nullopt;
  for (size_t which = 0; which < tags.size(); which++) {
    auto row = lock && !tags[which].empty() ? FindEcho(tags[which]) : std::nullopt;
    if (!Load(row)) {
      New();
      done(which, TEchoUpdate::NoSuchArea);
      continue;
    }
    change(which, *this);
    done(which, StoreEdits(*row) ? TEchoUpdate::Stored : TEchoUpdate::Failed);
  }
}

template <typename Record>
bool TAreaFile<Record>::HasKey(std::string_view key) {
  const auto lock = Files.Open();
  return lock && Files.RestoreLostIndex() && FindKey(key);
}

template <typename Record>
bool TAreaFile<Record>::Add() {
  const auto lock = Files.Open();
  return lock && Files.RestoreLostIndex() && MoveTo(Files.Append(*this));
}

// The stored area with our edits laid over it; nothing when they give it a key that it cannot have.
template <typename Record>
std::optional<Record> TAreaFile<Record>::WithEdits(const TRow &row, std::string_view newKey) {
  Record area = MergeFields<Record>(row.Data, Loaded, *this);
  if (!newKey.empty()) area.Key = newKey;
  if (!EqualsNoCase(area.Key, row.Data.Key) && (area.Key.empty() || FindKey(area.Key))) return std::nullopt;
  return area;
}

// Writes the edits over the stored area and loads what was written.
template <typename Record>
bool TAreaFile<Record>::StoreEdits(TRow &row, std::string_view newKey) {
  const auto area = WithEdits(row, newKey);
  if (!area || !Files.Write(row, *area)) return false;
  row.Data = *area;
  return Cursor == LoadedSlot ? MoveTo(row) : Load(row);
}

template <typename Record>
bool TAreaFile<Record>::Update(std::string_view newKey) {
  const auto lock = Files.Open();
  auto row = lock ? FindLoaded() : std::nullopt;
  return row && StoreEdits(*row, newKey);
}

template <typename Record>
auto TAreaFile<Record>::RowsToRearrange() -> std::optional<TRows> {
  return Files.RestoreLostIndex() ? Files.LiveRows() : std::nullopt;
}

// Stores `rows` with `area` behind the row `after`, or else at the end, and moves to it.
template <typename Record>
bool TAreaFile<Record>::ReplaceWith(TRows &rows, const std::optional<TRow> &after, const Record &area) {
  const auto follows = [&](const TRow &row) { return after && row.Slot > after->Slot; };
  const auto added = rows.insert(std::find_if(rows.begin(), rows.end(), follows), TRow{.Data = area});
  return Files.Replace(rows) && MoveTo(Files.Seek(added - rows.begin(), +1));
}

template <typename Record>
bool TAreaFile<Record>::Insert() {
  const auto lock = Files.Open();
  auto rows = lock ? RowsToRearrange() : std::nullopt;
  return rows && ReplaceWith(*rows, FindLoaded(), *this);
}

template <typename Record>
bool TAreaFile<Record>::Insert(const Record &other) {
  static_cast<Record &>(*this) = other;
  this->NormalisePaths();
  return Insert();
}

template <typename Record>
bool TAreaFile<Record>::MoveAfter(std::string_view key) {
  const auto lock = Files.Open();
  auto rows = lock ? RowsToRearrange() : std::nullopt;
  if (!rows) return false;
  const auto moving = FindLoaded();
  const auto target = FindKey(key);
  if (!moving || !target) return false;
  if (moving->Slot == target->Slot) return true;
  const auto area = WithEdits(*moving);
  std::erase_if(*rows, [&](const TRow &row) { return row.Slot == moving->Slot; });
  return area && ReplaceWith(*rows, target, *area);
}

template <typename Record>
bool TAreaFile<Record>::Delete() {
  const auto lock = Files.Open();
  auto rows = lock ? RowsToRearrange() : std::nullopt;
  const auto doomed = rows ? FindLoaded() : std::nullopt;
  if (!doomed) return false;
  std::erase_if(*rows, [&](const TRow &row) { return row.Data.Key == LoadedKey; });
  if (!Files.Replace(*rows)) return false;

  Cursor = std::count_if(rows->begin(), rows->end(), [&](const TRow &row) { return row.Slot < doomed->Slot; });
  if (!MoveTo(Files.Seek(*Cursor, +1)) && !Last()) New();
  return true;
}

template <typename Record>
bool TAreaFile<Record>::Pack() {
  const auto lock = Files.Open();
  Cursor.reset();
  return lock && Files.Pack();
}

template class TAreaFile<MESSAGE>;
template class TAreaFile<FILES>;
