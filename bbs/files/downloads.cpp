// TLibrary: downloads, with their limits and counters.
#include <algorithm>

#include "bbs/files/caller_transfer.h"
#include "bbs/files/catalogue.h"
#include "bbs/files/home.h"
#include "bbs/files/library.h"
#include "bbs/files/tagging.h"
#include "bbs/terminal/questions.h"
#include "vesk_api/config.h"
#include "vesk_api/file_list.h"
#include "vesk_api/limits.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/user.h"

namespace {

// The files of one download. Their tags stay in the list that they came from until they are sent.
struct TBatch {
  // Copies, so removing tags from the list they came from does not disturb the batch. Index i here
  // and in Files means the same file.
  std::vector<FILETAG> Tags;
  std::vector<TQueuedFile> Files;  // one for each tag
  // Adds up the sizes noted in the tags, not those on disk; the time and volume checks use this
  // sum.
  uint64_t Bytes = 0;
};

// Tells the caller of those that they have lost the right to.
TBatch PermittedFiles(const TSessionContext &caller, const TFileTag &wanted) {
  TBatch batch;
  for (const FILETAG &tag : wanted) {
    const auto path = PathToSend(caller, tag);
    if (!path) {
      caller.Embedded->Printf(TText::NoFileHere, tag.Name);
      continue;
    }
    batch.Tags.push_back(tag);
    batch.Files.push_back({.Name = tag.Name.Str(), .Path = *path, .Size = tag.Size});
    batch.Bytes += tag.Size;
  }
  return batch;
}

TFileTag AskForFiles(const TLibrary &library, bool anyArea) {
  TFileTag wanted;
  if (const TFileTag &tagged = library.User->FileTag; tagged.FileCount != 0) {
    library.Embedded->Printf(TText::FileTaggedWarning, tagged.FileCount);
    // The tags are copied into a separate list. The user's own list keeps them, so files that are
    // not sent remain tagged.
    if (library.Embedded->GetAnswer(DefaultYes) == AnswerYes) {
      for (const FILETAG &tag : tagged) AddTag(wanted, tag);
    }
  }
  constexpr TTagPrompt Prompt{TText::FileDownloadName, TText::DownloadFileName, TText::NoFileHere};
  // Without anyArea only the current area is searched. In both cases the catalogue holds just the
  // areas from which the caller may download.
  TFileBase catalogue =
      anyArea ? OpenCatalogue(library, MayDownload) : OpenCatalogue(library, MayDownload, library.Area.Key);
  while (AskForTags(library, Prompt, catalogue, wanted)) continue;
  return wanted;
}

// These two say so when the answer is no.
bool TimeAllows(const TSessionContext &caller, uint64_t minutes) {
  // The comparison is strict: a download of 10 minutes is refused when 10 remain.
  if (minutes < caller.Embedded->TimeRemain()) return true;
  caller.Embedded->Printf(TText::FileNoTimeWarning);
  return false;
}

bool VolumeAllows(const TSessionContext &caller, uint64_t bytes) {
  TLimits limits(caller.Cfg->SystemPath);
  // A class without a limits record has no volume limit.
  if (!limits.Read(caller.User->LimitClass)) return true;
  // With a limit of 1000 KB and 600 used today, 400 are left. With 1200 used the difference is
  // negative and becomes 0, so that only a batch counted as 0 KB passes.
  const int64_t left = std::max<int64_t>(limits.DayDownloadKB - Kilobytes(caller.User->TodayDownloadBytes), 0);
  if (Kilobytes(static_cast<int64_t>(bytes)) <= left) return true;
  caller.Embedded->Printf(TText::FileBytesWarning);
  return false;
}

// The counters stop at their maximum instead of wrapping round to small numbers, which would lift
// the daily limit. Only the record in memory changes; SendBatch calls UpdateUser once after its
// loop.
void CountForUser(USER &user, uint32_t size) {
  user.TodayDownloadFiles = SaturatingAdd(user.TodayDownloadFiles, 1);
  user.DownloadFiles = SaturatingAdd(user.DownloadFiles, 1);
  user.TodayDownloadBytes = SaturatingAdd(user.TodayDownloadBytes, size);
  user.DownloadBytes = SaturatingAdd(user.DownloadBytes, size);
}

// Only a file that the library knows is counted.
void CountDownload(const TSessionContext &caller, TFileBase &base, const FILETAG &tag) {
  // Must be set before Read, so that the name is looked up in the tag's own area.
  base.Library = tag.Area;
  if (!IsLibraryTag(tag) || !base.Read(tag.Name)) return;
  // Uses the entry's size, which Read has just loaded, rather than the one noted in the tag.
  CountForUser(*caller.User, base.Size);
  base.DlTimes = SaturatingAdd(base.DlTimes, 1);
  if (!base.ReplaceHeader()) caller.Log->Write("!Can't count the download of %s", tag.Name);
}

void ShowOutcome(TEmbedded &terminal, bool complete) {
  if (!terminal.AbortSession()) terminal.Printf(complete ? TText::FileDownloadComplete : TText::FileDownloadError);
}

void SendBatch(const TSessionContext &caller, const TProtocolChoice &protocol, TBatch &batch, TFileTag &list) {
  // ZModem can carry the whole batch, so its text names no file, whereas XModem names the single
  // file it sends. ASCII and external protocols have no Name and get no text. The batch must not
  // be empty, because front() is used; Download returns before this point when it is.
  if (protocol.Kind == Protocol::ZModem) {
    caller.Embedded->Printf(TText::FileBeginDownload2, protocol.Name);
  } else if (!protocol.Name.empty()) {
    caller.Embedded->Printf(TText::FileBeginDownload, protocol.Name, batch.Files.front().Name);
  }
  SendFiles(caller, protocol, batch.Files);

  TFileBase base(caller.Cfg->SystemPath);
  for (size_t i = 0; i < batch.Tags.size(); i++) {
    if (!batch.Files[i].Sent) continue;
    CountDownload(caller, base, batch.Tags[i]);
    // FindTag leaves the list on the matching tag, and Remove takes that one out. Unsent files
    // never get here and stay tagged for another try.
    if (FindTag(list, batch.Tags[i])) list.Remove();
  }
  UpdateUser(caller);
  // One unsent file is enough for the error text, even when the others arrived.
  ShowOutcome(*caller.Embedded, std::ranges::all_of(batch.Files, &TQueuedFile::Sent));
}

void TagBatch(const TSessionContext &caller, const TBatch &batch) {
  caller.Embedded->Printf(TText::FileTaggedHeader);
  for (const FILETAG &tag : batch.Tags) {
    // AddTag returns the tag's number in the list, or 0 when it was not added; the rest of the
    // batch is then not tried.
    if (AddTag(caller.User->FileTag, tag) == 0) break;
    ShowTag(caller, caller.User->FileTag);
    caller.Log->Write(":Tagged file %s, library %s", tag.Name, tag.Area);
  }
  ShowTagTotal(caller);
}

FILETAG LooseTag(std::string_view path, std::string_view name, uint32_t size) {
  // Area is left empty, which makes IsLibraryTag false, so no area's rights or counters apply to
  // the file.
  FILETAG tag{.Size = size};
  tag.Name = name.empty() ? FileNameOf(path) : name;
  // A path that does not fit is left out, since a shortened one would name another file.
  if (path.size() <= tag.Complete.MaxLength) tag.Complete = path;
  return tag;
}

// Sends the file or gives the caller its tag. True when it was sent.
bool OfferFile(const TSessionContext &caller, const FILETAG &tag, std::string_view path) {
  TEmbedded &terminal = *caller.Embedded;
  const uint64_t minutes = RoundedTransferMinutes(caller, tag.Size);
  tag.Size == 0 ? terminal.Printf("\n") : ShowDownloadTime(caller, minutes);
  // Uses the rounded estimate: 90 seconds count as 2 minutes and need more than 2 remaining.
  const bool inTime = minutes < terminal.TimeRemain();
  const TProtocolChoice protocol =
      AskDownloadProtocol(caller, {.Ascii = true, .XModem = inTime, .ZModem = inTime, .External = inTime, .Tag = true});
  if (protocol.Kind == Protocol::None) return false;

  if (protocol.Kind == Protocol::Tag) {
    terminal.Printf("\n" LIGHT_GREEN "You have just tagged:\n\n");
    if (const uint16_t number = AddTag(caller.User->FileTag, tag))
      terminal.Printf(LIGHT_GREEN "%5d. The file %s\n", number, tag.Name);
    // Tagging is not sending: the false keeps the calling methods from counting a download.
    return false;
  }
  if (!protocol.Name.empty()) terminal.Printf(TText::FileBeginDownload, protocol.Name, tag.Name);
  const bool sent = inTime && SendFile(caller, protocol, path);
  ShowOutcome(terminal, sent);
  return sent;
}

// Gives the archive's size. One that is there already would be added to, or pass for the new one.
std::optional<uint32_t> PackAfresh(TPacker &packer, const std::string &archive, const std::string &file) {
  // Each step runs only if the one before it succeeded, so nothing is packed while the old archive
  // can't be removed.
  const auto info = RemoveFile(archive) && packer.DoPackFiles(archive, {file}) ? FileInfo(archive) : std::nullopt;
  // A size beyond 32 bits is held at 4,294,967,295.
  return info ? std::optional(Saturate<uint32_t>(info->Size)) : std::nullopt;
}

}  // namespace

