/*
 * Keeps each message as a fixed-size record that points into a shared file of texts, with an index
 * entry of the same rank. Gather builds new messages in memory with offsets from zero and no
 * number; AppendGathered numbers them and shifts the offsets once their place in the files is
 * known. An entry carries a message's number and the byte offset of its record. Deletion only
 * marks the record, and CopyLiveMessages later writes new files without the marked ones, save a
 * last one.
 */
#include "mailstore/adept.h"

#include <numeric>

namespace {

constexpr uint8_t DeletedBit = 0x01;
constexpr int FirstYear = 1980;

constexpr TFlagBit FlagBits[] = {
    {&TMessageFlags::Private, 0x0001},     {&TMessageFlags::Crash, 0x0002},    {&TMessageFlags::Received, 0x0004},
    {&TMessageFlags::Sent, 0x0008},        {&TMessageFlags::KillSent, 0x0080}, {&TMessageFlags::Local, 0x0100},
    {&TMessageFlags::FileRequest, 0x0800},
};

// Bytes count as 0 to 255 and the sum keeps its low 16 bits: "AB" gives 65 + 66 = 131.
uint16_t ByteSum(std::string_view text) {
  return std::accumulate(text.begin(), text.end(), 0U, [](unsigned sum, uint8_t byte) { return sum + byte; });
}

bool IsDeleted(const ADEPTDATA &record) { return record.RecStatus & DeletedBit; }

}  // namespace

bool ADEPT::Open(std::string_view path) {
  const std::string stem(path);
  // The order must be that of the enum IndexFile, TextFile, DataFile, which picks from Files.
  const bool opened = OpenFiles({stem + ".Index", stem + ".Text", stem + ".Data"});
  Id = 0;
  return opened;
}

bool ADEPT::ListMessages(TEntries &entries) {
  TBlockReader data(Files[DataFile]);
  for (uint64_t offset = 0; const auto record = data.Read<ADEPTDATA>(offset); offset += sizeof(ADEPTDATA)) {
    if (offset > UINT32_MAX) return false;
    if (!IsDeleted(*record)) entries.push_back({record->MsgNum, static_cast<uint32_t>(offset)});
  }
  return data.Good();
}

bool ADEPT::LoadHeader(TEntry entry) {
  // Loaded is overwritten even when the entry is refused. The number test catches an entry whose
  // offset now holds another message.
  if (!Files[DataFile].ReadAt(entry.Offset, Loaded) || Loaded.MsgNum != entry.Number || IsDeleted(Loaded)) return false;
  BitsToFlags(Loaded.Attribute, FlagBits, Flags());
  From = Loaded.From;
  To = Loaded.To;
  Subject = Loaded.Subject;
  FromAddress = Loaded.Origin.String();
  ToAddress = Loaded.Destination.String();
  Written = Arrived = MDATE::FromFidoText(Loaded.DateText, FirstYear);
  return true;
}

// Ignores the entry and reads from Loaded, so LoadHeader must have succeeded for the same message
// just before.
bool ADEPT::LoadText(TEntry /*entry*/, TTextLines &lines, int width) {
  const auto text = Files[TextFile].ReadBytes(Loaded.TextOffset, Loaded.TextLength);
  if (text) SplitText(*text, lines, width);
  return text.has_value();
}

void ADEPT::Gather(const TTextLines &lines) {
  if (Written.Month == 0) Written.Month = 1;
  ADEPTDATA record{};
  record.RecSize = sizeof record;
  record.From = From;
  record.To = To;
  record.Subject = Subject;
  record.DateText = Written.FidoText();
  record.Origin = STOREDADDR::Take(FromAddress);
  record.Destination = STOREDADDR::Take(ToAddress);
  record.Attribute = FlagsToBits(Flags(), FlagBits);
  // Taken before the text is joined on: after 500 gathered bytes a text of 120 gets offset 500 and
  // length 120. With 10000 bytes already in the file, AppendGathered makes the offset 10500.
  record.TextOffset = Gathered[TextFile].size();
  JoinLines(lines, "\r", Gathered[TextFile]);
  record.TextLength = Gathered[TextFile].size() - record.TextOffset;

  Gathered[DataFile] += BytesOf(record);
  Gathered[IndexFile] += BytesOf(ADEPTIDX{ByteSum(To), ByteSum(From), ByteSum(Subject)});
}

