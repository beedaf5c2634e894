// A message base in the JAM format:
//
//   area.jhr  JAMBASE, then for each message a JAMHEADER and its subfields (a JAMSUBFIELD and its data each)
//   area.jdt  the texts, with a CR after each line
//   area.jdx  a JAMINDEX for each header; a deleted message keeps its entry until Pack
//   area.jlr  other programs' last-read pointers; we only see that it exists
//
// Dates are local wall-clock times counted in seconds since 1970, as if they were UTC. A message's number is the one in
// its header, not its position. Threads: ReplyTo names the message answered, FirstReply the first answer (the
// interface's NextReply), NextReply the next answer to the same message; the CRCs let readers thread by MSGID and
// REPLY (jam_subfields.h).
#pragma once

#include <map>

#include "mailstore/indexed_store.h"

inline constexpr uint32_t JamSignature = 0x004D414A;   // "JAM" and a NUL
inline constexpr uint32_t JamDeletedBit = 0x80000000;  // of JAMHEADER::Attributes
inline constexpr char JamLineEnd = '\r';

struct [[gnu::packed]] JAMBASE {
  uint32_t Signature;
  uint32_t Created;
  uint32_t Modifications;
  uint32_t ActiveMessages;
  uint32_t PasswordCrc;
  uint32_t BaseNumber;  // other programs number a message with this plus its place in the index
};
static_assert(sizeof(JAMBASE) == 24);
inline constexpr size_t JamBaseSize = 1024;  // the rest is reserved

struct [[gnu::packed]] JAMHEADER {
  uint32_t Signature;
  uint16_t Revision;
  uint16_t Reserved;
  uint32_t SubfieldLength;
  uint32_t TimesRead;
  uint32_t MsgIdCrc;
  uint32_t ReplyCrc;
  uint32_t ReplyTo;
  uint32_t FirstReply;
  uint32_t NextReply;  // the next reply to the message that this one answers
  uint32_t DateWritten;
  uint32_t DateReceived;
  uint32_t DateProcessed;
  uint32_t Number;
  uint32_t Attributes;
  uint32_t Attributes2;
  uint32_t TextOffset;
  uint32_t TextLength;
  uint32_t PasswordCrc;
  uint32_t Cost;
};
static_assert(sizeof(JAMHEADER) == 76);

struct [[gnu::packed]] JAMSUBFIELD {
  uint16_t Id;
  uint16_t HighId;
  uint32_t Length;
};
static_assert(sizeof(JAMSUBFIELD) == 8);

struct [[gnu::packed]] JAMINDEX {
  uint32_t ToCrc;
  uint32_t HeaderOffset;
};
static_assert(sizeof(JAMINDEX) == 8);

// The header that begins at `offset` of the header file, where one does: past the base header, with the signature.
std::optional<JAMHEADER> JamHeaderAt(TBlockReader &headers, uint32_t offset);

class JAM final : public TIndexedStore {
 public:
  JAM() : TIndexedStore({.CopiesReplyLinks = true}) {}
  // The path has no extension. A missing base is created.
  explicit JAM(std::string_view path) : JAM() { (void)Open(path); }
  ~JAM() override { Close(); }

  [[nodiscard]] bool Open(std::string_view path);

  // Of the first and the last index entry, deleted or not; 0 when no message is left.
  uint32_t Lowest() override;
  uint32_t Highest() override;

 private:
  enum { IndexFile, TextFile, HeaderFile };

  void Gather(const TTextLines &lines) override;
  bool LoadHeader(TEntry entry) override;
  bool LoadText(TEntry entry, TTextLines &lines, int width) override;
  TPrepared Prepare() override;
  bool ListMessages(TEntries &entries) override;
  bool AppendGathered(const TFound &found, TEntries &added) override;
  bool StoreHeader(TEntry entry) override;
  bool Remove(const TEntries &entries) override;
  bool CopyLiveMessages(TNewFiles &packed) override;
  std::optional<size_t> SharedLockFile() const override { return HeaderFile; }
  bool HasFilesOfItsOwn() const override { return true; }

  bool WrittenInOldForm(const JAMHEADER &header);
  void LoadDatesAndLinks(bool oldForm);

  uint64_t IndexEntries();
  std::map<uint32_t, uint32_t> ReceiverCrcs();
  // Listed: the index is as it was when LastNumber was learnt, which then need not be read again.
  uint64_t NextNumber(const JAMBASE &base, uint64_t indexEntries, bool listed);

  JAMHEADER Loaded{};
  std::string Subfields;     // of the loaded message
  uint32_t FirstNumber = 0;  // at the two ends of the index, when it was last listed or added to
  uint32_t LastNumber = 0;
};
