// Each user's last-read pointers (msgtags.dat) and queue of tagged files (filetags.dat).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/collect.h"
#include "vesk_api/support/slot_file.h"

struct [[gnu::packed]] MSGTAG {
  uint8_t Free = 0;
  uint8_t Tagged = 0;  // for offline packets
  uint32_t UserId = 0;
  TFixedText<16> Area{};
  uint32_t LastRead = 0;    // a message number
  uint32_t OldestDate = 0;  // offline packets leave out older messages

  uint32_t Owner() const { return UserId; }
};
static_assert(sizeof(MSGTAG) == 30);

struct [[gnu::packed]] FILETAG {
  uint8_t Free = 0;
  uint32_t UserId = 0;
  uint16_t Index = 0;     // the number that the user sees, from 1
  TFixedText<16> Area{};  // a file area's key, or a word such as "PERSONAL"
  TFixedText<32> Name{};
  uint32_t Size = 0;
  TFixedText<128> Complete{};  // the file's path
  uint16_t DeleteAfter = 0;    // 1: the file goes with its tag
  uint16_t CdRom = 0;

  uint32_t Owner() const { return UserId; }
};
static_assert(sizeof(FILETAG) == 191);

// The tags of the user `UserId`, held in memory between Load and Save. The inherited fields show the current tag;
// an operation that finds none to move to leaves them alone.
template <typename Record>
class TTagList : public Record {
 public:
  bool Load();
  // Writes nothing when the list is as it was loaded. Otherwise what changed here since then is applied to the stored
  // list as it is now, so that the tags that another line added or removed meanwhile stay so, and the list then holds
  // the result; the current fields stay as they were.
  [[nodiscard]] bool Save();
  // Whether the list came from, or went to, that user's stored tags.
  bool LoadedFor(uint32_t userId) const { return LoadedId == userId; }

  void New();    // blanks the current fields; UserId stays
  void Clear();  // empties the list too
  // Clears, and makes the list nobody's until the next Load.
  void Unload();

  bool First() { return Show(List.First()); }
  bool Next() { return Show(List.Next()); }
  bool Previous() { return Show(List.Previous()); }

  // These leave the cursor and the current fields alone.
  auto begin() const { return List.begin(); }
  auto end() const { return List.end(); }

  // Give an area, or a user, a new key in the whole file.
  [[nodiscard]] bool Change(std::string_view fromArea, std::string_view toArea);
  [[nodiscard]] bool Change(uint32_t fromUser, uint32_t toUser);

 protected:
  TTagList(std::string_view prefix, std::string_view fileName);
  ~TTagList() = default;

  bool Show(const Record *tag);
  // Tells a kind of list that it was loaded or emptied.
  virtual void Refilled() {}

  TCollection<Record> List;
  TSlotFile<Record> File;

 private:
  std::vector<Record> AsStored() const;
  void Refill(const std::vector<Record> &tags);

  std::optional<uint32_t> LoadedId;
  std::optional<std::vector<Record>> Stored;
};

extern template class TTagList<MSGTAG>;
extern template class TTagList<FILETAG>;

// `prefix` is that of the user file: the tags lie in its directory.
class TMsgTag final : public TTagList<MSGTAG> {
 public:
  explicit TMsgTag(std::string_view prefix = {}) : TTagList(prefix, "msgtags.dat") {}

  void Add();
  bool Update();
  bool Read(std::string_view area);

  // Replaces every user's stored pointer into `area` by what `renumber` makes of it.
  [[nodiscard]] bool ChangeLastRead(std::string_view area, const std::function<uint32_t(uint32_t)> &renumber);
};

class TFileTag final : public TTagList<FILETAG> {
 public:
  // Of the whole list. Only to be read.
  uint16_t FileCount = 0;
  uint64_t TotalBytes = 0;

  explicit TFileTag(std::string_view prefix = {}) : TTagList(prefix, "filetags.dat") {}

  void New();
  bool Add();  // false when the numbers are used up
  bool Update();
  bool Check(std::string_view name);
  bool Select(uint16_t number);

  // Removes the current tag or the named one, and its file when DeleteAfter says so. The others keep their numbers.
  void Remove();
  void Remove(std::string_view name);
  void Reindex();

 private:
  void Refilled() override;
};
