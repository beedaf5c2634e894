// From the files of a packet to the caller: compressing, sending or tagging, and only then marking messages as read.
#include "bbs/files/caller_transfer.h"
#include "bbs/files/home.h"
#include "bbs/messages/navigation.h"
#include "bbs/offline/offline.h"
#include "bbs/terminal/questions.h"
#include "vesk_api/log.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

uint64_t SizeOf(std::string_view path) { return FileInfo(path).value_or(TFileInfo{}).Size; }

bool SendPacket(const TSessionContext &caller, const TProtocolChoice &protocol, std::string_view path) {
  TEmbedded &terminal = *caller.Embedded;
  terminal.Printf(LIGHT_GREEN "(Hit " LIGHT_CYAN "CTRL-X " LIGHT_GREEN "a few times to abort)\n");
  terminal.Printf(LIGHT_GREEN "Beginning %s download of the file %s\n", protocol.Name, FileNameOf(path));
  return SendFile(caller, protocol, path);
}

}  // namespace

// An archiver would add to the archive that is there, over the members that it has.
bool TOffline::OfferWaiting() {
  const std::string path = HomePath + PacketName();
  if (!FileExists(path)) return true;
  Embedded->Printf("\n" YELLOW "Your packet %s is still waiting. Download it before making another.\n",
                   FileNameOf(path));
  if (Download(path) != Delivery::Sent) return false;

  if (FindTag(User->FileTag, OwnFileTag(OfflineLibrary, path, 0))) User->FileTag.Remove();
  User->FileTag.Reindex();
  UpdateUser(*this);
  return RemoveFile(path);
}

bool TOffline::Compress(const std::string &archive) {
  std::optional<TPacker> packer = AskCompressor(*this);
  if (!packer) return false;
  // The caller may be on another line too, which can have made a packet of this name while this one asked.
  // The lock is on the caller's name in the parent, which keeps the home directory free to be removed when empty.
  const TFileLock lock(TrimRight(HomePath, "/"));
  if (!lock || FileExists(archive)) {
    Log->Write("!Packet %s is there already", archive);
    Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, your packet %s has just been made on another line.\n" PAUSE PAUSE,
                     FileNameOf(archive));
    return false;
  }

  // That line may also have removed the home directory, finding it empty.
  if (!BuildPath(HomePath)) Log->Write("!Path Error: %s", HomePath);

  std::vector<std::string> files = ListDirectory(WorkPath);
  for (std::string &file : files) file.insert(0, WorkPath);
  Log->Write("#Executing %s", packer->PackCmd);
  if (packer->DoPackFiles(archive, files) && SizeOf(archive) != 0) return true;

  RemoveFile(archive);
  Log->Write("!  Command returned error: %s", packer->PackCmd);
  Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, your packet could not be compressed.\n" PAUSE PAUSE);
  return false;
}

TOffline::Delivery TOffline::Download(const std::string &path) {
  const uint64_t minutes = RoundedTransferMinutes(*this, SizeOf(path));
  const auto inTime = [&] { return minutes < Embedded->TimeRemain(); };
  ShowDownloadTime(*this, minutes);
  const TProtocolChoice protocol = AskDownloadProtocol(*this, {.XModem = inTime(), .ZModem = inTime(), .Tag = true});
  if (protocol.Kind == Protocol::None) return Delivery::None;
  if (protocol.Kind == Protocol::Tag) return TagForLater(path) ? Delivery::Tagged : Delivery::None;

  do {
    if (inTime() && SendPacket(*this, protocol, path)) {
      Embedded->Printf("\n" YELLOW "*** DOWNLOAD COMPLETE ***\n" PAUSE PAUSE);
      return Delivery::Sent;
    }
    if (Embedded->AbortSession()) break;
    Embedded->Printf("\n" LIGHT_MAGENTA "*** NO FILES DOWNLOADED ***\n" PAUSE PAUSE);
  } while (AskYesNo(*Embedded, LIGHT_CYAN "Do you want to try to download the file again", DefaultYes) == true);
  return Delivery::None;
}

// The tag is stored at once: it will be all that leads to these messages.
bool TOffline::TagForLater(const std::string &path) {
  const FILETAG tag = OwnFileTag(OfflineLibrary, path, SizeOf(path));
  const uint16_t number = AddTag(User->FileTag, tag);
  if (number == 0 || !User->FileTag.Save()) {
    Log->Write("!Can't tag %s", path);
    Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, your packet could not be tagged.\n" PAUSE PAUSE);
    return false;
  }
  Embedded->Printf("\n" LIGHT_GREEN "You have just tagged:\n");
  Embedded->Printf(LIGHT_GREEN "%5d. The file %s in the %s Library\n", number, tag.Name, tag.Area);
  Log->Write(":Tagged file %s, library %s", tag.Name, tag.Area);
  return true;
}

void TOffline::CommitLastRead() {
  for (const TPackedArea &area : Packed) StoreLastRead(*User, area.Key, area.LastRead);
  if (!User->MsgTag.Save()) Log->Write("!Can't save the last-read pointers of %s", User->Name);
}
