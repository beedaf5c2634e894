#include "mailstore/jam.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <set>

#include "mailstore/jam_subfields.h"
#include "mailstore/kludges.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/saturate.h"

namespace {

constexpr uint16_t Revision = 1;
constexpr size_t UsualHeaderSize = 512;  // with its subfields

constexpr TFlagBit FlagBits[] = {
    {&TMessageFlags::Local, 0x1},
    {&TMessageFlags::InTransit, 0x2},
    {&TMessageFlags::Private, 0x4},
    {&TMessageFlags::Received, 0x8},
    {&TMessageFlags::Sent, 0x10},
    {&TMessageFlags::KillSent, 0x20},
    {&TMessageFlags::Hold, 0x80},
    {&TMessageFlags::Crash, 0x100},
    {&TMessageFlags::Immediate, 0x200},
    {&TMessageFlags::Direct, 0x400},
    {&TMessageFlags::FileRequest, 0x1000},
    {&TMessageFlags::FileAttach, 0x2000},
    {&TMessageFlags::ReceiptRequest, 0x10000},
};

// Makes an empty file where the path names nothing, and leaves one that is there as it is. Making the file as a node
// spares opening and closing it; where that fails (something has the name, the directory is missing, the file system
// makes no such nodes), opening the path with creation settles it.
bool MakeEmptyFile(const std::string &path) {
  constexpr mode_t OwnerOnly = 0600;  // as TFile creates files
  return mknod(path.c_str(), S_IFREG | OwnerOnly, 0) == 0 || TFile().Open(path, FileMode::Create);
}

// Leaves out the kinds that the text has already, and keeps an "AREA:" line the first.
void PutKludgesInFront(std::vector<std::string> kludges, TTextLines &lines) {
  const auto keywordOf = [](std::string_view kludge) { return kludge.substr(0, kludge.find(' ')); };
  std::set<std::string_view> present;
  for (const std::string &line : lines) {
    if (IsKludge(line)) present.insert(keywordOf(line));
  }
  std::erase_if(kludges, [&](const std::string &kludge) { return present.contains(keywordOf(kludge)); });

  if (const std::string *first = lines.First(); first && first->starts_with(AreaPrefix)) {
    kludges.insert(kludges.begin(), *first);
    lines.Remove();
  }
  for (; !kludges.empty(); kludges.pop_back()) lines.InsertBefore(std::move(kludges.back()));
}

// Visits each index entry that leads to a header, deleted or not, until the visit gives false.
template <typename Visit>
bool ForEachHeader(const TFile &indexFile, TBlockReader &headers, Visit visit) {
  TBlockReader index(indexFile);
  for (uint64_t place = 0; const auto entry = index.Read<JAMINDEX>(place); place += sizeof(JAMINDEX)) {
    const auto header = JamHeaderAt(headers, entry->HeaderOffset);
    if (header && !visit(*entry, *header)) return false;
  }
  return index.Good() && headers.Good();
}

}  // namespace

std::optional<JAMHEADER> JamHeaderAt(TBlockReader &headers, uint32_t offset) {
  const auto header = offset >= JamBaseSize ? headers.Read<JAMHEADER>(offset) : std::nullopt;
  return header && header->Signature == JamSignature ? header : std::nullopt;
}

bool JAM::Open(std::string_view path) {
  const std::string stem(path);
  return OpenFiles({stem + ".jdx", stem + ".jdt", stem + ".jhr"});
}

// Every header lies beyond the base header, so a file of headers too short for it has none.
JAM::TPrepared JAM::Prepare() {
  TFile &headers = Files[HeaderFile];
  std::array<char, JamBaseSize> stored{};
  const auto count = headers.ReadSome(0, stored.data(), stored.size());
  if (!count) return TPrepared::Failed;
  const bool made = *count < JamBaseSize;
  if (made) {
    FirstNumber = LastNumber = 0;  // of a base that another line removed
    std::string bytes(
        BytesOf(JAMBASE{.Signature = JamSignature, .Created = Saturate<uint32_t>(Now()), .BaseNumber = 1}));
    bytes.resize(JamBaseSize);
    if (!headers.WriteAt(0, bytes)) return TPrepared::Failed;
  } else if (RecordFrom<JAMBASE>({stored.data(), stored.size()}).Signature != JamSignature) {
    return TPrepared::Failed;
  }

  // Some tossers take a base without this file for a missing one, and wipe it. Making it for a base made just now
  // spares a look, and changes no file that another line left.
  const std::string lastRead = Format("%s.jlr", WithoutExtension(headers.Path()));
  if ((made || !FileExists(lastRead)) && !MakeEmptyFile(lastRead)) return TPrepared::Failed;
  return made ? TPrepared::MadeNew : TPrepared::Ready;
}

