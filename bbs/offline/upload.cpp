// From the caller to the files of a reply packet: receiving, unpacking, and what becomes of the archive.
#include <algorithm>

#include "bbs/files/caller_transfer.h"
#include "bbs/files/home.h"
#include "bbs/offline/offline.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// An archiver restores links, through which a reader of the directory would reach any file of the system.
bool KeepOnlyPlainFiles(std::string_view directory) {
  for (const std::string &name : ListDirectory(directory)) {
    const std::string path = JoinPath(directory, name);
    const auto info = FileInfo(path, Links::DontFollow);
    if (!(info && info->Regular && info->Names == 1) && !RemoveTree(path)) return false;
  }
  return true;
}

// Members whose names differ only in letter case would be taken for one file, and the replies of the others lost.
std::optional<std::string> NameGivenTwice(std::string_view directory) {
  std::vector<std::string> names = ListDirectory(directory);
  for (std::string &name : names) name = ToLower(name);
  std::ranges::sort(names);
  const auto twice = std::ranges::adjacent_find(names);
  return twice == names.end() ? std::nullopt : std::optional(*twice);
}

}  // namespace

std::string RepliesFileOf(std::string_view homePath) { return std::string(TrimRight(homePath, "/")) + ".replies"; }

// The caller may be on another line too, where the same waiting archive would be imported a second time, or the same
// file received into. Nobody waits for this lock, so it may be held while the caller is asked.
void TOffline::Upload(std::span<TOffline *const> formats) {
  const TFileLock lock(RepliesFileOf(HomePath), TFileLock::Wait::No);
  if (!lock) {
    Log->Write("!Replies of %s are being taken on another line", User->Name);
    Embedded->Printf("\n" LIGHT_MAGENTA
                     "Your replies are being taken on another line. Please try again later.\n" PAUSE PAUSE);
    return;
  }
  if (!EmptyWorkPath()) return;
  TStoredReplies stored(RepliesFileOf(HomePath));
  for (TOffline *format : formats) format->Stored = &stored;
  std::vector<std::string> archives = WaitingReplies();
  if (archives.empty()) archives = ReceiveReplies();
  Embedded->Printf("\n" PAUSE);

  // One at a time, since the members of two archives may have the same names.
  for (const std::string &archive : archives) Import(archive, formats);
  RemoveTree(WorkPath);
  for (TOffline *format : formats) format->Stored = nullptr;
}

std::vector<std::string> TOffline::WaitingReplies() const {
  std::vector<std::string> paths;
  for (const std::string_view extension : ReplyExtensions) {
    for (const std::string &name : ListDirectory(HomePath)) {
      if (IsNamedForPacket(*Cfg, name, extension) && IsRegularFile(HomePath + name)) paths.push_back(HomePath + name);
    }
  }
  return paths;
}

std::vector<std::string> TOffline::ReceiveReplies() {
  const Protocol protocol = AskUploadProtocol(*this, Id + ".REP", true);
  std::vector<std::string> paths;
  for (const TReceivedFile &file : ReceiveFiles(*this, protocol, HomePath, Id + ".rep")) paths.push_back(file.Path);
  return paths;
}

void TOffline::Import(const std::string &archive, std::span<TOffline *const> formats) {
  if (!Unpack(archive)) return KeepAsBad(archive);

  bool found = false;
  bool whole = true;
  unsigned storedBefore = 0;
  for (TOffline *format : formats) {
    format->Refused = false;
    format->StoredBefore = 0;
    found |= format->FetchReply();
    format->Base.reset();
    whole &= !format->Refused;
    storedBefore += format->StoredBefore;
  }
  if (!found) Refuse(Format("No replies found in %s", FileNameOf(archive)));
  if (storedBefore != 0) {
    Log->Write(":%u replies of %s were stored before", storedBefore, FileNameOf(archive));
    Embedded->Printf("\n" YELLOW "%u of your replies had been stored before, and were not stored again.\n",
                     storedBefore);
  }

  if (found && whole) {
    RemoveFile(archive);
  } else {
    KeepAsBad(archive);
  }
  Embedded->Printf(PAUSE);
}

bool TOffline::Unpack(const std::string &archive) {
  const std::string_view name = FileNameOf(archive);
  TPacker packer(Cfg->SystemPath);
  if (!IsReplyPacketName(*Cfg, name)) {
    Refuse(Format("%s is not the name of a reply packet", name));
    return false;
  }
  if (!packer.CheckArc(archive)) {
    Refuse(Format("%s is not an archive of a known kind", name));
    return false;
  }
  if (!EmptyWorkPath()) return false;

  Log->Write("+Unpacking %s", archive);
  Embedded->UnbufferBytes();
  const bool unpacked = packer.DoUnpack(archive, WorkPath, "*.*");
  if (!unpacked) Log->Write("!  Command returned error: %s", packer.CommandLine);
  if (!unpacked || !KeepOnlyPlainFiles(WorkPath)) {
    Refuse(Format("%s could not be unpacked", name));
    return false;
  }
  const auto twice = NameGivenTwice(WorkPath);
  if (twice) Refuse(Format("%s holds two files named %s", name, *twice));
  return !twice;
}

void TOffline::KeepAsBad(const std::string &archive) {
  const std::string_view stem = WithoutExtension(archive);
  std::string kept = Format("%s.bad", stem);
  for (unsigned number = 1; FileInfo(kept, Links::DontFollow); number++) kept = Format("%s-%u.bad", stem, number);
  if (!RenameToNew(archive, kept)) kept = archive;
  Log->Write("!Upload kept as %s", kept);
  Embedded->Printf("\n" LIGHT_MAGENTA "Your upload has been kept as %s.\n", FileNameOf(kept));
}
