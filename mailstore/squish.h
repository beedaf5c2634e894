// A message base in the Squish format:
//
//   area.sqd  SQUISHBASE, then the frames: SQUISHFRAME, SQUISHHEADER, control information, text with CR after each line
//   area.sqi  a SQUISHINDEX for each message, in the order they were added
//
// The control information is the message's leading kludges, run together, and a NUL. Frames are linked in two chains,
// of messages and of free frames; free frames are not used again, and go with Pack. Message numbers (UMSGIDs) come from
// a counter in the base header.
#pragma once

#include "mailstore/indexed_store.h"

struct [[gnu::packed]] SQUISHBASE {
  uint16_t Length;
  uint16_t Reserved;
  uint32_t Messages;     // the entries of the index that count
  uint32_t HighMessage;  // the same
  uint32_t SkipMessages;
  uint32_t HighWater;
  uint32_t NextNumber;
  TFixedText<80> Name;
  uint32_t FirstFrame;
  uint32_t LastFrame;
  uint32_t FirstFreeFrame;
  uint32_t LastFreeFrame;
  uint32_t EndOfData;
  uint32_t MaxMessages;
  uint16_t MaxDays;
  uint16_t FrameHeaderSize;
  uint8_t Reserved2[124];
};
static_assert(sizeof(SQUISHBASE) == 256);

struct [[gnu::packed]] SQUISHFRAME {
  uint32_t Signature;
  uint32_t Next;  // 0 at the ends of a chain
  uint32_t Previous;
  uint32_t FrameLength;    // the bytes behind this record
  uint32_t MessageLength;  // those of them in use
  uint32_t ControlLength;
  uint16_t Type;
  uint16_t Reserved;
};
static_assert(sizeof(SQUISHFRAME) == 28);

struct [[gnu::packed]] SQUISHHEADER {
  uint32_t Attributes;
  TFixedText<36> From;
  TFixedText<36> To;
  TFixedText<72> Subject;
  STOREDADDR Origin;
  STOREDADDR Destination;
  uint32_t Written;  // a DOS date, with a DOS time in the high half
  uint32_t Arrived;
  int16_t UtcOffset;
  uint32_t ReplyTo;
  uint32_t Replies[9];
  uint32_t Number;
  TFixedText<20> DateText;
};
static_assert(sizeof(SQUISHHEADER) == 238);

struct [[gnu::packed]] SQUISHINDEX {
  uint32_t FrameOffset;
  uint32_t Number;
  uint32_t ToHash;
};
static_assert(sizeof(SQUISHINDEX) == 12);

// Each Delete rewrites the index, so delete many messages in a batch.
class SQUISH final : public TIndexedStore {
 public:
  SQUISH() : TIndexedStore({.CopiesReplyLinks = true}) {}
  // The path has no extension. A missing base is created.
  explicit SQUISH(std::string_view path) : SQUISH() { (void)Open(path); }
  ~SQUISH() override { Close(); }

  [[nodiscard]] bool Open(std::string_view path);

  bool GetHWM(uint32_t &mark) override;
  void SetHWM(uint32_t mark) override;

  // Of the receiver's name, for the index.
  static uint32_t Hash(std::string_view name);

 private:
  enum { IndexFile, DataFile };

  void Gather(const TTextLines &lines) override;
  bool LoadHeader(TEntry entry) override;
  bool LoadText(TEntry entry, TTextLines &lines, int width) override;
  TPrepared Prepare() override;
  bool ListMessages(TEntries &entries) override;
  bool AppendGathered(const TFound &found, TEntries &added) override;
  bool StoreHeader(TEntry entry) override;
  bool Remove(const TEntries &entries) override;
  bool CopyLiveMessages(TNewFiles &packed) override;
  std::optional<size_t> SharedLockFile() const override { return DataFile; }
  bool HasFilesOfItsOwn() const override { return true; }

  std::optional<SQUISHBASE> ReadBase();
  // Adds to the index the frames of the chain of messages that it has lost.
  void AddChainedFrames(SQUISHBASE &base, std::vector<SQUISHINDEX> &index);

  std::string BaseName;
  SQUISHFRAME Loaded{};
};