void TLibrary::Download(TFileTag *list, bool anyArea) {
  if (list) Log->Write(":Download of %d tagged files", list->FileCount);
  TBatch batch = list ? PermittedFiles(*this, *list) : PermittedFiles(*this, AskForFiles(*this, anyArea));
  if (batch.Tags.empty() || Embedded->AbortSession()) return;

  // Whole minutes, rounded down: 119 seconds give 1, where OfferFile would count 2.
  const uint64_t minutes = TransferSeconds(*this, batch.Bytes) / 60;
  // Kept in a variable so that both checks run, and a caller who exceeds both limits sees both
  // messages.
  const bool inTime = TimeAllows(*this, minutes);
  if (!VolumeAllows(*this, batch.Bytes) || !inTime) return;

  ShowDownloadTime(*this, minutes);
  const bool single = batch.Tags.size() == 1;
  // ASCII and XModem send just the first file, so they are offered for a single one only. Tagging
  // is left out for a given list, whose files are tagged already.
  const TProtocolChoice protocol = AskDownloadProtocol(
      *this, {.Ascii = single, .XModem = single, .ZModem = true, .External = true, .Batch = !single, .Tag = !list});
  if (protocol.Kind == Protocol::Tag) {
    TagBatch(*this, batch);
  } else if (protocol.Kind != Protocol::None) {
    // Files that the caller named may also be among the tagged ones, so those sent are removed
    // from the user's list as well.
    SendBatch(*this, protocol, batch, list ? *list : User->FileTag);
  }
}

