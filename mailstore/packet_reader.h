// Finds the messages in a packet file, through a window that moves over it in large reads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "mailstore/packet_format.h"
#include "vesk_api/support/file.h"

// The views hold until the reader is used again.
struct TPackedFields {
  PKTMSG Header;
  std::string_view Date;
  std::string_view To;
  std::string_view From;
  std::string_view Subject;
  std::string_view Text;
  uint64_t End;  // the offset behind the text's NUL
};

class TPacketReader {
 public:
  enum class Item { Message, Terminator, EndOfFile, Junk };

  // Borrows the file.
  explicit TPacketReader(const TFile &file) : File(file) {}

  // For when the file has changed. Gives the window's memory back.
  void Reset();
  // Whether a read has failed since Reset; the file then seems to end there.
  bool Failed() const { return ReadFailed; }

  // False when the file ends inside it.
  template <typename Record>
  bool RecordAt(uint64_t offset, Record &record) {
    const std::string_view bytes = From(offset, sizeof(Record));
    if (bytes.size() < sizeof(Record)) return false;
    record = RecordFrom<Record>(bytes);
    return true;
  }
  Item ItemAt(uint64_t offset);
  // Nothing when the file ends inside the message. One of more than 64 MB counts as a failed read.
  std::optional<TPackedFields> MessageAt(uint64_t offset);
  // The offset behind the next NUL; nothing when there is none.
  std::optional<uint64_t> BehindNul(uint64_t offset);
  // Whether nothing follows but the fill of a block-wise transfer.
  bool OnlyPaddingFrom(uint64_t offset);

 private:
  std::string_view From(uint64_t offset, size_t wanted);

  const TFile &File;
  // Filled only as far as the file gave, so never cleared beforehand.
  std::unique_ptr<char[]> Window;
  size_t WindowCapacity = 0;
  size_t WindowSize = 0;
  uint64_t WindowStart = 0;
  bool WindowReachesEnd = false;
  bool ReadFailed = false;
};
