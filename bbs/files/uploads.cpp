// TLibrary: uploads to an area or to a user, and removing entries.
#include <algorithm>

#include "bbs/files/caller_transfer.h"
#include "bbs/files/catalogue.h"
#include "bbs/files/home.h"
#include "bbs/files/library.h"
#include "bbs/messages/comment_editor.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/questions.h"
#include "vesk_api/config.h"
#include "vesk_api/file_list.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestFileName = decltype(TFileEntry::Name)::MaxLength;

// Downloads, tags and file requests take blank-separated names, so a name with a blank could never be asked for.
bool CanBeRequested(std::string_view name) { return IsPlainFileName(name) && !Contains(name, ' '); }

// Where files go, and how the dialogue speaks of it.
struct TUploadTarget {
  const char *Header;  // with Name for its "%s"
  std::string Name;
  const char *SingleFileRow;
  const char *HelpFile;
  std::string Directory;
  NameFilter Reserved;  // names that are not to be had, although no such file lies in the directory
  // Whether the caller may learn what the directory holds. Where not, a file whose name is taken there gets another.
  bool Listed = true;

  bool Taken(std::string_view name) const { return (Listed && FindNoCase(Directory, name)) || Reserved(name); }
};

// The name of one file, or "*". Empty when the caller is done.
std::string AskWhatToUpload(TEmbedded &terminal, const TUploadTarget &target) {
  for (;;) {
    terminal.Printf(target.Header, target.Name);
    terminal.Printf(LIGHT_CYAN "<file name> " YELLOW "... %s\n", target.SingleFileRow);
    terminal.Printf(LIGHT_CYAN "          * " YELLOW "... Upload multiple files at once\n");
    terminal.Printf("\n" LIGHT_CYAN "Enter your selection, ? for more help, or RETURN to exit: ");
    std::string answer = ToUpper(Trim(terminal.Input(LongestFileName)));
    if (terminal.AbortSession()) return {};
    if (answer.empty() || answer == "*") return answer;

    if (answer == "?") {
      terminal.DisplayFile(target.HelpFile);
    } else if (!CanBeRequested(answer)) {
      terminal.Printf("\n" LIGHT_CYAN "*** Invalid file name!\n");
    } else if (target.Taken(answer)) {
      terminal.Printf("\n" LIGHT_CYAN "*** File exists!\n");
    } else {
      return answer;
    }
  }
}

// One pass of the dialogue: the files that came, or nothing when the caller is done.
std::optional<std::vector<TReceivedFile>> TakeUpload(const TSessionContext &caller, const TUploadTarget &target) {
  const std::string name = AskWhatToUpload(*caller.Embedded, target);
  if (name.empty()) return std::nullopt;
  const Protocol protocol = AskUploadProtocol(caller, name, name != "*");
  auto files = ReceiveFiles(caller, protocol, target.Directory, name, [&](std::string_view offered) {
    return offered.size() <= LongestFileName && CanBeRequested(offered) && !target.Taken(offered);
  });
  caller.Embedded->Printf("\n");
  return files;
}

std::string ShownName(const TReceivedFile &file) { return SafeFileName(file.AnnouncedName, LongestFileName); }

void SayCannotUpload(TEmbedded &terminal, std::string_view where) {
  terminal.Printf("\n" YELLOW "   *** Sorry, you can't upload files to this %s! ***\n" PAUSE PAUSE, where);
}

// Asks for the file's description, and adds its entry.
bool Catalogue(const TSessionContext &caller, TFileBase &base, const TReceivedFile &file) {
  caller.Embedded->Printf("\n" YELLOW "Now adding %s to the %s library.\n", FileNameOf(file.Path), base.Library);
  base.Clear();
  base.Area = base.Library;
  base.Name = ToUpper(FileNameOf(file.Path));
  base.Size = file.Size;
  base.UploadDate = TFileDate::From(Now());
  base.FileDate = TFileDate::From(FileInfo(file.Path).value_or(TFileInfo{}).Modified);
  base.Uploader = caller.User->Name.Str();

  TCommentEditor editor(caller, base.Description);
  if (editor.Write()) editor.Menu();
  if (!base.Add()) {
    caller.Log->Write("!Can't add %s to library %s", base.Name, base.Library);
    return false;
  }
  caller.User->UploadFiles = SaturatingAdd(caller.User->UploadFiles, 1);
  caller.User->UploadBytes = SaturatingAdd(caller.User->UploadBytes, file.Size);
  return true;
}

