/*
 * Keeps a message base as a directory with one file for each message, whose number comes from the
 * file's name. Messages is the way to the cached listing (Table, Names and Mark), and reads the
 * directory again unless its stamp equals Listed. CreateMessage, Delete and SetHWM work under one
 * lock, set on the path of 1.msg. The first two then bring Table and Names up to date themselves
 * and call NoteOwnChange, so that the change doesn't cost a new listing. Text passes through
 * Encode on its way out; Read takes the file apart again with Decode and the kludges.
 */
#include "mailstore/fidosdm.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "mailstore/file_set.h"
#include "mailstore/kludges.h"
#include "vesk_api/support/change_watch.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// Copied to and from files as raw bytes, so field order and packing are the format: 164 bytes of
// text fields, six words, 8 filler bytes and three words make 190. The zero defaults are what a
// short read leaves in place.
struct [[gnu::packed]] MSGHDR {
  TFixedText<36> FromUserName;
  TFixedText<36> ToUserName;
  TFixedText<72> Subject;
  TFixedText<20> DateTime;
  uint16_t TimesRead = 0;
  uint16_t DestNode = 0;
  uint16_t OrigNode = 0;
  uint16_t Cost = 0;
  uint16_t OrigNet = 0;
  uint16_t DestNet = 0;
  uint8_t Fill[8] = {};
  uint16_t ReplyTo = 0;
  uint16_t Attribute = 0;
  uint16_t NextReply = 0;
};
static_assert(sizeof(MSGHDR) == 190);

constexpr int FirstYear = 1990;
// SetHWM saturates, so a stored 65535 may stand for any mark from there on, and GetHWM can't use
// it.
constexpr uint16_t MarkTooLarge = 0xFFFF;
constexpr std::string_view MarkSender = "MailStore";
constexpr std::string_view MarkSubject = "Re: Whatsa high water mark?";
constexpr std::string_view MarkText = "\r\nThis message is used to store the high water mark\r\n";

// 0 for a name that is no message's.
uint32_t NumberOf(std::string_view name) {
  if (!name.ends_with(".msg") && !name.ends_with(".MSG")) return 0;
  return ParseNumber(WithoutExtension(name)).value_or(0);
}

// What a short file lacks is zero.
std::optional<MSGHDR> HeaderOf(const TFile &file) {
  MSGHDR stored;
  if (!file.ReadSome(0, &stored, sizeof stored)) return std::nullopt;
  return stored;
}

std::optional<MSGHDR> HeaderAt(std::string_view path) {
  TFile file;
  return file.Open(path, FileMode::Read) ? HeaderOf(file) : std::nullopt;
}

bool IsMark(uint32_t number, const MSGHDR &stored) {
  // All three must match. A 1.msg with another sender or subject is handled as an ordinary
  // message.
  return number == FIDOSDM::MarkNumber && stored.FromUserName == MarkSender && stored.Subject == MarkSubject;
}

void StoreFlagsAndLinks(const TMessageHeader &header, MSGHDR &stored) {
  // The stored word goes in as the base, so bits outside the table survive: 0x0022, with Private
  // now the one flag set, becomes 0x0021.
  stored.Attribute = FlagsToBits(header, FidoFlagBits, stored.Attribute);
  stored.ReplyTo = header.ReplyTo;
  stored.NextReply = header.NextReply;
}

std::string Encode(const TMessageHeader &header, const TEnds &ends, std::string_view text) {
  MSGHDR stored;
  stored.FromUserName = header.From.View();
  stored.ToUserName = header.To.View();
  stored.Subject = header.Subject;
  stored.DateTime = header.Written.FidoText();
  stored.OrigNet = ends.From.Net;
  stored.OrigNode = ends.From.Node;
  stored.DestNet = ends.To.Net;
  stored.DestNode = ends.To.Node;
  StoreFlagsAndLinks(header, stored);
  // The text starts right behind the 190 bytes, and the NUL ends it for Read.
  return std::string(BytesOf(stored)).append(text).append(1, '\0');
}

void Decode(const MSGHDR &stored, TMessageHeader &header) {
  header.From = stored.FromUserName.View();
  header.To = stored.ToUserName.View();
  header.Subject = stored.Subject;
  header.Written = MDATE::FromFidoText(stored.DateTime, FirstYear);
  // The record has no arrival time, so the time of reading stands in for it.
  header.Arrived = MDATE::Now();
  header.FromAddress = Format("%u/%u", stored.OrigNet, stored.OrigNode);
  header.ToAddress = Format("%u/%u", stored.DestNet, stored.DestNode);
  header.ReplyTo = stored.ReplyTo;
  header.NextReply = stored.NextReply;
  BitsToFlags(stored.Attribute, FidoFlagBits, header);
}

