// The duplicate database: for every echomail area, the identifiers of the last 1000 messages seen in it.
//
//   dupes.dat  DUPEDATA for each area, in the order they were first saved
//   dupes.idx  DUPEIDX for each area
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "mailstore/mailstore.h"
#include "vesk_api/support/record_file.h"

inline constexpr size_t DupesPerArea = 1000;

struct [[gnu::packed]] DUPEDATA {
  TFixedText<64> EchoTag;
  uint16_t Position = 0;  // the slot that the next identifier goes into
  uint32_t Ids[DupesPerArea] = {};
};
static_assert(sizeof(DUPEDATA) == 4066);

struct [[gnu::packed]] DUPEIDX {
  TFixedText<64> EchoTag;
  uint32_t Offset = 0;  // in dupes.dat
};
static_assert(sizeof(DUPEIDX) == 68);

// An area stays in memory once it is loaded, so changing between areas costs nothing and loses nothing. What Add
// records counts for Check at once but reaches the disk only in Save, never in the destructor. So that no message is
// taken for a duplicate of one that was lost: flush the bases, Discard the areas where that failed, and then Save.
//
// One object works on the files at a time (the mail processor's lock sees to it). Tags ignore case and are cut to 63.
class TDupes {
 public:
  explicit TDupes(std::string_view directory = {});

  // Check and Add load the area themselves, and take a message by its GetEID. False when the files do not know it.
  bool Load(std::string_view tag);
  bool Check(std::string_view tag, uint32_t id);
  void Add(std::string_view tag, uint32_t id);

  // Writes every area that is new or changed.
  [[nodiscard]] bool Save();
  // Forget what was added since the last Save, to one area or to all.
  void Discard(std::string_view tag);
  void Discard();
  // Removes the area last named from the files.
  [[nodiscard]] bool Delete();

  // The CRC of the MSGID or Message-ID kludge ahead of the text, else of From, To and Subject.
  static uint32_t GetEID(const TMailStore *message);

 private:
  // A bit for each identifier that may be among the slots, chosen by its low bits. Those of identifiers overwritten
  // since stay set until the bits are made anew, once as many were added as there are slots; a clear bit spares the
  // search of the slots.
  static constexpr size_t FilterBits = 8192;
  static size_t FilterBit(uint32_t id) { return id % FilterBits; }  // identifiers are CRCs, good in every bit
  struct TArea {
    DUPEDATA Record;
    std::bitset<FilterBits> MayHold;
    size_t AddedSinceFiltered = 0;
    bool Unsaved = false;
    size_t Place = 0;  // in Areas
  };
  struct TPlace {
    size_t Entry;        // in dupes.idx
    uint32_t Offset;     // in dupes.dat
    bool Found = false;  // the area's record was read or written there, and so no other area's lies there
  };

  TArea &Select(std::string_view tag);
  void ReadArea(TArea &area);
  static void Filter(TArea &area);
  void MarkUnsaved(TArea &area);
  bool ReadIndex();
  // The area is listed in Places.
  bool SaveArea(const DUPEDATA &record);
  // Appends the areas that Places lacks, and empties the list when they are saved.
  bool AppendAreas(std::vector<TArea *> &areas);

  std::string DataPath;
  std::string IndexPath;
  TRecordFile<DUPEIDX> Index;
  TFile Data;  // dupes.dat, held open like the index once a Save has opened it
  size_t EntriesRead = 0;
  std::unordered_map<std::string, TPlace> Places;  // by upper-cased tag
  std::deque<TArea> Areas;                         // in the order loaded
  // The places of the areas that may be unsaved, so that the Save after each batch need not visit every area.
  std::vector<size_t> Changed;
  std::unordered_map<std::string, TArea *> Loaded;  // by upper-cased tag
  TArea *Selected = nullptr;
  std::string SelectedAs;  // the tag as Select was given it, which the next call is given again as a rule
};