bool ADEPT::AppendGathered(const TFound & /*found*/, TEntries &added) {
  // The division drops a broken record at the end, so new ones start on a whole-record boundary.
  const uint64_t records = Records();
  const size_t count = Gathered[DataFile].size() / sizeof(ADEPTDATA);
  ADEPTDATA last{};
  // Numbers go on from the last record, deleted or not: after 7, three messages get 8, 9 and 10.
  // An empty base leaves last at zero, so its first message is 1.
  if (records > 0 && !Files[DataFile].ReadAt((records - 1) * sizeof last, last)) return false;
  if (last.MsgNum + count >= UINT32_MAX) return false;

  const uint64_t textsEnd = Files[TextFile].Size();
  for (uint32_t i = 0; i < count; i++) {
    const uint32_t number = last.MsgNum + i + 1;
    EditGathered<ADEPTIDX>(IndexFile, i * sizeof(ADEPTIDX), [&](ADEPTIDX &entry) { entry.MsgNum = number; });
    EditGathered<ADEPTDATA>(DataFile, i * sizeof(ADEPTDATA), [&](ADEPTDATA &record) {
      record.MsgNum = number;
      record.TextOffset += textsEnd;
    });
    added.push_back({number, static_cast<uint32_t>((records + i) * sizeof(ADEPTDATA))});
  }

  // It is the record that makes a message exist, so it comes last.
  TUndoableWrites writes;
  if (!writes.Append(Files[TextFile], textsEnd, Gathered[TextFile]) ||
      !writes.Append(Files[IndexFile], records * sizeof(ADEPTIDX), Gathered[IndexFile]) ||
      !writes.Append(Files[DataFile], records * sizeof(ADEPTDATA), Gathered[DataFile])) {
    return false;
  }
  writes.Keep();
  return true;
}

bool ADEPT::StoreHeader(TEntry entry) {
  ADEPTDATA record{};
  if (!Files[DataFile].ReadAt(entry.Offset, record)) return false;
  const uint16_t attribute = FlagsToBits(Flags(), FlagBits, record.Attribute);
  return Files[DataFile].WriteAt(entry.Offset + offsetof(ADEPTDATA, Attribute), BytesOf(attribute));
}

bool ADEPT::Remove(const TEntries &entries) {
  TFile &data = Files[DataFile];
  TUndoableWrites writes;
  for (const TEntry &entry : entries) {
    if (!writes.SetBits(data, entry.Offset + offsetof(ADEPTDATA, RecStatus), DeletedBit)) return false;
  }
  writes.Keep();
  return true;
}

// With messages 5, 6 and 7, of which 6 and 7 are deleted, 5 is copied, 6 skipped and 7 kept as an
// empty marked record, so the next one added is 8.
bool ADEPT::CopyLiveMessages(TNewFiles &packed) {
  TBlockReader data(Files[DataFile]);
  TBlockReader index(Files[IndexFile]);
  TBlockReader texts(Files[TextFile]);
  const uint64_t textsSize = Files[TextFile].Size();
  const uint64_t records = Records();
  for (uint64_t i = 0; i < records; i++) {
    auto record = data.Read<ADEPTDATA>(i * sizeof(ADEPTDATA));
    if (!record) return false;
    auto entry = index.Read<ADEPTIDX>(i * sizeof(ADEPTIDX));
    if (IsDeleted(*record)) {
      if (i + 1 < records) continue;
      // The last record is all that remembers the highest number, so a blank one stays in its place.
      record = ADEPTDATA{.RecSize = sizeof(ADEPTDATA), .MsgNum = record->MsgNum, .RecStatus = DeletedBit};
      entry.reset();
    }

    const std::string_view text = texts.Bytes(record->TextOffset, record->TextLength);
    record->TextOffset = packed[TextFile].Size();
    record->TextLength = text.size();
    packed[TextFile].Write(text);
    packed[DataFile].Write(BytesOf(*record));
    // A record without an index entry gets a blank one with its number, so both files stay in
    // step.
    packed[IndexFile].Write(BytesOf(entry.value_or(ADEPTIDX{.MsgNum = record->MsgNum})));
    // Only a damaged base, whose texts overlap, can grow by packing.
    if (packed[TextFile].Size() > textsSize) return false;
  }
  return index.Good() && texts.Good();
}
