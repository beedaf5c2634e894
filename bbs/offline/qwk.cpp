#include "bbs/offline/qwk.h"

#include <algorithm>
#include <bit>

#include "bbs/messages/privacy.h"
#include "common/version.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

// A field that is filled with blanks and has no terminator.
template <size_t Width>
struct [[gnu::packed]] TQwkField {
  char Bytes[Width];

  TQwkField() { *this = ""; }
  TQwkField &operator=(std::string_view text) {
    std::ranges::fill(Bytes, ' ');
    text.copy(Bytes, Width);
    return *this;
  }
  std::string_view View() const { return TQWK::StripSpaces({Bytes, strnlen(Bytes, Width)}); }
};

struct [[gnu::packed]] QWKHEADER {
  char Status = ' ';
  TQwkField<7> Number;  // the message's number in the base; in a reply, the conference
  TQwkField<8> Date;    // MM-DD-YY
  TQwkField<5> Time;    // HH:MM
  TQwkField<25> To;
  TQwkField<25> From;
  TQwkField<25> Subject;
  TQwkField<12> Password;
  TQwkField<8> Reference;  // in a reply, the number of the message answered
  TQwkField<6> Blocks;     // with this one
  uint8_t Active = 0xE1;
  uint16_t Conference = 0;
  TQwkField<3> Unused;
};
static_assert(sizeof(QWKHEADER) == 128);

namespace {

struct [[gnu::packed]] QWKINDEX {
  uint32_t Block;  // from 1, in Microsoft Binary Format
  uint8_t Unused = 0;
};
static_assert(sizeof(QWKINDEX) == 5);

constexpr size_t BlockSize = sizeof(QWKHEADER);
constexpr size_t LongestName = 24;
constexpr size_t LongestReplyLine = 131;
constexpr int FirstReplyYear = 96;
constexpr char PrivateUnread = '+';
constexpr char PrivateReceived = '*';
constexpr char LineEnd[] = "\xE3";
constexpr std::string_view Padding{" \0\x1A", 3};
constexpr std::string_view ControlName = "VeskQWK";
constexpr std::string_view Notice = "Produced by ZuzoVAD, the bulletin-board system and FidoNet mailer on Linux";
static_assert(Notice.size() == 74);

std::string InBlocks(std::string bytes) {
  bytes.resize((bytes.size() + BlockSize - 1) / BlockSize * BlockSize, ' ');
  return bytes;
}

// Readers take the first three lines by their places, in this order.
std::string DoorId() {
  return Format("DOOR = %s\nVERSION = %s\nSYSTEM = %s\nCONTROLNAME = %s\nCONTROLTYPE = ADD\nCONTROLTYPE = DROP\n",
                SystemProductName, SystemVersion, SystemProductName, ControlName);
}

TTextLines ReplyLines(std::string_view text) {
  const size_t lastBlock = text.size() - std::min(text.size(), BlockSize);
  text = text.substr(0, lastBlock + TrimRight(text.substr(lastBlock), Padding).size());

  TTextLines lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r' || c == LineEnd[0]) {
      lines.Add(std::exchange(line, {}));
    } else if (c != '\n') {
      line += c;
    }
    if (line.size() < LongestReplyLine) continue;
    const size_t blank = line.rfind(' ');
    const size_t length = blank == line.npos || blank == 0 ? line.size() : blank + 1;
    lines.Add(line.substr(0, length));
    line.erase(0, length);
  }
  if (!line.empty()) lines.Add(line);
  return lines;
}

MDATE WrittenDate(const QWKHEADER &header) {
  const auto take = [](std::string_view &rest) { return static_cast<uint8_t>(LeadingNumber(TakeWord(rest, "-/:"))); };
  std::string_view date = header.Date.View(), time = header.Time.View();
  MDATE written;
  written.Month = take(date);
  written.Day = take(date);
  const int year = take(date);
  written.Year = year + (year < FirstReplyYear ? 2000 : 1900);
  written.Hour = take(time);
  written.Minute = take(time);
  return written;
}

}  // namespace

uint32_t TQWK::IEEToMSBIN(float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  const uint32_t sign = bits >> 31, exponent = (bits >> 23) & 0xFF, mantissa = bits & 0x7FFFFF;
  return (exponent + 2) << 24 | sign << 23 | mantissa;
}

