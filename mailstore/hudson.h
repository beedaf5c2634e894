// One board of a Hudson message base. The boards of a directory share its files and one series of numbers.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "mailstore/hudson_format.h"
#include "mailstore/indexed_store.h"

// Add fails once the directory has used up its 65534 numbers or its 16 MB of text; Pack wins back those of deleted
// messages. WriteHeader stores only the flags.
class HUDSON : public TIndexedStore {
 public:
  HUDSON() : TIndexedStore(THabits{}) {}
  HUDSON(std::string_view directory, unsigned board);
  ~HUDSON() override { TIndexedStore::Close(); }

  // Boards are numbered 1 to 200.
  [[nodiscard]] bool Open(std::string_view directory, unsigned board);

  // Packs every board of the directory, and numbers the messages anew from 1.
  bool Pack() override;
  // Changes no file, but makes Renumbered tell what a Pack would do now.
  void PlanPack();
  // What a high-water mark or last-read number of any of the boards must become after this object's Pack: the new
  // number of that message, or of the nearest one left below it. Unchanged when there was no Pack or it failed.
  uint32_t Renumbered(uint32_t oldNumber) const;

 private:
  bool PackRenumbers() const override { return true; }
  void Gather(const TTextLines &lines) override;
  bool LoadHeader(TEntry entry) override;
  bool LoadText(TEntry entry, TTextLines &lines, int width) override;
  bool ListMessages(TEntries &entries) override;
  bool AppendGathered(const TFound &found, TEntries &added) override;
  bool StoreHeader(TEntry entry) override;
  bool Remove(const TEntries &entries) override;
  bool CopyLiveMessages(TNewFiles &packed) override;

  std::optional<HMSGINFO> ReadInfo();
  std::optional<std::vector<HMSGIDX>> LostEntries(uint64_t indexed);
  [[nodiscard]] bool RestoreLostEntries();
  std::optional<std::vector<HMSGIDX>> ReadIndex();
  std::optional<std::string> ReadText(uint16_t blocks);
  std::vector<size_t> NumberAnew(const std::vector<HMSGIDX> &index);
  uint16_t RenumberedLink(uint16_t oldNumber) const;

  uint8_t Board = 0;
  HMSGHDR Loaded;
  std::optional<std::map<uint32_t, uint16_t>> NewNumbers;  // by old number
};
