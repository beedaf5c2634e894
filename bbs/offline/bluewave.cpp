/*
 * Builds the four files of a packet as its areas are walked. BeginPacket prepares the system
 * record and area list in memory and opens scratch files for headers and texts. Each message adds
 * to both scratch files, and EndArea adds a record with the area's counts and the place of its
 * first header. EndPacket then puts all four files in place. Offsets are the file sizes before
 * writing, so they must be taken before the data is added.
 */
#include "bbs/offline/bluewave.h"

#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/support/format.h"
#include "vesk_api/user.h"

namespace {

enum AreaFlags : uint16_t { AreaTagged = 0x01, AreaTakesReplies = 0x20, AreaPublicOnly = 0x40 };
enum MessageFlags : uint16_t { MessagePrivate = 0x01 };

// These structures are written byte for byte, so packing and the size checks hold the layout to
// the format.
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
  TFixedText<20> Date;  // DD Mon YY  HH:MM:SS
  uint16_t Number = 0;  // the low bits of the message's number in the base, by which a reply names it
  uint32_t Unused1 = 0;
  uint32_t TextOffset = 0;
  uint32_t TextLength = 0;
  uint16_t Flags = 0;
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

}  // namespace

std::string TBlueWave::InfoHeader() const {
  const ADDR main = Cfg->Addresses.Main();
  BWINF header;
  header.Name = User->Name.View();
  header.RealName = User->RealName.View();
  header.Address = {main.Zone, main.Net, main.Node, main.Point};
  header.Sysop = Cfg->Sysop.View();
  header.SystemName = Cfg->SystemName.View();
  header.Id = FileId();
  return std::string(BytesOf(header));
}

// One walk gives both the list of areas and the conferences, so that their numbers agree.
void TBlueWave::BeginPacket() {
  Info = InfoHeader();
  Tagged.clear();
  uint16_t number = 1;
  // The number also advances past areas that are not on offer: if the second of three is withheld,
  // the others are 1 and 3.
  for (bool more = Areas.First(); more; more = Areas.Next(), number++) {
    if (!IsOnOffer(*User, Areas)) continue;
    const bool tagged = IsTagged(*User, Areas.Key);
    if (tagged) Tagged.push_back({number, Areas.Key.Str()});
    BWAREA area;
    area.Number = std::to_string(number);
    area.Key = Areas.Key.View();
    area.Title = Areas.Display.View();
    // A tagged echomail area gets 0x20, 0x40 and 0x01, together 0x61.
    area.Flags = AreaTakesReplies | (Areas.EchoMail ? AreaPublicOnly : 0) | (tagged ? AreaTagged : 0);
    Info += BytesOf(area);
  }

  Mix.clear();
  Headers.emplace(WorkPath + FileId() + ".fti");
  Texts.emplace(WorkPath + FileId() + ".dat");
}

std::vector<TOffline::TConference> TBlueWave::Conferences() { return Tagged; }

bool TBlueWave::BeginArea() {
  // With three headers already written, the next area begins at byte 558, three times 186.
  FirstHeader = Headers->Size();
  return true;
}

bool TBlueWave::WriteMessage() {
  // The leading blank is part of the text, so TextLength counts it and TextOffset points at it.
  const std::string text = ' ' + VisibleText("\r\n");
  const MDATE &written = Base->Written;
  const ADDR main = Cfg->Addresses.Main();
  BWFTI header;
  header.From = Base->From.View();
  header.To = Base->To.View();
  header.Subject = Base->Subject;
  header.Date = Format("%02d %.3s %02d  %02d:%02d:%02d", written.Day, Language->Month(written.Month),
                       written.Year % 100, written.Hour, written.Minute, written.Second);
  if (Base->Private) header.Flags = MessagePrivate;
  // Message 70000 is stored as 4464, the remainder after 65536.
  header.Number = static_cast<uint16_t>(Base->Id);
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
  // The 16-bit count holds because the constructor sets MostInArea to UINT16_MAX.
  mix.Messages = AreaMessages;
  mix.Personal = AreaPersonal;
  mix.FirstHeader = FirstHeader;
  Mix += BytesOf(mix);
  return true;
}

bool TBlueWave::EndPacket() {
  // The first step that fails ends the chain, and the later files are not written.
  return Headers->Commit() && Texts->Commit() && AppendToFile(WorkPath + FileId() + ".INF", Info) &&
         AppendToFile(WorkPath + FileId() + ".mix", Mix);
}
