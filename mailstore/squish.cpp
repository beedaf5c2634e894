/*
 * Stores messages as linked frames in the data file, with an index that says which of them count
 * and where they lie. Gather builds new messages in memory with offsets counted from the start of
 * the buffer, and AppendGathered turns these into file offsets, numbers the messages and links
 * them in. LoadHeader keeps the frame it found in Loaded, from which LoadText takes its lengths,
 * so it has to run first for the same entry. Remove takes messages out of the index and puts their
 * frames in the free chain, and CopyLiveMessages writes new files without the free frames.
 */
#include "mailstore/squish.h"

#include <algorithm>
#include <set>

#include "common/linux.h"
#include "vesk_api/support/record_file.h"

namespace {

constexpr uint32_t FrameSignature = 0xAFAE4453;
enum FrameType : uint16_t { MessageFrame = 0, FreeFrame = 1 };
constexpr uint32_t NumberValidBit = 0x20000;
constexpr uint32_t UnusedEntry = 0xFFFFFFFF;
constexpr size_t NoKludgesLength = 2;  // a kludge mark and the NUL

// How a message begins in the data file.
struct [[gnu::packed]] TMessageStart {
  SQUISHFRAME Frame;
  SQUISHHEADER Header;
};

bool IsFrame(const SQUISHFRAME &frame, FrameType type) {
  return frame.Signature == FrameSignature && frame.Type == type;
}

// Offsets come from the files, and a damaged one must never lead to a write.
std::optional<SQUISHFRAME> FrameAt(const TFile &data, uint32_t offset, FrameType type) {
  SQUISHFRAME frame{};
  // Frames start behind the base header of 256 bytes, so the 0 that ends a chain is turned down
  // here as well.
  if (offset < sizeof(SQUISHBASE) || !data.ReadAt(offset, frame) || !IsFrame(frame, type)) return std::nullopt;
  return frame;
}

std::optional<TMessageStart> MessageAt(const TFile &data, uint32_t offset) {
  TMessageStart start{};
  // LoadText subtracts the header's size from MessageLength and cuts the control information from
  // what is left, so the length has to cover both.
  if (offset < sizeof(SQUISHBASE) || !data.ReadAt(offset, start) || !IsFrame(start.Frame, MessageFrame) ||
      start.Frame.MessageLength < sizeof(SQUISHHEADER) + start.Frame.ControlLength) {
    return std::nullopt;
  }
  return start;
}

// Changes a neighbour in a chain, where there is one.
template <typename Edit>
bool Relink(TFile &data, uint32_t offset, FrameType type, Edit edit) {
  auto frame = FrameAt(data, offset, type);
  // No frame there is no failure: the chain ends here, or the link is damaged and nothing is
  // touched.
  if (!frame) return true;
  edit(*frame);
  return data.WriteAt(offset, BytesOf(*frame));
}

// Moves a frame from the chain of messages to the end of the free chain.
bool ReleaseFrame(TFile &data, SQUISHBASE &base, uint32_t offset) {
  // A frame that is free already fails this test, so releasing it twice changes nothing.
  auto frame = FrameAt(data, offset, MessageFrame);
  if (!frame) return true;
  if (!Relink(data, frame->Previous, MessageFrame, [&](SQUISHFRAME &before) { before.Next = frame->Next; }) ||
      !Relink(data, frame->Next, MessageFrame, [&](SQUISHFRAME &after) { after.Previous = frame->Previous; }) ||
      !Relink(data, base.LastFreeFrame, FreeFrame, [&](SQUISHFRAME &last) { last.Next = offset; })) {
    return false;
  }
  if (base.FirstFrame == offset) base.FirstFrame = frame->Next;
  if (base.LastFrame == offset) base.LastFrame = frame->Previous;
  if (base.FirstFreeFrame == 0) base.FirstFreeFrame = offset;

  frame->Type = FreeFrame;
  frame->Next = 0;
  frame->Previous = base.LastFreeFrame;
  base.LastFreeFrame = offset;
  // Until this write the frame still reads as a message with its old links.
  return data.WriteAt(offset, BytesOf(*frame));
}

// Makes the frame the last of the chain of messages, and counts it. The link to it is left to the caller.
void ChainFrame(SQUISHBASE &base, SQUISHFRAME &frame, uint32_t offset) {
  frame.Previous = base.LastFrame;
  base.LastFrame = offset;
  if (base.FirstFrame == 0) base.FirstFrame = offset;
  // For a frame at 256 with a FrameLength of 243 this gives 256 + 28 + 243 = 527, where the next
  // one can start.
  base.EndOfData = offset + sizeof frame + frame.FrameLength;
  base.HighMessage = ++base.Messages;
}

std::optional<std::vector<SQUISHINDEX>> ReadIndex(const TFile &file, const std::optional<SQUISHBASE> &base) {
  if (!base) return std::nullopt;
  std::vector<SQUISHINDEX> index(base->Messages);
  if (!file.ReadAt(0, index.data(), index.size() * sizeof(SQUISHINDEX))) return std::nullopt;
  std::erase_if(index, [](const SQUISHINDEX &entry) { return entry.Number == UnusedEntry; });
  return index;
}

void SplitControlInformation(std::string_view control, TTextLines &lines) {
  // The length is given because the set holds a NUL, which would otherwise end it. A kludge runs
  // to the next mark, CR or NUL: "\x01A\x01B\0" gives the lines "\x01A" and "\x01B".
  constexpr std::string_view KludgeEnds("\x01\r\0", 3);
  for (size_t start = control.find(KludgeMark); start != control.npos; start = control.find(KludgeMark, start + 1)) {
    std::erase(lines.Add(control.substr(start, control.find_first_of(KludgeEnds, start + 1) - start)), '\n');
  }
}

}  // namespace