uint32_t JAM::Lowest() { return Number() == 0 ? 0 : FirstNumber; }

uint32_t JAM::Highest() { return Number() == 0 ? 0 : LastNumber; }

bool JAM::ListMessages(TEntries &entries) {
  FirstNumber = LastNumber = 0;
  TBlockReader headers(Files[HeaderFile]);
  return ForEachHeader(Files[IndexFile], headers, [&](JAMINDEX entry, const JAMHEADER &header) {
    if (FirstNumber == 0) FirstNumber = header.Number;
    LastNumber = header.Number;
    if (!(header.Attributes & JamDeletedBit)) entries.push_back({header.Number, entry.HeaderOffset});
    return true;
  });
}

bool JAM::LoadHeader(TEntry entry) {
  TBlockReader headers(Files[HeaderFile], UsualHeaderSize);
  const auto header = JamHeaderAt(headers, entry.Offset);
  if (!header || header->Number != entry.Number || (header->Attributes & JamDeletedBit)) return false;
  Subfields = headers.Bytes(entry.Offset + sizeof(JAMHEADER), header->SubfieldLength);
  if (Subfields.size() != header->SubfieldLength) return false;

  Loaded = *header;
  BitsToFlags(Loaded.Attributes, FlagBits, Flags());
  LoadDatesAndLinks(WrittenInOldForm(Loaded));
  ForEachSubfield(Subfields, [this](JamSubfield id, std::string_view data) {
    switch (id) {
      case JamSubfield::FromAddress: FromAddress = data; break;
      case JamSubfield::ToAddress: ToAddress = data; break;
      case JamSubfield::From: From = data; break;
      case JamSubfield::To: To = data; break;
      case JamSubfield::Subject: Subject = data; break;
      default: break;
    }
  });
  return true;
}

// Earlier versions of ours ended every line with CR LF, kept true Unix times and put the first reply at offset 32.
// Other programs end lines with CR alone.
bool JAM::WrittenInOldForm(const JAMHEADER &header) {
  const auto last =
      header.TextLength == 0 ? std::nullopt : Files[TextFile].ReadBytes(header.TextOffset + header.TextLength - 1, 1);
  return last == "\n";
}

void JAM::LoadDatesAndLinks(bool oldForm) {
  const auto date = [oldForm](uint32_t stored) {
    return oldForm ? MDATE::FromUnixTime(stored) : MDATE::FromWallClock(stored);
  };
  Written = date(Loaded.DateWritten);
  Arrived = date(Loaded.DateProcessed);
  ReplyTo = Loaded.ReplyTo;
  NextReply = Loaded.FirstReply == 0 && oldForm ? Loaded.NextReply : Loaded.FirstReply;
}

bool JAM::LoadText(TEntry /*entry*/, TTextLines &lines, int width) {
  const auto text = Files[TextFile].ReadBytes(Loaded.TextOffset, Loaded.TextLength);
  if (!text) return false;
  SplitText(*text, lines, width);

  std::vector<std::string> kludges;
  const auto addPoint = [&](std::string_view keyword, std::string_view address) {
    if (const uint16_t point = STOREDADDR::Parse(address).Point) kludges.push_back(Format("%s%u", keyword, point));
  };
  if (!text->starts_with(AreaPrefix)) {
    addPoint(FmptPrefix, FromAddress);
    addPoint(ToptPrefix, ToAddress);
  }
  auto [stored, trail] = LinesOfSubfields(Subfields);
  std::ranges::move(stored, std::back_inserter(kludges));
  for (std::string &line : trail) lines.Add(std::move(line));
  if (!kludges.empty()) PutKludgesInFront(std::move(kludges), lines);
  return true;
}

void JAM::Gather(const TTextLines &lines) {
  std::string &headers = Gathered[HeaderFile];
  std::string &texts = Gathered[TextFile];
  const uint32_t headerOffset = headers.size();
  const uint32_t textOffset = texts.size();
  Gathered[IndexFile] += BytesOf(JAMINDEX{.HeaderOffset = headerOffset});

  headers.append(sizeof(JAMHEADER), '\0');
  AppendSubfield(headers, JamSubfield::From, From);
  if (!To.empty()) AppendSubfield(headers, JamSubfield::To, To);
  AppendSubfield(headers, JamSubfield::Subject, Subject);
  if (!FromAddress.empty()) AppendSubfield(headers, JamSubfield::FromAddress, FromAddress);
  if (!ToAddress.empty()) AppendSubfield(headers, JamSubfield::ToAddress, ToAddress);
  const TThreadCrcs crcs = MoveToSubfields(lines, headers, texts);

  const JAMHEADER header{
      .Signature = JamSignature,
      .Revision = Revision,
      .SubfieldLength = static_cast<uint32_t>(headers.size() - headerOffset - sizeof(JAMHEADER)),
      .MsgIdCrc = crcs.MsgId,
      .ReplyCrc = crcs.Reply,
      .ReplyTo = ReplyTo,
      .FirstReply = NextReply,
      .DateWritten = Saturate<uint32_t>(Written.WallClock()),
      .DateProcessed = Saturate<uint32_t>(Arrived.WallClock()),
      .Attributes = FlagsToBits(Flags(), FlagBits),
      .TextOffset = textOffset,
      .TextLength = static_cast<uint32_t>(texts.size() - textOffset),
  };
  std::ranges::copy(BytesOf(header), headers.begin() + headerOffset);
}