// The system stamps files in ticks, so a second change within the tick would leave the time as it is.
bool ChangedThisTick(const TFileInfo &directory) {
  constexpr double LongestTick = 0.02;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto nanoseconds = static_cast<double>(now.tv_nsec - directory.ModifiedNanoseconds);
  // The seconds and nanoseconds are subtracted apart: a clock at 10.005 and a stamp of 9.995 give
  // 1 - 0.99 = 0.01, which is within the tick. The absolute value also catches a stamp slightly
  // ahead of the clock.
  return std::abs(difftime(now.tv_sec, directory.Modified) + nanoseconds / 1e9) < LongestTick;
}

}  // namespace

FIDOSDM::FIDOSDM(std::string_view directory) : FIDOSDM() { Open(directory); }

bool FIDOSDM::Open(std::string_view directory) {
  Close();
  Directory = JoinPath(AdjustPath(directory), "");
  // Directory stays set when this is false, and Add refuses only an empty one.
  return !Directory.empty() && IsDirectory(Directory);
}

void FIDOSDM::Close() {
  Current = 0;
  Directory.clear();
  Table.clear();
  Names.clear();
  Listed.reset();
}

// A directory that is not there yet is an empty base.
bool FIDOSDM::Readable() { return access(Directory.c_str(), R_OK | X_OK) == 0 || errno == ENOENT; }

const FIDOSDM::TTable &FIDOSDM::Messages() {
  if (Directory.empty()) return Table;
  const auto state = FileInfo(Directory);
  // The test of Listed itself matters: for a missing directory both sides would be empty, compare
  // equal, and keep an outdated Table.
  if (Listed && state == Listed) return Table;
  // The state was taken before the listing. A file that comes while List runs gives the directory
  // a later time than Listed, so the next call lists again.
  Listed = state && !ChangedThisTick(*state) ? state : std::nullopt;
  List();
  return Table;
}

void FIDOSDM::List() {
  Names.clear();
  for (std::string &name : ListDirectory(Directory)) {
    if (const uint32_t number = NumberOf(name)) Names.emplace(number, std::move(name));
  }
  Table.clear();
  for (const auto &[number, name] : Names) {
    // Names runs in ascending order, so equal numbers are neighbours and a look at the last row is
    // enough: 7.msg and 7.MSG give one row.
    if (Table.empty() || Table.back().Number != number) Table.push_back({number, 0});
  }
  // Another program's 1.msg gives 0, which has no effect on the maximum in CreateMessage.
  Mark = StoredMark().value_or(0);
}

// Without an exact time, each change of a run would have to list the directory again.
void FIDOSDM::NoteOwnChange() {
  TFile directory;
  const bool stamped = directory.Open(Directory, FileMode::Read) && TouchExactly(directory);
  Listed = stamped ? FileInfo(directory.Descriptor()) : std::nullopt;
}

std::string FIDOSDM::PathOf(uint32_t number) const { return Format("%s%u.msg", Directory, number); }

// Closed when no file of that number opens.
TFile FIDOSDM::OpenMessage(uint32_t number, FileMode mode) {
  Messages();
  TFile file;
  const auto [first, last] = Names.equal_range(number);
  // Goes on to the next spelling of the name when one doesn't open.
  for (auto name = first; name != last && !file.Open(Directory + name->second, mode);) ++name;
  return file;
}

bool FIDOSDM::Add(const TTextLines &lines) {
  if (Directory.empty()) return false;
  const TEnds ends = TEnds::Parse(FromAddress, ToAddress);
  std::string text;
  // The header has room for net and node alone, so zones and points must go into the text, ahead
  // of the message's own lines.
  JoinLines(MissingAddressKludges(ends, lines), "\r", text);
  JoinLines(lines, "\r", text);
  return CreateMessage(Encode(*this, ends, text));
}

// The file gets its name only when it is whole. Its number lies above the mark too, or it would never be scanned out.
bool FIDOSDM::CreateMessage(std::string_view bytes) {
  const TFileLock lock(PathOf(MarkNumber), TFileLock::Wait::Limited);
  if (!lock) return false;
  const uint32_t highest = Highest();
  // Messages up to 7 and a mark of 12 give 13. MarkNumber in the maximum keeps the result at 2 or
  // above in an empty base.
  const uint32_t expected = std::max({highest, Mark, MarkNumber}) + 1;
  // Ends when the number wraps to 0 after the largest 32-bit value.
  for (uint32_t number = expected; number != 0; number++) {
    const std::string path = PathOf(number);
    TScratchFile file(path);
    file.Write(bytes);
    if (file.CommitAsNew()) {
      Table.push_back({number, 0});
      Names.emplace(number, FileNameOf(path));
      // If the expected number was taken, a file has appeared that Names doesn't know. Stamping
      // the directory now would hide it, so Listed is left alone and the changed directory gets
      // listed again.
      if (number == expected) NoteOwnChange();
      return true;
    }
    // Where the name exists, even as a dangling link, the number is taken and the next one is
    // tried. Where it doesn't, the commit failed for another reason, and further numbers wouldn't
    // help.
    if (!FileInfo(path, Links::DontFollow)) return false;
  }
  return false;
}