std::string_view TQWK::StripSpaces(std::string_view field) {
  return field.substr(0, std::max<size_t>(TrimRight(field, " ").size(), 1));
}

std::vector<std::string> TQWK::KeysByPlace() {
  std::vector<std::string> keys;
  for (bool more = Areas.First(); more; more = Areas.Next()) keys.push_back(Areas.Key.Str());
  return keys;
}

std::vector<TOffline::TConference> TQWK::Conferences() { return Given; }

// In the order of the tags, each numbered by its area's place; a tag whose area is gone has none. Worked out once, so
// that the packet, its control file and the record of what was given out agree.
void TQWK::BeginPacket() {
  const std::vector<std::string> places = KeysByPlace();
  Given.clear();
  for (const std::string &key : TaggedKeys()) {
    const auto place = std::ranges::find_if(places, [&](const std::string &area) { return EqualsNoCase(area, key); });
    if (place != places.end()) Given.push_back({static_cast<uint16_t>(place - places.begin() + 1), *place});
  }
  Messages.emplace(WorkPath + "MESSAGES.DAT");
  Messages->Write(InBlocks(std::string(Notice)));
  PersonalIndex.clear();
}

bool TQWK::WriteMessage() {
  const uint64_t block = Messages->Size() / BlockSize + 1;
  const QWKINDEX entry{IEEToMSBIN(static_cast<float>(block))};
  Index += BytesOf(entry);
  if (IsAddressedTo(*this, *Base)) PersonalIndex += BytesOf(entry);

  const std::string text = InBlocks(VisibleText(LineEnd));
  const MDATE &written = Base->Written;
  QWKHEADER header;
  if (Base->Private) header.Status = Base->Received ? PrivateReceived : PrivateUnread;
  header.Number = std::to_string(Base->Id);
  header.Date = Format("%02d-%02d-%02d", written.Month, written.Day, written.Year % 100);
  header.Time = Format("%02d:%02d", written.Hour, written.Minute);
  header.To = Base->To.View().substr(0, LongestName);
  header.From = Base->From.View().substr(0, LongestName);
  header.Subject = Base->Subject.View().substr(0, LongestName);
  header.Blocks = std::to_string(text.size() / BlockSize + 1);
  header.Conference = AreaNumber;
  Messages->Write(BytesOf(header));
  Messages->Write(text);
  return true;
}

bool TQWK::EndArea() { return AppendToFile(Format("%s%03d.NDX", WorkPath, AreaNumber), std::exchange(Index, {})); }

bool TQWK::EndPacket() {
  return Messages->Commit() && AppendToFile(WorkPath + "PERSONAL.NDX", PersonalIndex) &&
         AppendToFile(WorkPath + "CONTROL.DAT", ControlFile()) && AppendToFile(WorkPath + "DOOR.ID", DoorId());
}

std::string TQWK::ControlFile() {
  const MDATE now = MDATE::Now();
  std::string text = Format("%s\n \n \n%s\n00000,%s\n", Cfg->SystemName, Cfg->Sysop, Id);
  text += Format("%02d-%02d-%04d,%02d:%02d:%02d\n", now.Month, now.Day, now.Year, now.Hour, now.Minute, now.Second);
  text += Format("%s\n \n0\n%lu\n%lu\n", ToUpper(User->Name), TotalMessages, Given.size() - 1);
  for (const auto &[number, key] : Given) text += Format("%u\n%s\n", number, key);
  return text + "WELCOME\nNEWS\nGOODBYE\n";
}

void TQWK::Delivered() {
  std::vector<TQwkConferences::TConference> given;
  for (const auto &[number, key] : Given) given.push_back({number, key});
  TQwkConferences record(HomePath);
  if (!record.Record(given)) Log->Write("!Can't write the conferences of %s in %s", User->Name, HomePath);
}