uint32_t SQUISH::Hash(std::string_view name) {
  constexpr uint32_t TopNibble = 0xF0000000;
  uint32_t hash = 0;
  for (const char c : name) {
    // A byte above 127 counts as negative. "ab" gives 0x61 * 16 + 0x62 = 0x672.
    hash = hash * 16 + static_cast<signed char>(AsciiLower(c));
    // Copies the top four bits into bits 4 to 7 and leaves them standing; the next multiplication
    // shifts them out, and the return clears just bit 31.
    hash |= (hash & TopNibble) >> 24;
  }
  return hash & INT32_MAX;
}

bool SQUISH::Open(std::string_view path) {
  Close();
  BaseName = AdjustPath(path);
  // In the order of IndexFile and DataFile, which pick from these files.
  return OpenFiles({BaseName + ".sqi", BaseName + ".sqd"});
}

SQUISH::TPrepared SQUISH::Prepare() {
  const auto stored = Files[DataFile].ReadBytes(0, sizeof(SQUISHBASE));
  if (!stored) return TPrepared::Failed;
  auto base = RecordFrom<SQUISHBASE>(*stored);
  // A new or cut-off data file starts over as an empty base, with 1 as the first number and the
  // end of the data right behind the header.
  if (stored->size() < sizeof base) {
    base = {.Length = sizeof base, .NextNumber = 1, .EndOfData = sizeof base, .FrameHeaderSize = sizeof(SQUISHFRAME)};
  }
  base.Name = BaseName;
  // Writes only when something differs, such as the name after the base was moved.
  const bool ready = BytesOf(base) == *stored || Files[DataFile].WriteAt(0, BytesOf(base));
  return ready ? TPrepared::Ready : TPrepared::Failed;
}

// The count is written before the index grows and after it shrinks, so a killed writer can only leave it too high.
std::optional<SQUISHBASE> SQUISH::ReadBase() {
  SQUISHBASE base{};
  if (!Files[DataFile].ReadAt(0, base)) return std::nullopt;
  const uint64_t entries = Files[IndexFile].Size() / sizeof(SQUISHINDEX);
  if (base.Messages > entries) base.HighMessage = base.Messages = entries;
  return base;
}

