// A message base in the AdeptXBBS format:
//
//   area.Data   an ADEPTDATA for each message, in the order they were added; a deleted one stays, marked, until Pack
//   area.Index  an ADEPTIDX beside each of them, kept for other programs
//   area.Text   the texts, with CR after each line
#pragma once

#include "mailstore/indexed_store.h"

struct [[gnu::packed]] ADEPTDATA {
  uint8_t Unused1[2];
  uint16_t RecSize;
  TFixedText<60> From;
  TFixedText<60> To;
  TFixedText<70> Subject;
  TFixedText<39> DateText;
  uint32_t MsgNum;
  uint8_t Unused2[8];
  uint32_t TextLength;
  uint32_t TextOffset;
  uint8_t Unused3[12];
  STOREDADDR Origin;
  STOREDADDR Destination;
  uint8_t Unused4[2];
  uint16_t Attribute;
  uint8_t RecStatus;
  uint8_t Unused5[9];
};
static_assert(sizeof(ADEPTDATA) == 295);

struct [[gnu::packed]] ADEPTIDX {
  uint16_t ToSum;  // of the bytes of the name
  uint16_t FromSum;
  uint16_t SubjectSum;
  uint8_t Unused1[4];
  uint32_t MsgNum;
  uint8_t Unused2[8];
};
static_assert(sizeof(ADEPTIDX) == 22);

class ADEPT final : public TIndexedStore {
 public:
  ADEPT() : TIndexedStore(THabits{}) {}
  // The path has no extension. A missing base is created.
  explicit ADEPT(std::string_view path) : ADEPT() { (void)Open(path); }
  ~ADEPT() override { Close(); }

  [[nodiscard]] bool Open(std::string_view path);

  // Callers are shown the numbers themselves.
  uint32_t MsgnToUid(uint32_t position) override { return position; }
  uint32_t UidToMsgn(uint32_t number) override { return number; }

 private:
  enum { IndexFile, TextFile, DataFile };

  void Gather(const TTextLines &lines) override;
  bool LoadHeader(TEntry entry) override;
  bool LoadText(TEntry entry, TTextLines &lines, int width) override;
  bool ListMessages(TEntries &entries) override;
  bool AppendGathered(const TFound &found, TEntries &added) override;
  bool StoreHeader(TEntry entry) override;
  bool Remove(const TEntries &entries) override;
  bool CopyLiveMessages(TNewFiles &packed) override;

  uint64_t Records() { return Files[DataFile].Size() / sizeof(ADEPTDATA); }

  ADEPTDATA Loaded{};
};
