// What message areas and file areas share: the index format, and the operations on a list of area definitions.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/indexed_file.h"

// One entry of msg.idx or file.idx. Entries lie in the same order as the records.
struct [[gnu::packed]] AREAIDX {
  TFixedText<16> Key{};
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;
  uint32_t Position = 0;  // byte offset in the data file
  uint16_t Flags = 0;

  static constexpr uint16_t DeletedFlag = 0x0001;
  enum KeyKind : size_t { ByKey, ByTag, KeyKinds };

  static uint32_t KeyOf(const auto &area, size_t kind) {
    return NoCaseKey(kind == ByKey ? area.Key.View() : area.Tag());
  }
  bool Live() const { return (Flags & DeletedFlag) == 0; }
  void Describe(const auto &area) {
    Key = area.Key;
    Level = area.Level;
    AccessFlags = area.AccessFlags;
    DenyFlags = area.DenyFlags;
  }
};
static_assert(sizeof(AREAIDX) == 32);

// The inherited fields are the current area. Keys and tags are looked up in any letter case. A change that fails
// leaves the files as they were. Keep one object for many look-ups: only the first reads all the areas.
template <typename Record>
class TAreaFile : public Record {
 public:
  // The key under which the current area is stored, whatever Key has been edited to. It survives New.
  TFixedText<16> LoadedKey;

  void New();

  // A walk begins with First, with a Read that does not close, or with a change to the list. These leave the current
  // area alone when there is none to move to.
  bool First();
  bool Next();
  bool Previous();
  bool Last();
  bool ReRead();

  // These blank the current area when there is no such one. An empty tag is no area's. ReadEcho disturbs no walk.
  bool Read(std::string_view key, bool close = true);
  bool ReadEcho(std::string_view tag);
  bool HasKey(std::string_view key);

  // These do not test the key (HasKey does); the new area is the loaded one afterwards. Add appends it. Insert puts it
  // after the loaded area, or at the end when there is none.
  [[nodiscard]] bool Add();
  [[nodiscard]] bool Insert();
  [[nodiscard]] bool Insert(const Record &other);

  // Stores the fields changed since loading, and takes over what others changed in the rest. A new key, given here or
  // in Key, is refused when it is empty or another area's.
  [[nodiscard]] bool Update(std::string_view newKey = {});
  // For each tag in turn, all under one lock: ReadEcho, `change` to the area and Update in one step, with the area
  // read once. `done` learns each outcome while its area (an empty one where there is none) is the loaded one, also
  // when it could not be stored.
  enum class TEchoUpdate { NoSuchArea, Failed, Stored };
  void UpdateEchoes(std::span<const std::string_view> tags, const std::function<void(size_t, Record &)> &change,
                    const std::function<void(size_t, TEchoUpdate)> &done);
  // Updates the loaded area and puts it right after the area `key`, in one step. After itself, nothing happens.
  [[nodiscard]] bool MoveAfter(std::string_view key);

  // Removes every area with LoadedKey. The following area becomes current, else the last, else a blank one.
  [[nodiscard]] bool Delete();
  // Drops the areas that the index marks as deleted. Refuses when the index or a live area's record has been lost.
  [[nodiscard]] bool Pack();

  void Class2Struct(Record &record) const { record = *this; }
  // Makes `record` the loaded area.
  void Struct2Class(const Record &record);

 protected:
  TAreaFile(std::string_view directory, std::string_view name);

 private:
  using TFiles = TIndexedFile<Record, AREAIDX>;
  using TRow = typename TFiles::TRow;
  using TRows = std::vector<TRow>;

  bool Load(const std::optional<TRow> &row);
  bool MoveTo(const std::optional<TRow> &row);
  std::optional<TRow> FindKey(std::string_view key);
  std::optional<TRow> FindLoaded();
  std::optional<TRow> FindEcho(std::string_view tag);
  [[nodiscard]] bool StoreEdits(TRow &row, std::string_view newKey = {});
  std::optional<Record> WithEdits(const TRow &row, std::string_view newKey = {});
  std::optional<TRows> RowsToRearrange();
  bool ReplaceWith(TRows &rows, const std::optional<TRow> &after, const Record &area);

  TFiles Files;
  Record Loaded;
  size_t LoadedSlot = 0;
  std::optional<size_t> Cursor;  // none outside a walk
};
