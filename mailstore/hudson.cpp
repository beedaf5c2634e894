/*
 * Keeps the messages of one board in five files that all boards share. A message has the same
 * position in the index, the headers and the receivers' index, so an offset in one gives the place
 * in the others; its text lies in fixed-size blocks that the header points to. LoadHeader fills
 * Loaded, from which LoadText and ReadText work. New messages are encoded by Gather and get their
 * numbers and places in AppendGathered. Packing copies the live messages with numbers from 1, and
 * NewNumbers keeps the way from old to new.
 */
#include "mailstore/hudson.h"

#include "mailstore/kludges.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// These index Files, Gathered and the packed files, so they must follow the order of the paths in
// Open. The index comes first because TFileSet locks and stamps its first file.
enum { IndexFile, HeaderFile, TextFile, ToIndexFile, InfoFile };

constexpr int Century = 100;
constexpr uint16_t DeletedBit = 0x0001;  // of the message attributes, for other programs; the index is what counts
constexpr int FirstYear = 1990;

// Local takes two bits: both are written, and a header with just one of them reads as not local.
constexpr TFlagBit HudsonFlagBits[] = {
    {&TMessageFlags::Private, 0x0008},  {&TMessageFlags::Received, 0x0010},    {&TMessageFlags::Local, 0x0060},
    {&TMessageFlags::KillSent, 0x0100}, {&TMessageFlags::Sent, 0x0200},        {&TMessageFlags::FileAttach, 0x0400},
    {&TMessageFlags::Crash, 0x0800},    {&TMessageFlags::FileRequest, 0x1000},
};

bool IsBoard(unsigned board) { return board >= 1 && board <= HudsonBoards; }

void Count(HMSGINFO &info, uint8_t board, int change) {
  info.Total = SaturatingAdd(info.Total, change);
  // An entry whose board is out of range still counts in the total, but has no counter of its own.
  if (IsBoard(board)) info.OnBoard[board - 1] = SaturatingAdd(info.OnBoard[board - 1], change);
}

void CountNew(HMSGINFO &info, HMSGIDX entry) {
  Count(info, entry.Board, 1);
  // Expects entries in ascending order of number, as the last one simply becomes the highest. A
  // Lowest of 0 means that none was counted yet.
  info.Highest = entry.Number;
  if (info.Lowest == 0) info.Lowest = entry.Number;
}

// Leaves the board and block count to Gather, and the number and first block to AppendGathered,
// which knows where the files end.
HMSGHDR Encode(const TMessageHeader &header, const TEnds &ends) {
  const MDATE &date = header.Written;
  HMSGHDR stored;
  stored.ReplyTo = header.ReplyTo;
  stored.NextReply = header.NextReply;
  stored.DestZone = ends.To.Zone;
  stored.DestNet = ends.To.Net;
  stored.DestNode = ends.To.Node;
  stored.OrigZone = ends.From.Zone;
  stored.OrigNet = ends.From.Net;
  stored.OrigNode = ends.From.Node;
  stored.Attributes = FlagsToBits(header, HudsonFlagBits);
  stored.Time = TPascalText<5>(Format("%02d:%02d", date.Hour, date.Minute));
  // Month first: 5 March 2024 is stored as 03-05-24.
  stored.Date = TPascalText<8>(Format("%02d-%02d-%02d", date.Month, date.Day, date.Year % Century));
  stored.To = HMSGTOIDX(header.To);
  stored.From = TPascalText<35>(header.From);
  stored.Subject = TPascalText<72>(header.Subject);
  return stored;
}

MDATE DateOf(const HMSGHDR &stored) {
  // Each call takes one word off the front of the view, so the calls below must keep the order of
  // the stored text.
  const auto take = [](std::string_view &text) { return static_cast<uint8_t>(LeadingNumber(TakeWord(text, "-:"))); };
  std::string_view date = stored.Date.View();
  std::string_view time = stored.Time.View();
  MDATE posted;
  posted.Month = take(date);
  if (posted.Month < 1 || posted.Month > 12) posted.Month = 1;
  posted.Day = take(date);
  // Two digits are placed in the hundred years from 1990: 95 gives (95 + 10) % 100 = 5 and so
  // 1995, 24 gives 34 and so 2024, and 89 gives 2089.
  posted.Year = FirstYear + (take(date) + Century - FirstYear % Century) % Century;
  posted.Hour = take(time);
  posted.Minute = take(time);
  return posted;
}