bool SQUISH::GetHWM(uint32_t &mark) {
  const auto lock = LockFiles();
  const auto base = lock ? ReadBase() : std::nullopt;
  mark = base ? base->HighWater : 0;
  return base.has_value();
}

void SQUISH::SetHWM(uint32_t mark) {
  if (!WriteGathered()) return;
  // Writes the four bytes of the mark alone, so the counts and chains in the base header are not
  // touched.
  if (const auto lock = LockFiles()) (void)Files[DataFile].WriteAt(offsetof(SQUISHBASE, HighWater), BytesOf(mark));
}

bool SQUISH::ListMessages(TEntries &entries) {
  const auto index = ReadIndex(Files[IndexFile], ReadBase());
  if (!index) return false;
  for (const SQUISHINDEX &entry : *index) entries.push_back({entry.Number, entry.FrameOffset});
  return true;
}

bool SQUISH::LoadHeader(TEntry entry) {
  const auto start = MessageAt(Files[DataFile], entry.Offset);
  if (!start) return false;
  Loaded = start->Frame;

  const SQUISHHEADER &header = start->Header;
  BitsToFlags(header.Attributes, FidoFlagBits, Flags());
  From = header.From;
  To = header.To;
  Subject = header.Subject;
  FromAddress = header.Origin.String();
  ToAddress = header.Destination.String();
  Written = MDATE::FromDosStamp(header.Written);
  Arrived = MDATE::FromDosStamp(header.Arrived);
  ReplyTo = header.ReplyTo;
  NextReply = header.Replies[0];
  return true;
}

bool SQUISH::LoadText(TEntry entry, TTextLines &lines, int width) {
  const auto stored =
      Files[DataFile].ReadBytes(entry.Offset + sizeof(TMessageStart), Loaded.MessageLength - sizeof(SQUISHHEADER));
  if (!stored) return false;
  const std::string_view body = *stored;
  const std::string_view control = body.substr(0, Loaded.ControlLength);
  if (control.size() > NoKludgesLength) SplitControlInformation(control, lines);
  SplitText(body.substr(control.size()), lines, width);
  return true;
}

void SQUISH::Gather(const TTextLines &lines) {
  std::string &data = Gathered[DataFile];
  // Counted from the start of the buffer, as the place in the file is known only when appending.
  const uint32_t offset = data.size();
  Gathered[IndexFile] += BytesOf(SQUISHINDEX{.FrameOffset = offset, .ToHash = Hash(decltype(SQUISHHEADER::To)(To))});
  data.append(sizeof(TMessageStart), '\0');

  auto line = lines.begin();
  for (; line != lines.end() && IsKludge(*line); ++line) data += *line;
  // Without kludges a lone mark and the NUL make up the control information, the two bytes that
  // LoadText passes over.
  if (line == lines.begin()) data += KludgeMark;
  data += '\0';
  const size_t controlLength = data.size() - offset - sizeof(TMessageStart);
  for (; line != lines.end(); ++line) data.append(*line).push_back('\r');

  EditGathered<TMessageStart>(DataFile, offset, [&](TMessageStart &start) {
    auto &[frame, header] = start;
    frame.Signature = FrameSignature;
    // A message without kludges and with the one line "Hi" takes 28 + 238 + 2 + 3 = 271 bytes, so
    // both lengths are 243.
    frame.FrameLength = frame.MessageLength = data.size() - offset - sizeof frame;
    frame.ControlLength = controlLength;
    header.Attributes = FlagsToBits(Flags(), FidoFlagBits, NumberValidBit);
    header.From = From;
    header.To = To;
    header.Subject = Subject;
    header.Origin = STOREDADDR::Take(FromAddress);
    header.Destination = STOREDADDR::Take(ToAddress);
    header.Written = Written.DosStamp();
    header.Arrived = Arrived.DosStamp();
    header.ReplyTo = ReplyTo;
    header.Replies[0] = NextReply;
  });
}

