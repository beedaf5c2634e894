// One FidoNet mail packet as a message base. Reads types 2, 2+ and 2.2, and writes 2+.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mailstore/mailstore.h"
#include "mailstore/packet_format.h"
#include "mailstore/packet_reader.h"
#include "vesk_api/collect.h"

// An echomail message packed once, for appending to the packets of many systems: all but the 14-byte header, whose
// addresses are those of each copy's hop.
struct TPackedEchoMail {
  std::string Body;
};

// Opened without `scan`, a packet is appended to, or read once from the front:
//
//   for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) ...
//   if (!packet.Damaged()) ...
//
// With `scan` its messages are indexed and can be read in any order. Next and Previous then move a cursor, whatever
// number they are given; Lowest, Highest and reading place it.
//
// Of a packed message's flags only Private is believed. Reading takes the INTL, FMPT and TOPT lines out of the text and
// into the addresses, and adding a netmail puts them back. The file is not locked: it is its user's alone.
class PACKET : public TMailStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  TPaddedText<8> Password;
  MDATE Date;

  PACKET() : TMailStore({.NewKeepsAddresses = true, .NewMonth = 1}) {}
  // Opens with `scan`.
  explicit PACKET(std::string_view path);
  ~PACKET() override;

  // A missing or empty file becomes a packet from FromAddress to ToAddress with Password; any other sets those and
  // Date.
  [[nodiscard]] bool Open(std::string_view path, bool scan);
  // For a packet that has arrived: creates nothing and changes nothing.
  [[nodiscard]] bool OpenToRead(std::string_view path, bool scan = false);
  void Close() override;
  // Closes and deletes the file.
  bool Kill();

  // Whether reading has met anything but whole messages and the terminator, so that mail may be left unread.
  bool Damaged() const { return DamageSeen; }

  // The first Add walks the file to its last whole message, so keep a packet open (and in a batch) for a run. Fails on
  // a packet that is damaged before its end, or that was moved away meanwhile. A Written without a year becomes now.
  bool Add(const TTextLines &lines) override;
  // For a message whose first line is its "AREA:" line. Adding the result with AddPacked writes the same bytes as Add
  // of the message with these ends as its addresses.
  static TPackedEchoMail PackEchoMail(const TMailStore &message);
  bool AddPacked(const TPackedEchoMail &message, const TEnds &ends);
  void BeginBatch() override { InBatch = true; }
  bool Flush() override;
  bool EndBatch() override;
  // Cuts off what a killed writer left behind the last whole message, as the first Add does.
  bool Trim() { return FindEnd(); }

  bool ReadHeader(uint32_t number) override;
  bool Read(uint32_t number, TTextLines &lines, int width) override;
  // From the index only; the file stays as it is.
  bool Delete(uint32_t number) override;

  // Without `scan` these know only the messages that this object added.
  uint32_t Number() override;
  uint32_t Lowest() override;
  uint32_t Highest() override;
  bool Next(uint32_t &number) override;
  bool Previous(uint32_t &number) override;

 private:
  struct TEntry {
    uint32_t Number;
    uint64_t Offset;
  };

  bool Create();
  bool ReadPacketHeader();
  void Show(const TPacketHeader &header);
  void BuildIndex();

  bool Indexed();
  bool MessageFollows(uint64_t offset);
  bool MoveTo(uint32_t number);
  // Clears Text unless it is the list that the caller fills.
  std::optional<TPackedFields> Load(uint32_t number, const TTextLines *filled = nullptr);
  std::optional<TPackedFields> Find(uint32_t number);
  void ShowAddresses(const TEnds &ends);
  TEnds EndsOf(const TPackedFields &message) const;
  MDATE ArrivalDate();

  void Gather(const TTextLines &lines);
  bool Accept();  // of what was gathered last
  void WriteGathered();
  bool FindEnd();
  bool EndAt(uint64_t offset);
  bool Append(std::string_view messages);
  void TakeBackBatch();

  TFile File;
  TPacketReader Reader{File};
  TEnds PacketEnds;
  bool DamageSeen = false;
  struct {
    bool Valid = false;
    TEnds Ends;
    TFixedText<64> From;
    TFixedText<64> To;
  } Shown;  // the address texts last made
  struct {
    time_t Time = -1;
    MDATE Date;
  } Arrival;

  bool Scanned = false;
  TCollection<TEntry> Index;
  uint32_t LastNumber = 0;
  uint64_t Position = 0;   // of the message that a sequential walk stands at
  uint64_t Following = 0;  // of the next one, once that message was looked at

  std::optional<uint64_t> End;  // where the terminator belongs, once known
  std::string Gathered;
  std::vector<size_t> GatheredStarts;
  bool InBatch = false;
  bool WriteFailed = false;  // since the last Flush
  struct TBatchStart {
    uint64_t End;
    uint32_t LastNumber;
  };
  std::optional<TBatchStart> BatchStart;  // where the writes since the last Flush began
};