// The record is read only now, since its owner may have called during the transfer.
bool TagForRecipient(const TSessionContext &caller, std::string_view name, const std::vector<TReceivedFile> &files) {
  TUser stored(*caller.Cfg);
  if (!stored.GetData(name)) return false;
  TUser &recipient = stored.Id == caller.User->Id ? *caller.User : stored;
  for (const TReceivedFile &file : files) AddTag(recipient.FileTag, OwnFileTag(PersonalLibrary, file.Path, file.Size));
  return recipient.Update();
}

}  // namespace

void TLibrary::Upload() {
  const auto area = AreaWithRight(*this, MayUpload, Area.Key);
  if (!area || area->UploadPath.empty()) return SayCannotUpload(*Embedded, "Library");
  TFileBase base(Cfg->SystemPath, area->Key);
  if (!base.IsOpen()) return;

  // The new entry would lead to a file of its name in the download directory, which may be another area's.
  const auto reserved = [&](std::string_view name) {
    return base.Read(name) || (!area->DownloadPath.empty() && FindNoCase(AdjustPath(area->DownloadPath), name));
  };
  const TUploadTarget target{.Header = "\n" LIGHT_GREEN "Upload to the %s library\n\n",
                             .Name = area->Key.Str(),
                             .SingleFileRow = "Upload a file to this library",
                             .HelpFile = "UPLOAD",
                             .Directory = AdjustPath(area->UploadPath),
                             .Reserved = reserved};
  while (const auto files = TakeUpload(*this, target)) {
    for (const TReceivedFile &file : *files) {
      if (Catalogue(*this, base, file)) ChangeFileCount(+1);
    }
  }
}

void TLibrary::UploadUser(std::string_view name) {
  std::string typed(name);
  if (typed.empty()) {
    Embedded->Printf("\n" LIGHT_CYAN "Write the user's name or Enter to exit)\n: " YELLOW_ON_BLUE);
    typed = Embedded->Input(User->Name.MaxLength, InputField | InputCapitalize);
  }
  if (typed.empty() || Embedded->AbortSession()) return;
  TUser recipient(*Cfg);
  if (!recipient.GetData(typed, true) || !recipient.EnsureMailBox()) return SayCannotUpload(*Embedded, "User");

  // The system acts on these as its own or the recipient's.
  const auto reserved = [&](std::string_view file) {
    return IsReplyPacketName(*Cfg, file) || EqualsNoCase(file, FileListName) || EqualsNoCase(file, PackedListName);
  };
  const TUploadTarget target{.Header = "\n" LIGHT_GREEN "Upload for %s\n\n",
                             .Name = typed,
                             .SingleFileRow = "Upload a file",
                             .HelpFile = "USRUPLD",
                             .Directory = HomeDirectoryOf(*Cfg, recipient),
                             .Reserved = reserved,
                             .Listed = false};
  while (const auto files = TakeUpload(*this, target)) {
    // Under the name that it came with, which tells nothing of the recipient's other files.
    for (const TReceivedFile &file : *files)
      Embedded->Printf("\n" YELLOW "Now adding %s to %s.\n", ShownName(file), typed);
    if (files->empty() || TagForRecipient(*this, recipient.Name, *files)) continue;
    Log->Write("!Can't tag the files for %s", recipient.Name);
    SayCannotUpload(*Embedded, "User");
  }
  RemoveEmptyDirectory(target.Directory);
}

void TLibrary::RemoveFiles() {
  Embedded->Printf(TText::FileNameToDelete);
  const std::string name = Embedded->Input(LongestFileName);
  if (name.empty() || Embedded->AbortSession()) return;
  TFileBase base = OpenCatalogue(*this, MayEnter, Area.Key);
  if (!base.Read(name)) return Embedded->Printf(TText::FileNotFound, name);
  if (!base.Delete()) return Log->Write("!Can't delete %s from library %s", ToUpper(name), Area.Key);

  Embedded->Printf(TText::FileDeleted, ToUpper(name));
  ChangeFileCount(-1);
  Log->Write("+Deleted file %s from library %s", ToUpper(name), Area.Key);
}

// In the record as it is now, which other lines and the sysop change too.
void TLibrary::ChangeFileCount(int64_t change) {
  const TFileLock lock(JoinPath(AdjustPath(Cfg->SystemPath), "file.dat"));
  TFileData stored(Cfg->SystemPath);
  if (!lock || !stored.Read(Area.Key)) return;
  stored.ActiveFiles = SaturatingAdd(stored.ActiveFiles, change);
  if (stored.Update()) Area.ActiveFiles = stored.ActiveFiles;
}
