/*
 * Writes areas of messages into FidoNet packets in WorkPath and takes such packets back as
 * replies. On the way out, BeginArea opens a packet or keeps the open one, WriteMessage adds to it
 * the message that Base holds, and EndPacket closes it. On the way in, FetchReply gives each
 * matching file to ImportPacket, which hands its messages one by one to TakeReply. ReplyTag
 * carries the chosen area from one message to the next, even across files.
 */
#include "bbs/offline/point.h"

#include "mailstore/compose.h"
#include "mailstore/kludges.h"
#include "vesk_api/config.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view PathMark = "\001PATH: ";

void DropRouting(TTextLines &text) {
  text.RemoveIf([](std::string_view line) { return line.starts_with(SeenByMark) || line.starts_with(PathMark); });
}

}  // namespace

std::string TPoint::PacketName() const { return Format("%08lX%s", StringCrc32(Id), TodaysExtension()); }

// Areas that are packed within one second share a packet.
bool TPoint::BeginArea() {
  const std::string path = Format("%s%08lX.PKT", WorkPath, Now());
  if (Packet && path == PacketPath) return true;
  PacketPath = path;
  Packet.emplace();
  if (!Cfg->Addresses.Empty()) Packet->FromAddress = Packet->ToAddress = AddressText(Cfg->Addresses.Main());
  if (!Packet->Open(path, false)) return false;
  Packet->BeginBatch();
  return true;
}

bool TPoint::WriteMessage() {
  TTextLines &text = Base->Text;
  // Old routing lines go first, so that the message leaves with one SEEN-BY and one PATH line,
  // both naming this node alone: for 2:5020/100 each ends in "5020/100".
  DropRouting(text);
  if (!Cfg->Addresses.Empty()) {
    const ADDR main = Cfg->Addresses.Main();
    for (const std::string_view mark : {SeenByMark, PathMark}) text.Add(Format("%s%u/%u", mark, main.Net, main.Node));
  }
  // InsertBefore works at the cursor. The area line has to be the very first, where TakeReply also
  // looks for it.
  text.First();
  text.InsertBefore(Format("%s%s", AreaPrefix, Areas.EchoTag.empty() ? Areas.Key.View() : Areas.EchoTag.View()));
  return Packet->Add(Base.get());
}

bool TPoint::EndPacket() {
  // No packet at all counts as success.
  const bool written = !Packet || Packet->EndBatch();
  Packet.reset();
  return written;
}

bool TPoint::FetchReply() {
  ReplyTag.clear();
  bool found = false;
  for (const std::string &name : ListDirectory(WorkPath)) {
    if (!ContainsNoCase(name, ".pk")) continue;
    found = true;
    ImportPacket(name);
  }
  return found;
}

void TPoint::ImportPacket(std::string_view name) {
  PACKET packet;
  if (!packet.OpenToRead(JoinPath(WorkPath, name))) return Refuse(Format("%s is not a mail packet", name));
  // Messages ahead of a damaged spot have been taken by the time the damage is reported.
  for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) TakeReply(packet);
  if (packet.Damaged()) Refuse(Format("%s is damaged or cut short", name));
}

// An area without an echo tag goes by its key. Empty when no area has the tag.
std::string TPoint::KeyOfTag(std::string_view tag) {
  // The lookup moves Areas to another area, so Base must go now: ChooseReplyArea would afterwards
  // find the key equal to Areas.Key and keep the old one.
  Base.reset();
  return Areas.ReadEcho(tag) || (Areas.Read(tag) && Areas.EchoTag.empty()) ? Areas.Key.Str() : "";
}

void TPoint::TakeReply(PACKET &packet) {
  const std::string *first = packet.Text.First();
  if (!first || !first->starts_with(AreaPrefix)) {
    return Refuse(Format("Netmail to %s cannot be sent in a reply packet", packet.To));
  }
  const std::string tag(Trim(std::string_view(*first).substr(AreaPrefix.size())));
  // A run of messages with one tag chooses its area once. After a refusal ReplyTag is empty, so
  // the next message tries again and is reported under its own subject.
  if (ReplyTag.empty() || !EqualsNoCase(tag, ReplyTag))
    ReplyTag = ChooseReplyArea(KeyOfTag(tag), tag, packet.Subject) ? tag : "";
  if (ReplyTag.empty()) return;

  packet.Text.Remove();
  DropRouting(packet.Text);
  StoreReply(packet, std::move(packet.Text));
}