TEnds EndsOf(const HMSGHDR &stored) {
  // The header has no field for points, so they are 0 until a kludge supplies them.
  return {{stored.OrigZone, stored.OrigNet, stored.OrigNode, 0}, {stored.DestZone, stored.DestNet, stored.DestNode, 0}};
}

}  // namespace

HUDSON::HUDSON(std::string_view directory, unsigned board) : HUDSON() { (void)Open(directory, board); }

bool HUDSON::Open(std::string_view directory, unsigned board) {
  Close();
  if (!IsBoard(board)) return false;
  Board = board;
  const auto path = [&](std::string_view name) { return JoinPath(AdjustPath(directory), name); };
  return OpenFiles(
      {path("msgidx.bbs"), path("msghdr.bbs"), path("msgtxt.bbs"), path("msgtoidx.bbs"), path("msginfo.bbs")});
}

// What a short file lacks is zero.
std::optional<HMSGINFO> HUDSON::ReadInfo() {
  const auto bytes = Files[InfoFile].ReadBytes(0, sizeof(HMSGINFO));
  return bytes ? std::optional(RecordFrom<HMSGINFO>(*bytes)) : std::nullopt;
}

// Headers beyond the end of a short or lost index stand for their messages, with the number and board that they hold.
// A stop between writing a message's header and its index entry leaves one: its text was written before it.
std::optional<std::vector<HMSGIDX>> HUDSON::LostEntries(uint64_t indexed) {
  const uint64_t stored = Files[HeaderFile].Size() / sizeof(HMSGHDR);
  std::vector<HMSGIDX> entries;
  TBlockReader headers(Files[HeaderFile]);
  for (uint64_t position = indexed; position < stored; position++) {
    const auto header = headers.Read<HMSGHDR>(position * sizeof(HMSGHDR));
    // The position lies within the file, so a missing record means a failed read. The whole
    // listing then fails instead of leaving messages out unnoticed.
    if (!header) return std::nullopt;
    const bool deleted = (header->Attributes & DeletedBit) || header->Number == 0;
    // A deleted header gets an entry as well, since leaving it out would shift the positions of
    // those behind it.
    entries.push_back({deleted ? HudsonDeleted : header->Number, header->Board});
  }
  return entries;
}

// Writes the entries that LostEntries finds, so that what follows the index can go at its end.
bool HUDSON::RestoreLostEntries() {
  const uint64_t indexed = Files[IndexFile].Size() / sizeof(HMSGIDX);
  const auto lost = LostEntries(indexed);
  if (!lost) return false;
  std::string entries;
  for (const HMSGIDX entry : *lost) entries += BytesOf(entry);
  return entries.empty() || Files[IndexFile].WriteAt(indexed * sizeof(HMSGIDX), entries);
}

// The entries that have a header, and those that a short index lacks.
std::optional<std::vector<HMSGIDX>> HUDSON::ReadIndex() {
  // With 8 entries and 10 headers, 8 are read and LostEntries adds 2. With 10 entries and 8
  // headers, the last 2 entries are dropped.
  const uint64_t count =
      std::min(Files[IndexFile].Size() / sizeof(HMSGIDX), Files[HeaderFile].Size() / sizeof(HMSGHDR));
  std::vector<HMSGIDX> index(count);
  if (!Files[IndexFile].ReadAt(0, index.data(), count * sizeof(HMSGIDX))) return std::nullopt;
  const auto lost = LostEntries(count);
  if (!lost) return std::nullopt;
  index.insert(index.end(), lost->begin(), lost->end());
  return index;
}

bool HUDSON::ListMessages(TEntries &entries) {
  const auto index = ReadIndex();
  if (!index) return false;
  uint32_t offset = 0;
  for (const HMSGIDX entry : *index) {
    if (entry.Board == Board && entry.Number != HudsonDeleted) entries.push_back({entry.Number, offset});
    // Advances for skipped entries too, because other boards' messages and deleted ones hold their
    // places in the header file.
    offset += sizeof(HMSGHDR);
  }
  return true;
}

