// Choosing and counting messages, and the walk through the areas that builds a packet.
#include "bbs/offline/offline.h"

#include <algorithm>

#include "bbs/files/home.h"
#include "bbs/messages/area_view.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/questions.h"
#include "mailstore/compose.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// The width of the ruler that Build prints: ten steps of six columns and the closing mark.
constexpr uint64_t BarLength = 61;
constexpr char BarBlock = '\xDB';

// It gets emptied, so it must not be the home directory even where the sysop has given both the same root. Each line
// has its own, since one account may be on two lines at once and a packet's files must stay those that it counted.
std::string WorkDirectoryOf(const CONFIG &config, const USER &user, uint16_t task) {
  const std::string root = JoinPath(AdjustPath(config.WorkDirectory), "");
  const bool shared = SameDirectory(root, config.HomeDirectory);
  return Format("%s%s/%s%u/", root, user.MailBox, shared ? ".work" : "line", task);
}

}  // namespace

bool IsOnOffer(const USER &user, const MESSAGE &area) { return area.Offline && MayRead(user, area); }

TOffline::TOffline(const TSessionContext &context) : TOffline(context, {}) {}

// The context comes first, because the paths and limits below it are worked out from its Cfg, User
// and Task.
TOffline::TOffline(const TSessionContext &context, const TFormat &format)
    : TSessionContext(context),
      Id(Cfg->PacketName.Str()),
      MaxMessages(Cfg->MaxMessages),
      HomePath(HomeDirectoryOf(*Cfg, *User)),
      WorkPath(WorkDirectoryOf(*Cfg, *User, Task)),
      Areas(Cfg->SystemPath),
      PacketFormat(format) {}

TOffline::~TOffline() {
  // Without a usable MailBox the paths may not name directories of this caller's own, so none is
  // touched.
  if (!IsPlainFileName(User->MailBox)) return;
  RemoveEmptyDirectory(WorkPath);
  // From the inside out: the parent can be empty only once the line's directory is gone. The final
  // slash is cut off so that DirectoryOf gives the parent and not WorkPath itself.
  RemoveEmptyDirectory(DirectoryOf(std::string_view(WorkPath).substr(0, WorkPath.size() - 1)));
  RemoveEmptyDirectory(HomePath);
}

bool TOffline::CheckMailBox() {
  if (IsPlainFileName(User->MailBox)) return true;
  Log->Write("!No usable mailbox directory for %s", User->Name);
  Embedded->Printf("\n" LIGHT_MAGENTA
                   "Sorry, your account is not set up for offline mail. Please tell the sysop.\n" PAUSE PAUSE);
  return false;
}

bool TOffline::EmptyWorkPath() {
  const bool workReady = RemoveTree(WorkPath) && BuildPath(WorkPath);
  if (workReady && BuildPath(HomePath)) return true;
  Log->Write("!Path Error: %s", workReady ? HomePath : WorkPath);
  Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, there is no place for your mail. Please tell the sysop.\n" PAUSE PAUSE);
  return false;
}

// The digit of an offline packet is always 0.
std::string TOffline::TodaysExtension() { return std::string(DayExtensions[LocalNow().tm_wday]) + '0'; }

// Returns copies of the keys, so that callers can move the current tag with MsgTag.Read while they
// go through them.
std::vector<std::string> TOffline::TaggedKeys() const {
  std::vector<std::string> keys;
  for (const MSGTAG &tag : User->MsgTag) {
    if (tag.Tagged == 1) keys.push_back(tag.Area.Str());
  }
  return keys;
}

bool TOffline::ReadOffered(std::string_view key) { return Areas.Read(key) && IsOnOffer(*User, Areas); }

std::vector<TOffline::TConference> TOffline::Conferences() {
  std::vector<TConference> conferences;
  for (const std::string &key : TaggedKeys()) {
    // Numbers follow the areas accepted, not the tags: if the second of three tagged areas is not
    // on offer, the other two get 1 and 2.
    if (ReadOffered(key)) conferences.push_back({static_cast<uint16_t>(conferences.size() + 1), key});
  }
  return conferences;
}

// A newsgroup lies on its server.
void TOffline::OpenBase() { Base = Areas.Storage == StorageUsenet ? nullptr : OpenAreaBase(Areas, *this); }

// Only the day, month and year are compared, so messages of one day are judged alike whatever
// their hour. A `when` of 0 sets no limit.
bool TOffline::TooOld(uint32_t when, const TMessageHeader &message) {
  const MDATE day{message.Written.Day, message.Written.Month, message.Written.Year};
  return when != 0 && static_cast<uint32_t>(day.UnixTime()) < when;
}

