// The two files of the file base.
//
//   filebase.idx   a FILEIDX for each file, in the order of adding
//   filebase.dat   for each file a FILEHDR, its description lines (each ending in CR LF) and its uploader (with a NUL)
//
// Entries keep their place and their name until Pack replaces both files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

inline constexpr uint32_t FileHeaderMagic = 0x602C789F;
inline constexpr uint16_t FileFlagDeleted = 0x8000;
inline constexpr uint16_t FileFlagUnlisted = 0x2000;
inline constexpr uint16_t FileFlagCdRom = 0x1000;

struct [[gnu::packed]] FILEIDX {
  uint32_t AreaCrc = 0;  // of the library's name as written
  TFixedText<32> Name;
  uint32_t UploadDate = 0;
  uint32_t Position = 0;  // byte offset in filebase.dat
  uint16_t Flags = 0;
};
static_assert(sizeof(FILEIDX) == 46);

struct [[gnu::packed]] FILEHDR {
  uint32_t Magic = FileHeaderMagic;
  TFixedText<32> Area;
  TFixedText<32> Name;
  TFixedText<128> Complete;
  uint16_t DescriptionLength = 0;
  uint16_t UploaderLength = 0;
  TFixedText<32> Keyword;
  uint32_t Size = 0;
  uint32_t DlTimes = 0;
  uint32_t FileDate = 0;
  uint32_t UploadDate = 0;
  struct [[gnu::packed]] TReserved {
    uint8_t Bytes[18] = {};
  } Reserved;
  uint16_t Flags = 0;
};
static_assert(sizeof(FILEHDR) == 268);

// An entry that is not deleted and has a sound header.
struct TStoredFile {
  size_t Slot = 0;  // its number in the index
  FILEIDX Index;
  FILEHDR Header;
};

// One edition of the pair. Whoever changes it holds Lock and has seen under it that the pair is not Replaced.
class TFileStore {
 public:
  // The next edition, while it is being written.
  struct TEdition {
    TScratchFile &Index;
    TScratchFile &Data;

    void Add(TStoredFile entry, std::string_view text);
  };

  static TFileLock Lock(std::string_view directory, TFileLock::Wait wait = TFileLock::Wait::Yes);

  [[nodiscard]] bool Open(std::string_view directory);
  bool Replaced() const { return Index.Replaced() || Data.Replaced(); }
  size_t Count() const { return Index.Count(); }

  // The index entry as it was a moment ago, for passing over entries cheaply; null past the end.
  const FILEIDX *Glance(size_t slot);
  void ForgetGlances() { Block.clear(); }
  using TWanted = std::function<bool(uint32_t areaCrc)>;
  // The slots of the entries that have that name in any letter case, deleted ones too, in the order of the index: all
  // of those in the `wanted` libraries, and perhaps others. The first look-ups search the name order
  // (filebase_order.h), which is built anew when it is unfit and the lock is free; where it cannot answer, the look-up
  // reads through the index. After that, or once as many look-ups have been made as a table of all names costs, the
  // table is built and kept up with the entries added.
  std::vector<size_t> SlotsNamed(std::string_view name, const TWanted &wanted);

  // The index entry as it is now, whether deleted or not.
  std::optional<FILEIDX> IndexEntry(size_t slot) const { return Index.Read(slot); }
  std::optional<std::vector<FILEIDX>> IndexEntries(size_t first = 0) const { return Index.ReadAll(first); }
  std::optional<TFileInfo> IndexInfo() const { return Index.Info(); }

  std::optional<TStoredFile> Read(size_t slot) const;
  // With the index entry as the caller has it already, from Glance.
  std::optional<TStoredFile> Read(size_t slot, const FILEIDX &index) const;
  // The same in a pass over many entries, in the order they were added: the headers come through a window of the
  // data file that moves on, which sees what others write only where it moves.
  struct TPass {
    std::string Window;
    uint64_t Start = 0;
    uint64_t Last = 0;  // the header read before
  };
  std::optional<TStoredFile> Read(size_t slot, const FILEIDX &index, TPass &pass) const;
  // The description and the uploader, or as much of them as the file holds.
  std::optional<std::string> ReadText(const TStoredFile &entry) const;

  // Rewrite and Append drop the name order (filebase_order.h) when they give a slot another library or name.
  [[nodiscard]] bool Rewrite(const TStoredFile &entry);
  // Writes the header and `text` at the end of the data, and only then the index entry, in its Slot.
  [[nodiscard]] bool Append(TStoredFile &entry, std::string_view text);
  [[nodiscard]] bool RewriteHeader(const TStoredFile &entry);
  // To precede a new entry: one added to a lost index would make all the older ones look like waste to Pack.
  [[nodiscard]] bool RestoreLostIndex();
  [[nodiscard]] bool Pack();
  // Replaces both files by what `write` makes, or neither.
  [[nodiscard]] bool Replace(const std::function<bool(TEdition &)> &write);
  // Writes the name order anew, unless another holds the lock: a change under way would make it stale again, so it is
  // not worth waiting for.
  [[nodiscard]] bool RebuildNameOrderIfFree();

 private:
  bool CopyEntry(size_t slot, TEdition &edition) const;
  void KeepNameOrder(size_t slot, const FILEIDX &next);
  std::optional<std::vector<size_t>> FromNameOrder(std::string_view name, const TWanted &wanted);

  std::string Directory;

  TRecordFile<FILEIDX> Index;
  TFile Data;
  std::vector<FILEIDX> Block;
  size_t BlockStart = 0;
  size_t OrderLookUps = 0;
  bool NamesWanted = false;  // the next look-up builds Names
  std::unordered_map<std::string, std::vector<size_t>> Names;
  size_t NamedCount = 0;
};