bool SQUISH::AppendGathered(const TFound & /*found*/, TEntries &added) {
  TFile &data = Files[DataFile];
  const auto before = ReadBase();
  const size_t count = Gathered[IndexFile].size() / sizeof(SQUISHINDEX);
  // The whole batch must get numbers below the value that marks an unused entry.
  if (!before || before->NextNumber + count >= UnusedEntry) return false;

  SQUISHBASE base = *before;
  if (base.NextNumber == 0) base.NextNumber = 1;
  // Not the stored end of the data: if that is damaged, it points into messages.
  const uint64_t dataEnd = data.Size();
  for (size_t i = 0; i < count; i++) {
    EditGathered<SQUISHINDEX>(IndexFile, i * sizeof(SQUISHINDEX), [&](SQUISHINDEX &entry) {
      EditGathered<TMessageStart>(DataFile, entry.FrameOffset, [&](TMessageStart &start) {
        ChainFrame(base, start.Frame, dataEnd + entry.FrameOffset);
        // The gathered frames lie end to end, so the next one starts at the new end of the data:
        // with the file at 1000 bytes and a first message of 271, that is 1271. The last frame
        // keeps the 0 that Gather left.
        if (i + 1 < count) start.Frame.Next = base.EndOfData;
        start.Header.Number = entry.Number = base.NextNumber++;
      });
      entry.FrameOffset = base.LastFrame;
      added.push_back({entry.Number, entry.FrameOffset});
    });
  }

  TUndoableWrites writes;
  const auto last = FrameAt(data, before->LastFrame, MessageFrame);
  const uint64_t link = before->LastFrame + offsetof(SQUISHFRAME, Next);
  // The frames are written before anything points to them, and the index grows last, when the
  // count already covers the new entries.
  if (!writes.Append(data, dataEnd, Gathered[DataFile]) ||
      (last && !writes.Change(data, link, uint32_t{last->Next}, added.front().Offset)) ||
      !writes.Change(data, 0, *before, base) ||
      !writes.Append(Files[IndexFile], before->Messages * sizeof(SQUISHINDEX), Gathered[IndexFile])) {
    return false;
  }
  writes.Keep();
  return true;
}

bool SQUISH::StoreHeader(TEntry entry) {
  auto start = MessageAt(Files[DataFile], entry.Offset);
  if (!start) return false;
  SQUISHHEADER &header = start->Header;
  header.Attributes = FlagsToBits(Flags(), FidoFlagBits, header.Attributes);
  header.ReplyTo = ReplyTo;
  header.Replies[0] = NextReply;
  // Names, addresses, dates and number go back as they were read; the frame before the header and
  // the text behind it are not written.
  return Files[DataFile].WriteAt(entry.Offset + sizeof(SQUISHFRAME), BytesOf(header));
}

// Replacing the index is the one step that deletes; the chains follow, for the sake of other programs.
bool SQUISH::Remove(const TEntries &entries) {
  auto base = ReadBase();
  auto index = ReadIndex(Files[IndexFile], base);
  if (!index) return false;
  // The search needs entries in rising order of number.
  std::erase_if(*index, [&](const SQUISHINDEX &entry) {
    return std::ranges::binary_search(entries, uint32_t{entry.Number}, {}, &TEntry::Number);
  });
  if (!SaveRecords(Files[IndexFile].Path(), *index, Durability::Cached)) return false;

  TFile &data = Files[DataFile];
  // ReadIndex left out the unused entries, so the size of the new index is the count.
  base->HighMessage = base->Messages = index->size();
  // Stops at the first frame that cannot be released, and then the base header is not written
  // either.
  return std::ranges::all_of(entries, [&](const TEntry &entry) { return ReleaseFrame(data, *base, entry.Offset); }) &&
         data.WriteAt(0, BytesOf(*base));
}