bool FIDOSDM::ReadHeader(uint32_t number) {
  New();
  const auto stored = HeaderOf(OpenMessage(number, FileMode::Read));
  if (!stored) return false;
  Id = number;
  Decode(*stored, *this);
  return true;
}

bool FIDOSDM::Read(uint32_t number, TTextLines &lines, int width) {
  New();
  lines.Clear();
  const auto bytes = OpenMessage(number, FileMode::Read).ReadBytes();
  if (!bytes) return false;

  const auto stored = RecordFrom<MSGHDR>(*bytes);
  // The minimum keeps substr within the bytes, as it throws for a start beyond the end: a file of
  // 100 bytes has an empty text.
  std::string_view text = std::string_view(*bytes).substr(std::min(sizeof stored, bytes->size()));
  text = text.substr(0, text.find('\0'));
  Id = number;
  Decode(stored, *this);
  // Decode has to come first, since the addresses parsed here are the net/node pairs that it sets;
  // the kludges add to them.
  ApplyKludges(text, TEnds::Parse(FromAddress, ToAddress), *this);
  SplitText(text, lines, width);
  return true;
}

bool FIDOSDM::WriteHeader(uint32_t number) {
  TFile file = OpenMessage(number, FileMode::Update);
  auto stored = HeaderOf(file);
  if (!stored || IsMark(number, *stored)) return false;
  // Only flags and links are taken from this object; names, subject, date and addresses stay as
  // the file has them. Writing in place leaves the directory's time alone, so the listing stays
  // valid.
  StoreFlagsAndLinks(*this, *stored);
  return file.WriteAt(0, BytesOf(*stored)) && file.Close();
}

bool FIDOSDM::Delete(uint32_t number) {
  if (!Find(number)) return false;
  const TFileLock lock(PathOf(MarkNumber), TFileLock::Wait::Limited);
  // The first Find spares the lock for a number that isn't there. This one counts, since another
  // process may have deleted the message during the wait.
  if (!lock || !Find(number)) return false;
  if (number == MarkNumber && HasMarkMessage()) return false;

  const auto [first, last] = Names.equal_range(number);
  // Each spelling of the name has to go, or the next listing would bring the message back. After a
  // failure the tables are left as they were.
  if (!std::all_of(first, last, [&](const auto &name) { return RemoveFile(Directory + name.second); })) return false;
  Names.erase(first, last);
  Table.erase(FirstFrom(Table, number));
  NoteOwnChange();
  return true;
}

bool FIDOSDM::HasMarkMessage() const { return IsMark(MarkNumber, HeaderAt(PathOf(MarkNumber)).value_or(MSGHDR{})); }

// Other programs write a 1.msg of their own, and some keep their mark in another field of it: that mark is theirs.
std::optional<uint16_t> FIDOSDM::StoredMark() const {
  const auto stored = HeaderAt(PathOf(MarkNumber));
  if (!stored) return MarkNumber;
  return IsMark(MarkNumber, *stored) ? std::optional(stored->NextReply) : std::nullopt;
}

bool FIDOSDM::GetHWM(uint32_t &mark) {
  // Asks the file and not Mark, which is only as new as the last listing.
  const auto stored = Directory.empty() ? MarkNumber : StoredMark();
  if (!stored || *stored == MarkTooLarge) return TMailStore::GetHWM(mark);
  mark = *stored;
  return true;
}

void FIDOSDM::SetHWM(uint32_t mark) {
  if (Directory.empty()) return;
  TMessageHeader header;
  header.From = MarkSender;
  header.To = "Nobody in particular";
  header.Subject = MarkSubject;
  header.Written = MDATE::Now();
  header.Private = header.Received = header.Sent = true;
  header.NextReply = Saturate<uint16_t>(mark);

  const TFileLock lock(PathOf(MarkNumber), TFileLock::Wait::Limited);
  // StoredMark has a value for a mark message and for a missing 1.msg, but none for another
  // program's. Asking under the lock keeps the answer true against others that take it.
  if (lock && StoredMark()) (void)ReplaceFile(PathOf(MarkNumber), Encode(header, {}, MarkText));
}