// Reading

bool HUDSON::LoadHeader(TEntry entry) {
  if (!Files[HeaderFile].ReadAt(entry.Offset, Loaded)) return false;
  From = Loaded.From.View();
  To = Loaded.To.View();
  Subject = Loaded.Subject.View();
  ReplyTo = Loaded.ReplyTo;
  NextReply = Loaded.NextReply;
  // The format has one date, which serves for both.
  Written = Arrived = DateOf(Loaded);
  BitsToFlags(Loaded.Attributes, HudsonFlagBits, *this);

  // The address kludges come first. The block's last line may go on in the next one, and so does not count.
  const std::string start = ReadText(std::min<uint16_t>(Loaded.Blocks, 1)).value_or("");
  // Without a CR, rfind gives npos, and adding 1 makes it 0: no line counts.
  ApplyKludges(std::string_view(start).substr(0, start.rfind('\r') + 1), EndsOf(Loaded), *this);
  return true;
}

// Works on Loaded and not on its entry, so LoadHeader must have run for the same message. The
// kludges are applied again because now those beyond the first block can be seen.
bool HUDSON::LoadText(TEntry /*entry*/, TTextLines &lines, int width) {
  const auto text = ReadText(Loaded.Blocks);
  if (!text) return false;
  ApplyKludges(*text, EndsOf(Loaded), *this);
  SplitText(*text, lines, width);
  return true;
}

// The loaded message's first blocks, as far as the file has them.
std::optional<std::string> HUDSON::ReadText(uint16_t blocks) {
  const auto bytes = Files[TextFile].ReadBytes(Loaded.FirstBlock * sizeof(HMSGTXT), blocks * sizeof(HMSGTXT));
  if (!bytes) return std::nullopt;
  std::string text;
  for (size_t start = 0; start < bytes->size(); start += sizeof(HMSGTXT)) {
    const std::string_view block = std::string_view(*bytes).substr(start, sizeof(HMSGTXT));
    // The first byte of a block counts the text bytes behind it. Where the file ends inside a
    // block, substr gives what is there.
    text += block.substr(1, static_cast<uint8_t>(block.front()));
  }
  return text;
}

// Changing

void HUDSON::Gather(const TTextLines &lines) {
  const TEnds ends = TEnds::Parse(FromAddress, ToAddress);
  std::string text;
  JoinLines(MissingAddressKludges(ends, lines), "\r\n", text);
  JoinLines(lines, "\r\n", text);

  HMSGHDR stored = Encode(*this, ends);
  stored.Board = Board;
  for (std::string_view rest = text; !rest.empty(); stored.Blocks++) {
    // The block takes as much of the rest as it holds, and its own size says how far to move on.
    const HMSGTXT block(rest);
    Gathered[TextFile] += BytesOf(block);
    rest.remove_prefix(block.View().size());
  }
  Gathered[HeaderFile] += BytesOf(stored);
  Gathered[IndexFile] += BytesOf(HMSGIDX{0, Board});
}