bool TOffline::IsSelected(uint32_t oldestDate) const {
  // The date limit does not hold back mail addressed to the caller, but nothing gets past MaySee.
  return MaySee(*this, *Base) && (!TooOld(oldestDate, *Base) || IsAddressedTo(*this, *Base));
}

void TOffline::CountMessage() {
  AreaMessages++;
  TotalMessages++;
  if (!IsAddressedTo(*this, *Base)) return;
  AreaPersonal++;
  TotalPersonal++;
}

bool TOffline::Full() const { return MaxMessages != 0 && TotalMessages >= MaxMessages; }

void TOffline::Scan(std::string_view key, uint32_t after) {
  AreaMessages = AreaPersonal = 0;
  // The totals are not reset here and add up over several calls. Once they reach MaxMessages,
  // further areas show 0; an area already begun is counted to its end.
  if (Full() || !ReadOffered(key)) return;
  OpenBase();
  while (Base && Base->Next(after)) {
    if (Base->ReadHeader(after)) CountMessage();
  }
  Base.reset();
}

// Of the loaded area, whose tag is the current one.
void TOffline::PrescanArea() {
  Embedded->Printf(LIGHT_CYAN "%-15.15s " YELLOW "%-49.49s ", Areas.Key, Areas.Display);
  Embedded->UnbufferBytes();
  AreaMessages = AreaPersonal = 0;
  OpenBase();
  // The walk moves a copy of the pointer. Counting must leave the stored LastRead alone, or Build
  // would start after the messages just counted.
  for (uint32_t number = User->MsgTag.LastRead; Base && Base->Next(number);) {
    if (Base->ReadHeader(number) && IsSelected(User->MsgTag.OldestDate)) CountMessage();
  }
  Base.reset();
  Embedded->Printf("%5lu %5lu\n", AreaMessages, AreaPersonal);
}

bool TOffline::Prescan() {
  TotalMessages = TotalPersonal = 0;
  if (User->MsgTag.First()) {
    Embedded->Printf("\n" LIGHT_GREEN "%-15s %-49s Msgs. Pers.\n", "Forum", "Description");
    Embedded->Printf(WHITE RULE "%c " RULE "%c " RULE "%c " RULE "%c\n", 15, 49, 5, 5);
  }
  unsigned areas = 0;
  for (const std::string &key : TaggedKeys()) {
    // Reading the tag makes it the current one, from which PrescanArea takes LastRead and
    // OldestDate.
    if (!ReadOffered(key) || !User->MsgTag.Read(key)) continue;
    areas++;
    PrescanArea();
  }

  Log->Write(":OLR Prescan: %u Areas, %lu Messages", areas, TotalMessages);
  Embedded->Printf("\n" LIGHT_GREEN "Total messages found: %lu\n", TotalMessages);
  if (TotalMessages == 0) {
    Embedded->Printf(LIGHT_MAGENTA "No messages found to download!\n" PAUSE PAUSE);
    return false;
  }
  if (MaxMessages != 0 && TotalMessages > MaxMessages) {
    Embedded->Printf(LIGHT_MAGENTA "Too much messages. Only the first %lu will be packed!\n" PAUSE PAUSE, MaxMessages);
    // The bar must fill at the limit: with 350 found and a limit of 200, it is measured against
    // 200.
    TotalMessages = MaxMessages;
  }
  BarTotal = TotalMessages;
  BarShown = 0;
  return AskYesNo(*Embedded, LIGHT_CYAN "Do you want to download these messages", DefaultYes) == true;
}

bool TOffline::Create() {
  Log->Write("+Preparing %s packet", PacketFormat.Title);
  if (TaggedKeys().empty() || !OfferWaiting() || !EmptyWorkPath()) return false;

  const std::string archive = HomePath + PacketName();
  const bool compressed = Build() && Compress(archive);
  // The work files go whether or not the archive was made; from here on only the archive counts.
  RemoveTree(WorkPath);
  if (!compressed) return false;

  const Delivery delivery = Download(archive);
  // A tagged packet stays, since the tag leads to this file. If the caller took nothing, the
  // archive goes and the last-read pointers stay as they were, so the same messages can be packed
  // again.
  if (delivery != Delivery::Tagged) RemoveFile(archive);
  if (delivery == Delivery::None) return false;
  CommitLastRead();
  Delivered();
  return true;
}