bool TLibrary::DownloadFile(std::string_view path, std::string_view name, uint32_t size) {
  const std::string file = AdjustPath(path);
  if (!OfferFile(*this, LooseTag(file, name, size), file)) return false;
  CountForUser(*User, size);
  return true;
}

bool TLibrary::DownloadFile(const TFileEntry &entry) {
  const auto tag = TagOfEntry(*this, entry);
  // Without a tag there is no right to the file, and the path is not looked for.
  const auto path = tag ? PathToSend(*this, *tag) : std::nullopt;
  if (!path) {
    RefuseFile(entry);
    return false;
  }
  if (!VolumeAllows(*this, entry.Size) || !OfferFile(*this, *tag, *path)) return false;
  TFileBase base(Cfg->SystemPath);
  CountDownload(*this, base, *tag);
  UpdateUser(*this);
  return true;
}

void TLibrary::DownloadList() {
  const std::string home = HomeDirectoryOf(*Cfg, *User);
  const std::string listFile = JoinPath(home, FileListName);
  Log->Write("+Building list of files");
  // Writes an empty list first, so that a directory that can't be written to ends this before the
  // text is built.
  if (!BuildPath(home) || !ReplaceFile(listFile, {})) return;
  Embedded->Printf(TText::FileBuildList);
  Embedded->UnbufferBytes();
  const std::string text = FileListText(Cfg->SystemPath, AreasWithRight(*this, MayEnter));
  Embedded->Printf("\n\n");
  if (text.empty() || !ReplaceFile(listFile, text)) return;

  if (auto packer = AskCompressor(*this)) {
    OfferPackedList(*packer, listFile);
  } else {
    RemoveFile(listFile);
  }
  // Removes the directory only when nothing is left in it; an archive kept for a tag keeps the
  // directory too.
  RemoveEmptyDirectory(home);
}

void TLibrary::OfferPackedList(TPacker &packer, const std::string &listFile) {
  const std::string archive = JoinPath(DirectoryOf(listFile), PackedListName);
  FILETAG tag = OwnFileTag({}, archive, 0);
  // An earlier tag for this archive is dropped, because the file it stands for is about to be
  // replaced.
  if (FindTag(User->FileTag, tag)) User->FileTag.Remove();

  const auto size = PackAfresh(packer, archive, listFile);
  // The size is known only after packing, so the tag starts with 0 and is completed here, before
  // OfferFile shows the time or stores the tag.
  tag.Size = size.value_or(0);
  if (!size) {
    ShowOutcome(*Embedded, false);
  } else if (OfferFile(*this, tag, archive)) {
    CountForUser(*User, *size);
  }
  // The archive stays only while a tag refers to it, that is, when the caller chose to fetch it
  // later. Once sent, declined or failed, it is deleted.
  if (!FindTag(User->FileTag, tag)) RemoveFile(archive);
}