bool TQWK::FetchReply() {
  const std::vector<std::string> names = ReplyFilesNamed(".msg");
  const auto file = ReadSoleReplyFile(names);
  if (!file) return !names.empty();

  Numbering.emplace(HomePath);
  Places = KeysByPlace();
  bool whole = file->size() >= BlockSize;
  std::string_view rest = whole ? std::string_view(*file).substr(BlockSize) : "";
  while (whole && !TrimLeft(rest, Padding).empty()) {
    const auto header = RecordFrom<QWKHEADER>(rest);
    const size_t size = std::max<int64_t>(LeadingNumber(header.Blocks.View()), 1) * BlockSize;
    whole = size <= rest.size();
    if (!whole) break;
    TakeReply(header, rest.substr(BlockSize, size - BlockSize));
    rest.remove_prefix(size);
  }
  if (!whole) Refuse(Format("%s is cut short", names[0]));

  for (const uint16_t number : std::exchange(Unplaced, {})) {
    if (!Numbering->Settle(number)) Log->Write("!Can't write the conferences of %s in %s", User->Name, HomePath);
  }
  for (const TRequest &request : std::exchange(Requests, {})) Obey(request);
  return true;
}

// The areas that the number has stood for in the caller's packets. A reader writes only in the conferences of a
// packet, so a number that none of them had stands for nothing; without a record, it is the area at its place now.
std::vector<std::string> TQWK::KeysOf(int64_t number) const {
  if (number < 1 || number > UINT16_MAX) return {};
  if (!Numbering->Empty()) return Numbering->KeysOf(static_cast<uint16_t>(number));
  if (static_cast<size_t>(number) <= Places.size()) return {Places[number - 1]};
  return {};
}

void TQWK::TakeReply(const QWKHEADER &header, std::string_view text) {
  TMessageHeader reply;
  reply.Private = header.Status == PrivateUnread || header.Status == PrivateReceived;
  reply.From = header.From.View();
  reply.To = header.To.View();
  reply.Subject = header.Subject.View();
  reply.Written = WrittenDate(header);
  TTextLines lines = ReplyLines(text);

  const int64_t number = LeadingNumber(header.Number.View());
  const std::vector<std::string> keys = KeysOf(number);
  if (keys.size() > 1) return RefuseUnplaced(static_cast<uint16_t>(number), keys, reply, lines);
  const std::string key = keys.empty() ? "" : keys.front();
  if (EqualsNoCase(header.To.View(), ControlName) && !key.empty()) {
    Requests.push_back({key, ToUpper(Trim(header.Subject.View()))});
    return;
  }
  if (!ChooseReplyArea(key, header.Number.View(), reply.Subject)) return;
  StoreReply(reply, std::move(lines), WholeAddressee(reply.To, LeadingNumber(header.Reference.View())));
}

// A reader answers the sender of a message, whose name the packet may have cut to fit the field; the message that the
// reply refers to has all of it. Its number, unlike its place, holds when older messages are deleted before the upload.
std::string TQWK::WholeAddressee(std::string_view to, int64_t reference) {
  if (to.size() < LongestName || reference < 1 || reference > UINT32_MAX) return {};
  if (!Base) OpenBase();
  if (!Base || !Base->ReadHeader(static_cast<uint32_t>(reference))) return {};
  const std::string_view from = Base->From;
  return from.size() > to.size() && StartsWithNoCase(from, to) ? std::string(from) : std::string();
}

// The packet that the reply was written in cannot be told. Once the caller has been told, the number stands for the
// area that it stood for last.
void TQWK::RefuseUnplaced(uint16_t number, std::span<const std::string> keys, const TMessageHeader &reply,
                          const TTextLines &text) {
  const auto stored = [&](const std::string &key) { return WasStored(key, reply, text); };
  if (std::ranges::any_of(keys, stored)) {
    StoredBefore++;
    return;
  }
  Unplaced.push_back(number);
  Refuse(
      Format("Forum %u has stood for %s and for %s in your packets, so your reply \"%s\" is not stored. From now "
             "on it stands for %s: upload the reply again if it is for %s, or write it in %s",
             number, keys[1], keys[0], ReplaceControls(reply.Subject, ' '), keys[0], keys[0], keys[1]));
}

void TQWK::Obey(const TRequest &request) {
  const bool add = request.Command == "ADD";
  if (add ? ReadOffered(request.Key) : request.Command == "DROP") return ChangeTag(request.Key, add);
  Refuse(Format("Request \"%s\" for Forum %s is not possible", request.Command, request.Key));
}
