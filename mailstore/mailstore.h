// The interface of every message base. An object holds one loaded message: its header fields and its Text.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "mailstore/header.h"
#include "mailstore/lines.h"

// Message numbers and positions count from 1; 0 never names a message. Nothing here logs or throws.
//
// Several lines may have one base open, and one process may open it twice. Each change takes a short lock, sees what
// others wrote and is in the files when it returns; a change that fails leaves the base as it was.
//
// The operations that are not pure default to those of a format that has no use for them. A class that overrides Add
// or Read brings the other forms back with `using TMailStore::Add; using TMailStore::Read;`.
class TMailStore : public TMessageHeader {
 public:
  uint32_t Current = 0;  // the message that the base stands at
  uint32_t Id = 0;       // the message whose header is loaded
  TTextLines Text;

  TMailStore(const TMailStore &) = delete;
  TMailStore &operator=(const TMailStore &) = delete;
  virtual ~TMailStore() = default;

  // Safe to call twice.
  virtual void Close() {}
  // For a base that the caller leaves alone for a while, but means to use again. One that can writes what it gathered
  // (Flush tells how that went), gives back its memory and, unless `keepFiles`, its descriptors, and keeps what it
  // knows; its next use takes them again. False, with nothing done, for one that cannot (a newsgroup keeps its
  // connection): close that one instead.
  [[nodiscard]] virtual bool Rest(bool /*keepFiles*/ = false) { return false; }
  // Tells a base that is out of reach or damaged from one that merely has no messages.
  virtual bool Readable() { return true; }

  // Clears the header and Text for a new message; Current and Id stay.
  virtual void New();
  // Stores the header fields with these lines (which may be Text itself) as a new message.
  [[nodiscard]] virtual bool Add(const TTextLines &lines) = 0;
  [[nodiscard]] bool Add() { return Add(Text); }
  // Stores the message that another base has loaded. Its header replaces ours; its lines are not copied into Text.
  [[nodiscard]] virtual bool Add(const TMailStore *source);

  [[nodiscard]] virtual bool ReadHeader(uint32_t number) = 0;
  // Loads the header and fills the lines, wrapped at the width (or Unwrapped). Failure leaves them empty.
  [[nodiscard]] virtual bool Read(uint32_t number, TTextLines &lines, int width) = 0;
  [[nodiscard]] bool Read(uint32_t number, int width) { return Read(number, Text, width); }

  // Stores the flags and reply links of the header fields in an existing message.
  [[nodiscard]] virtual bool WriteHeader(uint32_t /*number*/) { return false; }
  [[nodiscard]] virtual bool Delete(uint32_t /*number*/) { return false; }
  // Rewrites the base without its deleted messages; false when it had to be left as it was.
  virtual bool Pack() { return true; }

  // All 0 for an empty base. In JAM, Lowest and Highest may name a deleted message until the next Pack: the first
  // message that can be read is the Next after 0.
  virtual uint32_t Number() = 0;
  virtual uint32_t Lowest() = 0;
  virtual uint32_t Highest() = 0;
  // Move to the nearest existing message above or below; false, with the number unchanged, when there is none.
  [[nodiscard]] virtual bool Next(uint32_t &number) = 0;
  [[nodiscard]] virtual bool Previous(uint32_t &number) = 0;
  // Between positions and numbers. Formats that keep the two apart give 0 for what is absent.
  virtual uint32_t MsgnToUid(uint32_t position) { return position; }
  virtual uint32_t UidToMsgn(uint32_t number) { return number; }
  // Of all the messages, rising.
  virtual std::vector<uint32_t> Numbers();
  // How many messages have this number or a lower one: a true count in every format, whether or not it exists.
  virtual uint32_t CountUpTo(uint32_t number);

  // The number up to which echomail was scanned out; false and 0 when the base keeps none.
  virtual bool GetHWM(uint32_t &mark) {
    mark = 0;
    return false;
  }
  virtual void SetHWM(uint32_t /*mark*/) {}

  // Bracket a caller's use of the base. They never block another line, and write nothing.
  virtual bool Lock(uint32_t /*unused*/ = 0) { return true; }
  virtual void UnLock() {}

  // For a long run of Adds or Deletes (tossing, scanning, purging). From BeginBatch on a base may gather them in
  // memory, and their `true` only means "accepted". Flush writes what was gathered and tells whether every change since
  // the previous Flush reached the files: check it before deleting a source or moving a mark. The batch goes on until
  // EndBatch, which flushes too.
  //
  // The object itself always sees its gathered changes, because asking it anything (even Highest or Number) writes the
  // gathered messages first; so a fast run only adds. JAM, Squish and Adept hold no lock between their writes, and
  // any number of them may be in a batch at once.
  virtual void BeginBatch() {}
  [[nodiscard]] virtual bool Flush() { return true; }
  // Takes the lock that a Flush needs and gives the writes that it would make, which may then run on another thread,
  // beside those of other bases; Flush, which is to follow once they have run, ends them and lets go of the lock. The
  // begun bases are to be flushed before the others, which may have to wait for their locks. Nothing, and Flush does
  // it all itself, when the format writes no files of its own, little was gathered, another program holds the lock,
  // or another object on the same files has begun its flush.
  [[nodiscard]] virtual std::function<void()> BeginFlush() { return {}; }
  [[nodiscard]] virtual bool EndBatch() { return Flush(); }
  // After a Flush or EndBatch that failed: how many of the messages that Add accepted since the Flush before did not
  // reach the files.
  virtual uint32_t Unwritten() const { return 0; }

 protected:
  // How the formats differ in New and in Add(source).
  struct THabits {
    bool NewKeepsAddresses = false;
    uint8_t NewMonth = 0;  // of Written and Arrived
    bool CopiesReplyLinks = false;
  };

  explicit TMailStore(THabits habits) : Habits(habits) {}

  // New without clearing Text, for a reader that is about to fill it.
  void NewHeader();

 private:
  THabits Habits;
};
