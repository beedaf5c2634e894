// The menu commands of the file areas.
#include "bbs/files/library.h"
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/support/text.h"

namespace {

// Binds the menu codes of the file areas to operations of bbs.Library. Run makes a table entry out
// of a TLibrary method that takes no arguments, while commands that use the item's argument have a
// function or lambda of their own. The handlers use Library without testing it, so they may run
// only after OpenLibrary and before the session resets it at the end of the visit.
template <void (TLibrary::*Operation)()>
void Run(TBbs &bbs, std::string_view) {
  (*bbs.Library.*Operation)();
}

template <bool AnyArea>
void Download(TBbs &bbs, std::string_view argument) {
  constexpr std::string_view FileOption = "/f=";
  // The option is searched for in a lower-case copy, but the name is cut from the argument itself
  // and keeps its letter case: "/F=Read.Me" matches at 0 and yields "Read.Me". Whatever stands
  // before the option is ignored.
  if (const size_t option = ToLower(argument).find(FileOption); option != argument.npos) {
    bbs.Library->DownloadFile(argument.substr(option + FileOption.size()));
  } else {
    bbs.Library->Download(nullptr, AnyArea);
  }
}

constexpr std::string_view Browsing = "Browsing files";

constexpr TCommand Commands[] = {
    {MenuCommand::ChangeFileArea, [](TBbs &bbs, std::string_view key) { bbs.Library->SelectArea(key); }},
    {MenuCommand::FileList, [](TBbs &bbs, std::string_view) { bbs.Library->ListFiles(); }, Browsing},
    {MenuCommand::FileListByDate, Run<&TLibrary::ListRecentFiles>, Browsing},
    {MenuCommand::NewFilesList, Run<&TLibrary::SearchNewFiles>, Browsing},
    {MenuCommand::LocateByKeyword, Run<&TLibrary::SearchKeyword>, Browsing},
    {MenuCommand::LocateFiles, Run<&TLibrary::SearchText>, Browsing},
    {MenuCommand::LocateByName, Run<&TLibrary::SearchFileName>},
    {MenuCommand::TypeFile, Run<&TLibrary::TypeFile>},
    {MenuCommand::DownloadFromAnyArea, Download<true>, "Download"},
    {MenuCommand::DownloadFile, Download<false>, "Download"},
    {MenuCommand::DownloadFileList, Run<&TLibrary::DownloadList>},
    {MenuCommand::UploadFile, Run<&TLibrary::Upload>, "Upload"},
    {MenuCommand::UploadToUser, [](TBbs &bbs, std::string_view name) { bbs.Library->UploadUser(name); }, "Upload"},
    {MenuCommand::KillFiles, Run<&TLibrary::RemoveFiles>},
    {MenuCommand::TagFiles, Run<&TLibrary::AddTagged>},
    {MenuCommand::ListTaggedFiles, Run<&TLibrary::ListTagged>},
    {MenuCommand::DeleteTaggedFiles, Run<&TLibrary::DeleteTagged>},
    {MenuCommand::DeleteAllTaggedFiles, Run<&TLibrary::DeleteAllTagged>},
};

}  // namespace

void OpenLibrary(TBbs &bbs) {
  bbs.Library = std::make_shared<TLibrary>(bbs.Context());
  // The terminal gets a pointer into the library, not a copy, so the session must clear FileData
  // before it destroys Library.
  bbs.Embedded->FileData = &bbs.Library->Area;
}

TCommands FileCommands() { return Commands; }
