#include "bbs/offline/bluewave.h"

#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/support/format.h"
#include "vesk_api/user.h"

struct [[gnu::packed]] BWUPL {
  TFixedText<36> From;
  TFixedText<36> To;
  TFixedText<72> Subject;
  uint8_t Unused1[8];
  uint16_t Attributes;
  uint16_t Unused2;
  uint32_t Written;  // seconds since 1970
  uint32_t Unused3;
  TFixedText<13> TextFile;
  TFixedText<21> Area;
  uint8_t Unused4[122];
};
static_assert(sizeof(BWUPL) == 320);

namespace {

constexpr size_t ReplyHeaderSize = 256;
constexpr uint16_t ReplyPrivate = 0x0002;

enum AreaFlags : uint16_t { AreaTagged = 0x01, AreaTakesReplies = 0x20, AreaPublicOnly = 0x40 };

struct [[gnu::packed]] BWAREA {
  TFixedText<6> Number;
  TFixedText<21> Key;
  TFixedText<50> Title;
  uint16_t Flags = 0;
  uint8_t Unused = 0;
};
static_assert(sizeof(BWAREA) == 80);

struct [[gnu::packed]] BWMIX {
  TFixedText<6> Number;
  uint16_t Messages = 0;
  uint16_t Personal = 0;
  uint32_t FirstHeader = 0;  // byte offset
};
static_assert(sizeof(BWMIX) == 14);

struct [[gnu::packed]] BWFTI {
  TFixedText<36> From;
  TFixedText<36> To;
  TFixedText<72> Subject;
  TPaddedText<20> Date;
  uint16_t Number = 0;
  uint32_t Unused1 = 0;
  uint32_t TextOffset = 0;
  uint32_t TextLength = 0;
  uint16_t Unused2 = 0;
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
};
static_assert(sizeof(BWFTI) == 186);

struct [[gnu::packed]] BWINF {
  uint8_t Version = 3;
  uint8_t Unused1[75] = {};
  TFixedText<43> Name;
  TFixedText<43> RealName;
  uint8_t Unused2[22] = {};
  STOREDADDR Address{};
  TFixedText<41> Sysop;
  uint8_t Unused3[2] = {};
  TFixedText<65> SystemName;
  uint8_t Unused4[675] = {};
  uint8_t CanForward = 1;
  uint16_t HeaderSize = 1230;
  uint16_t AreaSize = sizeof(BWAREA);
  uint16_t MixSize = sizeof(BWMIX);
  uint16_t FtiSize = sizeof(BWFTI);
  uint8_t RepliesInUpl = 1;
  uint8_t Unused5[2] = {};
  TFixedText<9> Id;
  uint8_t Unused6[234] = {};
};
static_assert(sizeof(BWINF) == 1230);

// CR, LF or CR LF ends a line.
TTextLines ReplyLines(std::string_view text) {
  TTextLines lines;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    lines.Add(std::string(line));
    text.remove_prefix(line.size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

}  // namespace

std::string TBlueWave::InfoHeader() const {
  const ADDR main = Cfg->Addresses.Main();
  BWINF header;
  header.Name = User->Name.View();
  header.RealName = User->RealName.View();
  header.Address = {main.Zone, main.Net, main.Node, main.Point};
  header.Sysop = Cfg->Sysop.View();
  header.SystemName = Cfg->SystemName.View();
  header.Id = Id;
  return std::string(BytesOf(header));
}

// One walk gives both the list of areas and the conferences, so that their numbers agree.
void TBlueWave::BeginPacket() {
  Info = InfoHeader();
  Tagged.clear();
  uint16_t number = 1;
  for (bool more = Areas.First(); more; more = Areas.Next(), number++) {
    if (!IsOnOffer(*User, Areas)) continue;
    const bool tagged = IsTagged(*User, Areas.Key);
    if (tagged) Tagged.push_back({number, Areas.Key.Str()});
    BWAREA area;
    area.Number = std::to_string(number);
    area.Key = Areas.Key.View();
    area.Title = Areas.Display.View();
    area.Flags = AreaTakesReplies | AreaPublicOnly | (tagged ? AreaTagged : 0);
    Info += BytesOf(area);
  }

  Mix.clear();
  Headers.emplace(WorkPath + Id + ".fti");
  Texts.emplace(WorkPath + Id + ".dat");
}

std::vector<TOffline::TConference> TBlueWave::Conferences() { return Tagged; }

bool TBlueWave::BeginArea() {
  FirstHeader = Headers->Size();
  return true;
}

bool TBlueWave::WriteMessage() {
  const std::string text = ' ' + VisibleText("\r\n");
  const MDATE &written = Base->Written;
  const ADDR main = Cfg->Addresses.Main();
  BWFTI header;
  header.From = Base->From.View();
  header.To = Base->To.View();
  header.Subject = Base->Subject;
  header.Date = Format("%2d %.3s %2d %2d:%02d:%02d", written.Day, Language->Month(written.Month), written.Year,
                       written.Hour, written.Minute, written.Second);
  header.Number = Base->UidToMsgn(Base->Id);
  header.TextOffset = Texts->Size();
  header.TextLength = text.size();
  header.Zone = main.Zone;
  header.Net = main.Net;
  header.Node = main.Node;
  Headers->Write(BytesOf(header));
  Texts->Write(text);
  return Texts->Size() <= INT32_MAX;
}

bool TBlueWave::EndArea() {
  BWMIX mix;
  mix.Number = std::to_string(AreaNumber);
  mix.Messages = AreaMessages;
  mix.Personal = AreaPersonal;
  mix.FirstHeader = FirstHeader;
  Mix += BytesOf(mix);
  return true;
}

bool TBlueWave::EndPacket() {
  return Headers->Commit() && Texts->Commit() && AppendToFile(WorkPath + Id + ".INF", Info) &&
         AppendToFile(WorkPath + Id + ".mix", Mix);
}

bool TBlueWave::FetchReply() {
  const std::vector<std::string> names = ReplyFilesNamed(".upl");
  const auto file = ReadSoleReplyFile(names);
  if (!file) return !names.empty();

  size_t offset = ReplyHeaderSize;
  for (; offset + sizeof(BWUPL) <= file->size(); offset += sizeof(BWUPL)) {
    TakeReply(RecordFrom<BWUPL>(std::string_view(*file).substr(offset)));
  }
  if (offset != file->size()) Refuse(Format("%s is cut short", names[0]));
  return true;
}

void TBlueWave::TakeReply(const BWUPL &record) {
  if (!ChooseReplyArea(record.Area, record.Area)) return;
  const auto name = IsPlainFileName(record.TextFile) ? FindNoCase(WorkPath, record.TextFile) : std::nullopt;
  if (!name) return Refuse(Format("The text of your reply \"%s\" is missing", record.Subject));
  const auto text = ReadReplyFile(*name);
  // Or it could serve any number of replies, and pass for a reply file of another format.
  RemoveFile(WorkPath + *name);
  if (!text) return;

  TMessageHeader reply;
  reply.Private = record.Attributes & ReplyPrivate;
  reply.From = record.From.View();
  reply.To = record.To.View();
  reply.Subject = record.Subject;
  reply.Written = MDATE::FromUnixTime(record.Written);
  StoreReply(reply, ReplyLines(*text));
}