// The chain of message frames holds what the index may have lost: their frames are taken too, in number order.
bool SQUISH::CopyLiveMessages(TNewFiles &packed) {
  auto base = ReadBase();
  auto index = ReadIndex(Files[IndexFile], base);
  if (!index) return false;
  AddChainedFrames(*base, *index);
  // The chains and counts are built anew by ChainFrame; NextNumber and the high-water mark carry
  // over.
  base->Messages = base->HighMessage = 0;
  base->FirstFrame = base->LastFrame = base->FirstFreeFrame = base->LastFreeFrame = 0;
  base->EndOfData = sizeof(SQUISHBASE);
  packed[DataFile].Write(BytesOf(*base));

  TBlockReader data(Files[DataFile]);
  const uint64_t dataSize = Files[DataFile].Size();
  for (SQUISHINDEX entry : *index) {
    auto frame = data.Read<SQUISHFRAME>(entry.FrameOffset);
    if (!frame || !IsFrame(*frame, MessageFrame)) continue;
    const std::string_view message = data.Bytes(entry.FrameOffset + sizeof(SQUISHFRAME), frame->MessageLength);
    // Both lengths become what was read, so unused room at the end of a frame is left behind.
    frame->FrameLength = frame->MessageLength = message.size();
    entry.FrameOffset = base->EndOfData;
    ChainFrame(*base, *frame, entry.FrameOffset);
    // Points to where the next frame will go, if one follows; after the loop the last one is set
    // back to 0.
    frame->Next = base->EndOfData;
    packed[IndexFile].Write(BytesOf(entry));
    packed[DataFile].Write(BytesOf(*frame));
    packed[DataFile].Write(message);
    // The number of a frame that only the chain knew may have been given anew.
    if (message.size() >= sizeof(SQUISHHEADER)) {
      packed[DataFile].WriteAt(entry.FrameOffset + sizeof(SQUISHFRAME) + offsetof(SQUISHHEADER, Number),
                               BytesOf(uint32_t{entry.Number}));
    }
    // Only a damaged base, whose frames overlap, can grow by packing.
    if (packed[DataFile].Size() > dataSize) return false;
  }

  if (base->LastFrame != 0)
    packed[DataFile].WriteAt(base->LastFrame + offsetof(SQUISHFRAME, Next), BytesOf(uint32_t{0}));
  packed[DataFile].WriteAt(0, BytesOf(*base));
  return data.Good();
}

// A frame counts once, and a loop in a damaged chain ends the walk. A number that is missing or taken is given anew.
void SQUISH::AddChainedFrames(SQUISHBASE &base, std::vector<SQUISHINDEX> &index) {
  std::set<uint32_t> indexed;
  std::set<uint32_t> numbers;
  for (const SQUISHINDEX &entry : index) {
    indexed.insert(entry.FrameOffset);
    numbers.insert(entry.Number);
  }
  const size_t known = index.size();
  std::set<uint32_t> visited;
  for (uint32_t offset = base.FirstFrame; offset != 0 && visited.insert(offset).second;) {
    const auto start = MessageAt(Files[DataFile], offset);
    if (!start) break;
    if (!indexed.contains(offset)) {
      uint32_t number = start->Header.Number;
      if (number == 0 || number == UnusedEntry || numbers.contains(number)) number = base.NextNumber++;
      if (number == UnusedEntry) break;
      numbers.insert(number);
      // Keeps later numbers clear of this one: a frame with number 9 raises a NextNumber of 5 to
      // 10.
      base.NextNumber = std::max(base.NextNumber, number + 1);
      index.push_back({.FrameOffset = offset, .Number = number, .ToHash = Hash(start->Header.To)});
    }
    offset = start->Frame.Next;
  }
  if (index.size() > known) {
    std::ranges::stable_sort(index, {}, [](const SQUISHINDEX &entry) { return uint32_t{entry.Number}; });
  }
}
