// The editor of the file areas.
#include "station/setup/area_editor.h"
#include "station/setup/setup.h"
#include "vesk_api/filebase.h"
#include "vesk_api/support/format.h"
#include "vesk_api/tags.h"

namespace {

void Offer(TRecordList &list, const FILES &area) {
  // A row is 74 characters long, exactly the space inside the default frame of TRecordList::Pick,
  // columns 3 to 76. The search looks at the full texts, so it also finds a description by a part
  // cut off after 38 characters, or an area by its FileEcho tag, which the row doesn't show.
  list.Offer(area.Key,
             Format(" %-15.15s %5u %5u %5u %-38.38s ", area.Key, area.Level, area.DownloadLevel, area.UploadLevel,
                    area.Display),
             {area.Key, area.Display, area.FileEchoTag});
}

bool Renamed(std::string_view from, std::string_view to) {
  TFileBase files(Cfg->SystemPath);
  files.ChangeLibrary(from, to);
  // Change stands to the left of &&, so the users' tags are changed even when the file base is not
  // open. The result is true when both went well.
  return TFileTag(Cfg->UsersFile).Change(from, to) && files.IsOpen();
}

// clang-format off
void CFileSecurityDlg(FILES &area) {
  // Each line ties a level to the flags required and the flags denied for one kind of access. The
  // pointers lead into the area itself.
  AreaSecurityDlg(" File Security ", {6, 14, 21, 65}, 35, {
      {"Access Security", {&area.Level, &area.AccessFlags, &area.DenyFlags}},
      {"Download Security", {&area.DownloadLevel, &area.DownloadFlags, &area.DownloadDenyFlags}},
      {"Upload Security", {&area.UploadLevel, &area.UploadFlags, &area.UploadDenyFlags}},
  });
}

TDialog FileAreaForm(FILES &area) {
  return {" File Areas ", {5, 5, 19, 74}, {}, {
      {0, 1, " Key           ", Text(area.Key, 16)},
      {1, 1, " Display       ", Text(area.Display, 50)},
      {2, 1, " Download Path ", Text(area.DownloadPath, 50)},
      {3, 1, " Upload Path   ", Text(area.UploadPath, 50)},
      {4, 1, " Show Global   ", Toggle(&area.ShowGlobal)},
      {5, 1, " CD-ROM        ", Toggle(&area.CdRom)},
      {6, 1, " Free Download ", Toggle(&area.FreeDownload)},
      {7, 1, " FileEcho Tag  ", Text(area.FileEchoTag, 50)},
  }};
}
// clang-format on

}  // namespace

void CFileDlg() {
  // The headings repeat the column widths used in Offer, and the two formats have to change
  // together.
  const TAreaKind<FILES> kind{
      .ButtonRow = 11,
      .AddTitle = " Add File Area ",
      .ListTitle = " File Areas List ",
      .ListHeadings = Format(" %-15.15s %5s %5s %5s %-38.38s ", "Key", "Level", "Dnl.L", "Upl.L", "Description"),
      .Offer = Offer,
      .Security = CFileSecurityDlg,
      .Renamed = Renamed,
  };
  // This object is both the database and its current record. The form is built on the same object
  // that the editor moves, and so shows the area moved to.
  TFileData areas(Cfg->SystemPath);
  RunAreaEditor(areas, FileAreaForm(areas), kind);
}