uint64_t JAM::IndexEntries() { return Files[IndexFile].Size() / sizeof(JAMINDEX); }

// Above every number given out so far, also those of messages that are deleted or packed away.
uint64_t JAM::NextNumber(const JAMBASE &base, uint64_t indexEntries, bool listed) {
  const uint64_t byPlace = std::max<uint64_t>(base.BaseNumber + indexEntries, 1);
  if (listed) return std::max(byPlace, LastNumber + uint64_t{1});
  TBlockReader headers(Files[HeaderFile], sizeof(JAMHEADER));
  for (JAMINDEX entry{}; indexEntries > 0 && Files[IndexFile].ReadAt(--indexEntries * sizeof entry, entry);) {
    if (const auto last = JamHeaderAt(headers, entry.HeaderOffset))
      return std::max(byPlace, last->Number + uint64_t{1});
  }
  return byPlace;
}

bool JAM::AppendGathered(const TFound &found, TEntries &added) {
  JAMBASE base{};
  if (!Files[HeaderFile].ReadAt(0, base)) return false;
  const uint64_t indexEntries = found.Index.Size / sizeof(JAMINDEX);
  const uint64_t headersEnd = Files[HeaderFile].Size();
  const uint64_t textsEnd = Files[TextFile].Size();

  uint64_t number = NextNumber(base, indexEntries, found.Listed);
  for (size_t place = 0; place < Gathered[IndexFile].size(); place += sizeof(JAMINDEX), number++) {
    EditGathered<JAMINDEX>(IndexFile, place, [&](JAMINDEX &entry) {
      EditGathered<JAMHEADER>(HeaderFile, entry.HeaderOffset, [&](JAMHEADER &header) {
        header.Number = number;
        header.TextOffset += textsEnd;
      });
      entry.HeaderOffset += headersEnd;
      added.push_back({static_cast<uint32_t>(number), entry.HeaderOffset});
    });
  }
  JAMBASE counted = base;
  counted.ActiveMessages += added.size();

  TUndoableWrites writes;
  if (number > UINT32_MAX || !writes.Append(Files[TextFile], textsEnd, Gathered[TextFile]) ||
      !writes.Append(Files[HeaderFile], headersEnd, Gathered[HeaderFile]) ||
      !writes.Change(Files[HeaderFile], 0, base, counted) ||
      !writes.Append(Files[IndexFile], indexEntries * sizeof(JAMINDEX), Gathered[IndexFile])) {
    return false;
  }
  writes.Keep();
  if (FirstNumber == 0) FirstNumber = added.front().Number;
  LastNumber = added.back().Number;
  return true;
}

bool JAM::StoreHeader(TEntry entry) {
  JAMHEADER header{};
  if (!Files[HeaderFile].ReadAt(entry.Offset, header)) return false;
  header.Attributes = FlagsToBits(Flags(), FlagBits, header.Attributes);
  // The next reply to the same message is known only while this one answers the message that it did.
  if (header.ReplyTo != ReplyTo || WrittenInOldForm(header)) header.NextReply = 0;
  header.ReplyTo = ReplyTo;
  header.FirstReply = NextReply;
  return Files[HeaderFile].WriteAt(entry.Offset, BytesOf(header));
}

bool JAM::Remove(const TEntries &entries) {
  TFile &headers = Files[HeaderFile];
  TUndoableWrites writes;
  for (const TEntry &entry : entries) {
    if (!writes.SetBits(headers, entry.Offset + offsetof(JAMHEADER, Attributes), JamDeletedBit)) return false;
  }

  JAMBASE base{};
  if (!headers.ReadAt(0, base)) return false;
  base.ActiveMessages = SaturatingAdd(base.ActiveMessages, -std::ssize(entries));
  if (!headers.WriteAt(0, BytesOf(base))) return false;
  writes.Keep();
  return true;
}