// True when the work directory holds a whole packet with something in it.
bool TOffline::Build() {
  Embedded->Printf("\n" LIGHT_GREEN "Preparing %s packet...\n\n", PacketName());
  Embedded->Printf(WHITE "0%%    10%%  20%%   30%%   40%%   50%%   60%%   70%%   80%%   90%%   100%%\n");
  Embedded->Printf("|-----|-----|-----|-----|-----|-----|-----|-----|-----|-----|\r");
  Embedded->UnbufferBytes();

  // Prescan left its count here; at the limit, Full would be true at once and nothing would be
  // packed.
  TotalMessages = TotalPersonal = 0;
  Packed.clear();
  BeginPacket();
  bool written = true;
  for (const auto &[number, key] : Conferences()) {
    // Conferences leaves Areas at the last area it read, so each is loaded again, together with
    // its tag. After a failed write the remaining areas are passed over.
    if (!written || !ReadOffered(key) || !User->MsgTag.Read(key)) continue;
    AreaNumber = number;
    uint32_t last = User->MsgTag.LastRead;
    written = PackArea(last, User->MsgTag.OldestDate);
    // Only noted here; CommitLastRead stores it after delivery.
    Packed.push_back({key, last});
    Log->Write(":  Area %s, %ld msgs. (%ld personal)", Areas.Key, AreaMessages, AreaPersonal);
  }

  // EndPacket stands first so that it runs even after a failed write.
  if (!EndPacket() || !written) {
    Log->Write("!Can't write the packet in %s", WorkPath);
    Embedded->Printf("\n\n" LIGHT_MAGENTA "Sorry, your packet could not be written.\n" PAUSE PAUSE);
    return false;
  }
  Log->Write("*Packed %ld messages (%ld personal)", TotalMessages, TotalPersonal);
  return TotalMessages != 0;
}

// Moves `last` to the last message looked at. A message whose header or text cannot be read ends the area before it,
// so that it is not counted as read: the next packet tries it again.
bool TOffline::PackArea(uint32_t &last, uint32_t oldestDate) {
  AreaMessages = AreaPersonal = 0;
  if (Full()) return true;
  if (!BeginArea()) return false;

  OpenBase();
  // BeginArea has run, so EndArea must follow even when there is no base to read.
  if (!Base) return EndArea();
  Base->Lock();
  bool written = true;
  // `next` runs ahead of `last`. If `last` is 10, message 11 is readable and 12 is not, the loop
  // ends with `last` at 11, and the next packet starts at 12 again.
  for (uint32_t next = last; written && !Full() && AreaMessages < PacketFormat.MostInArea && Base->Next(next);) {
    const bool readable = Base->ReadHeader(next);
    const bool selected = readable && IsSelected(oldestDate);
    // The text is read only for selected messages, wrapped to the format's width; for the others
    // the header is enough.
    if (!readable || (selected && !Base->Read(next, PacketFormat.Width))) {
      Log->Write("!Can't read message %lu of area %s", next, Areas.Key);
      Embedded->Printf("\n" LIGHT_MAGENTA
                       "Message #%lu of %s could not be read; it and those after it wait for your "
                       "next packet.\n",
                       Base->UidToMsgn(next), Areas.Key);
      break;
    }
    // Set before the selection test, so that messages passed over are not looked at again next
    // time. If the write below fails, Build gives up the packet and this value is never stored.
    last = next;
    if (!selected) continue;
    // Counted before it is written, so WriteMessage sees counts that include this message:
    // AreaMessages is 1 for the first of an area.
    CountMessage();
    written = WriteMessage();
    ShowProgress();
  }
  Base->UnLock();
  Base.reset();
  return EndArea() && written;
}

void TOffline::ShowProgress() {
  // With 50 of 200 messages packed, 50 * 61 / 200 gives 15 blocks. The lower bound of 1 avoids
  // dividing by zero when nothing was prescanned; the cap holds the bar within the ruler if more
  // messages have come in since.
  const uint64_t length = std::min(TotalMessages * BarLength / std::max(BarTotal, 1U), BarLength);
  if (length == BarShown) return;
  BarShown = length;
  // The carriage return draws the whole bar anew from the first column, over the ruler.
  Embedded->BufferBytes('\r' + std::string(length, BarBlock));
  Embedded->UnbufferBytes();
}

std::string TOffline::VisibleText(std::string_view lineEnd) const {
  std::string text;
  for (const std::string &line : Base->Text) {
    // Every line kept gets `lineEnd`, the last one too.
    if (!IsKludge(line) && !StartsWithNoCase(line, SeenByMark)) text.append(line).append(lineEnd);
  }
  return text;
}