bool HUDSON::AppendGathered(const TFound & /*found*/, TEntries &added) {
  const auto before = ReadInfo();
  // Restoring comes before the position is taken from the index's size; otherwise the new entries
  // would land in the places of the lost ones.
  if (!before || !RestoreLostEntries()) return false;
  const uint64_t position = Files[IndexFile].Size() / sizeof(HMSGIDX);
  const uint64_t headerEnd = position * sizeof(HMSGHDR);
  // Rounded up, so that an incomplete block at the end is passed over: ten blocks and some odd
  // bytes make 11 the first free one.
  const uint64_t firstBlock = (Files[TextFile].Size() + sizeof(HMSGTXT) - 1) / sizeof(HMSGTXT);

  // A lost msginfo.bbs must not start the numbers again.
  HMSGINFO info = *before;
  // An info record of zeros behind a last header numbered 120 makes the next number 121.
  if (HMSGHDR last;
      position > 0 && Files[HeaderFile].ReadAt(headerEnd - sizeof last, last) && last.Number > info.Highest) {
    info.Highest = last.Number;
  }

  std::string index;
  std::string toIndex;
  uint64_t block = firstBlock;
  for (size_t offset = 0; offset < Gathered[HeaderFile].size(); offset += sizeof(HMSGHDR)) {
    // The number must stay below the value that marks deletion, and the first block must fit its
    // 16-bit field. No file has been written to yet, so there is nothing to take back.
    if (info.Highest + 1 >= HudsonDeleted || block > UINT16_MAX) return false;
    const HMSGIDX entry{static_cast<uint16_t>(info.Highest + 1), Board};
    EditGathered<HMSGHDR>(HeaderFile, offset, [&](HMSGHDR &header) {
      header.Number = entry.Number;
      header.FirstBlock = block;
      block += header.Blocks;
      toIndex += BytesOf(header.To);
    });
    index += BytesOf(entry);
    CountNew(info, entry);
    added.push_back({entry.Number, static_cast<uint32_t>(headerEnd + offset)});
  }
  // These differ when a text has more blocks than its header can count.
  if ((block - firstBlock) * sizeof(HMSGTXT) != Gathered[TextFile].size()) return false;

  TUndoableWrites writes;
  // A text goes in before the header that points to it, and the index entry comes last. When one
  // write fails, the rest are skipped and the destructor of `writes` takes back the ones already
  // made.
  const bool written = writes.Append(Files[TextFile], firstBlock * sizeof(HMSGTXT), Gathered[TextFile]) &&
                       writes.Append(Files[HeaderFile], headerEnd, Gathered[HeaderFile]) &&
                       writes.Append(Files[ToIndexFile], position * sizeof(HMSGTOIDX), toIndex) &&
                       writes.Change(Files[InfoFile], 0, *before, info) &&
                       writes.Append(Files[IndexFile], position * sizeof(HMSGIDX), index);
  if (written) writes.Keep();
  return written;
}

bool HUDSON::StoreHeader(TEntry entry) {
  HMSGHDR stored;
  if (!Files[HeaderFile].ReadAt(entry.Offset, stored)) return false;
  // Starts from the word in the file, so DeletedBit and other bits outside the table survive.
  // Nothing else in the record changes, reply links included.
  stored.Attributes = FlagsToBits(*this, HudsonFlagBits, stored.Attributes);
  return Files[HeaderFile].WriteAt(entry.Offset, BytesOf(stored));
}

bool HUDSON::Remove(const TEntries &entries) {
  const auto before = ReadInfo();
  // An entry may have been listed from its header alone; the index must have a place for it before
  // it can be marked there.
  if (!before || !RestoreLostEntries()) return false;
  HMSGINFO info = *before;
  TUndoableWrites writes;
  for (const TEntry &entry : entries) {
    // From the header's offset to its position, and from there to the index: the third header has
    // position 2, and so the third entry.
    const uint64_t offset = entry.Offset / sizeof(HMSGHDR) * sizeof(HMSGIDX);
    // Writes the number alone and leaves the entry's board. Returning early undoes the entries
    // already marked.
    if (!writes.Change<uint16_t>(Files[IndexFile], offset, entry.Number, HudsonDeleted) ||
        !writes.SetBits(Files[HeaderFile], entry.Offset + offsetof(HMSGHDR, Attributes), DeletedBit)) {
      return false;
    }
    // Only the counts go down. Highest stays, so that the number of a removed message isn't given
    // out again.
    Count(info, Board, -1);
  }
  if (!writes.Change(Files[InfoFile], 0, *before, info)) return false;
  writes.Keep();
  // The index has kept its size, and the writes have left it with a coarse time.
  Files.Touch();
  return true;
}

// Packing

// The positions of the messages that stay.
std::vector<size_t> HUDSON::NumberAnew(const std::vector<HMSGIDX> &index) {
  std::vector<size_t> live;
  NewNumbers.emplace();
  for (size_t position = 0; position < index.size(); position++) {
    const uint16_t number = index[position].Number;
    if (number == HudsonDeleted) continue;
    live.push_back(position);
    // Old numbers 3, 7 and 9 become 1, 2 and 3, counted over all boards. If an old number occurs
    // twice, the first message's new number is kept for it.
    NewNumbers->try_emplace(number, live.size());
  }
  return live;
}

