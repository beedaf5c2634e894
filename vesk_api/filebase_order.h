// The entries of the file base by name, library by library: a file of our own beside the two, derived from the index,
// so that a list by name can begin without reading and sorting all of it, and a name is found in a few reads.
//
//   .vesk-filebase.order   a NAMEORDER, a NAMERUN for each library, then each library's slots: its entries in the
//                          order of their names, letter case aside, and among equal names in the order of the index
//
// It is never the only copy of anything, and no one needs it: missing, damaged or made for other files it is passed
// over, and whoever lists or looks up by name builds it anew. It holds because an index entry keeps its library and
// its name (case aside) until the index is replaced: TFileStore drops the file before any change in place that would
// move an entry. The entries added to the index since the file was written are read from the index and merged in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/filebase_store.h"
#include "vesk_api/support/file.h"

inline constexpr uint32_t NameOrderMagic = 0x4F4E4656;

struct [[gnu::packed]] NAMEORDER {
  uint32_t Magic = NameOrderMagic;
  uint64_t IndexDevice = 0;  // of the filebase.idx it was made from
  uint64_t IndexInode = 0;
  uint32_t Covered = 0;       // that index's entries it accounts for, from the first
  uint32_t LastPosition = 0;  // the last of them: its Position, and the CRC of its name in capitals
  uint32_t LastNameCrc = 0;
  uint32_t Runs = 0;
};
static_assert(sizeof(NAMEORDER) == 36);

struct [[gnu::packed]] NAMERUN {
  uint32_t AreaCrc = 0;
  uint32_t First = 0;  // its first slot's place among the slots, from 0
  uint32_t Count = 0;
};
static_assert(sizeof(NAMERUN) == 12);

std::string NameOrderPath(std::string_view directory);

// Writes the file anew from the index as `store` has it now, under the file base's lock; false when it could not.
bool WriteNameOrder(std::string_view directory, const TFileStore &store);

// The slots of the wanted libraries' entries in name order, read from the file only as far as they are asked for. The
// entries may have been deleted, hidden or moved since; the caller checks each one. Where the file is seen to be out
// of step with the index, it is removed, for the next list to build it anew.
class TNameWalk {
 public:
  using TWanted = TFileStore::TWanted;

  // Nothing when the file does not match the index of `store`, or when it leaves too many entries to the merge.
  static std::unique_ptr<TNameWalk> Open(std::string_view directory, std::shared_ptr<const TFileStore> store,
                                         const TWanted &wanted);
  TNameWalk(const TNameWalk &) = delete;
  TNameWalk &operator=(const TNameWalk &) = delete;
  ~TNameWalk();

  std::optional<size_t> Next();
  // Whether it has seen the file out of step, and passed over entries: the list is then to be found another way.
  bool OutOfStep() const { return Dropped; }

 private:
  struct TRun;
  struct THead {
    std::string Key;  // the name in capitals
    size_t Slot;
    size_t Run;
  };

  TNameWalk(std::string_view directory, std::shared_ptr<const TFileStore> store);
  bool Begin(const TWanted &wanted);
  void AddTail(const TWanted &wanted);
  void Advance(size_t run);
  std::optional<uint32_t> NextSlotOf(TRun &run);
  void Drop();

  std::string Directory;
  std::shared_ptr<const TFileStore> Store;
  TFile File;
  NAMEORDER Header;
  std::vector<TRun> Runs;
  std::vector<THead> Heads;  // a heap, the least on top
  bool Dropped = false;
};

// What a look-up of one name in the file found.
struct TNameSearch {
  // The slots of the wanted libraries' entries that have the name in any letter case, deleted ones too, in the order of
  // the index.
  std::optional<std::vector<size_t>> Slots;
  // Without Slots: whether the file was unfit to use (missing, damaged, made for other files, too far behind the index,
  // or seen out of step, when it is removed), rather than dearer to search in so many libraries than the index is to
  // read through.
  bool Unfit = false;
};

// A binary search of each wanted library's slots, then a look through the entries added since the file was written.
// Each entry it reads is checked against the index and against those it read on either side of it.
TNameSearch SearchNameOrder(std::string_view directory, const TFileStore &store, std::string_view name,
                            const TNameWalk::TWanted &wanted);