void HUDSON::PlanPack() {
  const auto lock = LockFiles();
  // Lets Renumbered answer before the pack. CopyLiveMessages plans again from the index that it
  // really copies, as messages may come or go in between.
  if (const auto index = lock ? ReadIndex() : std::nullopt) NumberAnew(*index);
}

bool HUDSON::Pack() {
  if (TIndexedStore::Pack()) return true;
  // The files have kept their old numbers, so Renumbered must give numbers back unchanged.
  NewNumbers.reset();
  return false;
}

uint32_t HUDSON::Renumbered(uint32_t oldNumber) const {
  if (!NewNumbers) return oldNumber;
  const auto above = NewNumbers->upper_bound(oldNumber);
  // Gives the new number of the nearest kept message at or below the old one. With 3, 7 and 9
  // kept, 8 gives 2, the number that 7 now has, and 2 gives 0.
  return above == NewNumbers->begin() ? 0 : std::prev(above)->second;
}

// A link to a message that is gone becomes none.
uint16_t HUDSON::RenumberedLink(uint16_t oldNumber) const {
  // Needs an exact match, where Renumbered would settle for the message below. NewNumbers must be
  // set, which NumberAnew does before the copying starts.
  return oldNumber != 0 && NewNumbers->contains(oldNumber) ? Renumbered(oldNumber) : 0;
}

bool HUDSON::CopyLiveMessages(TNewFiles &packed) {
  const auto index = ReadIndex();
  if (!index) return false;
  const std::vector<size_t> live = NumberAnew(*index);
  if (live.size() >= HudsonDeleted) return false;

  // Starts from zero, so the counts and limits are built anew from what is copied.
  HMSGINFO info;
  TBlockReader headers(Files[HeaderFile]);
  TBlockReader receivers(Files[ToIndexFile]);
  TBlockReader texts(Files[TextFile]);
  for (const size_t position : live) {
    auto header = headers.Read<HMSGHDR>(position * sizeof(HMSGHDR));
    const uint64_t firstBlock = packed[TextFile].Size() / sizeof(HMSGTXT);
    if (!header || firstBlock > UINT16_MAX) return false;
    // The view lasts until the next call on `texts`. Headers and receivers have readers of their
    // own, so reading them leaves it valid.
    const std::string_view text = texts.Bytes(header->FirstBlock * sizeof(HMSGTXT), header->Blocks * sizeof(HMSGTXT));
    const HMSGIDX entry{static_cast<uint16_t>(info.Highest + 1), (*index)[position].Board};

    header->Number = entry.Number;
    header->ReplyTo = RenumberedLink(header->ReplyTo);
    header->NextReply = RenumberedLink(header->NextReply);
    header->FirstBlock = firstBlock;
    // Counts the blocks that were found, not those that the header claims: with 4 claimed and two
    // and a half in the file, it becomes 3, and zeros fill the last. The packed text thus stays a
    // whole number of blocks, on which `firstBlock` relies.
    header->Blocks = (text.size() + sizeof(HMSGTXT) - 1) / sizeof(HMSGTXT);
    packed[TextFile].Write(text);
    packed[TextFile].Write(std::string(header->Blocks * sizeof(HMSGTXT) - text.size(), '\0'));
    packed[HeaderFile].Write(BytesOf(*header));
    // If the receivers' index is too short, the name in the header takes its place.
    packed[ToIndexFile].Write(BytesOf(receivers.Read<HMSGTOIDX>(position * sizeof(HMSGTOIDX)).value_or(header->To)));
    packed[IndexFile].Write(BytesOf(entry));
    CountNew(info, entry);
  }
  packed[InfoFile].Write(BytesOf(info));
  // These two readers treat a failed read like the end of the file, so it shows only here. A
  // header that can't be read has already ended the copying.
  return texts.Good() && receivers.Good();
}
