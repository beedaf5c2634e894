// The editor of the message areas and their links.
#include "station/setup/address_panel.h"
#include "station/setup/area_editor.h"
#include "station/setup/setup.h"
#include "station/setup/storage_field.h"
#include "vesk_api/echolink.h"
#include "vesk_api/support/format.h"
#include "vesk_api/tags.h"

namespace {

// These two limits are fixed here, while the other defaults of a new area come from Cfg.
constexpr uint16_t NewAreaMaxMessages = 200;
constexpr uint16_t NewAreaMaxDays = 14;

// The key must be filled in before this is called, because the path is made from it. Members not
// named here keep the values they have.
void SetDefaults(MESSAGE &area) {
  area.Storage = Cfg->NewAreasBase;
  // The two parts are joined without a separator, so the prefix has to bring its own: "/msg/" and
  // "NEWS" give "/msg/NEWS", but "/msg" would give "/msgNEWS".
  area.Path = Cfg->NewAreasPath.Str() + area.Key.Str();
  area.Level = Cfg->NewAreasLevel;
  area.AccessFlags = Cfg->NewAreasFlags;
  area.DenyFlags = Cfg->NewAreasDenyFlags;
  area.WriteLevel = Cfg->NewAreasWriteLevel;
  area.WriteFlags = Cfg->NewAreasWriteFlags;
  area.WriteDenyFlags = Cfg->NewAreasWriteDenyFlags;
  area.MaxMessages = NewAreaMaxMessages;
  area.MaxDays = NewAreaMaxDays;
}

void Offer(TRecordList &list, const MESSAGE &area) {
  // The search also covers the EchoTag and the newsgroup, which the row doesn't show. An area may
  // thus be listed without the search text being visible in it.
  list.Offer(area.Key, Format(" %-15.15s %5u %5u %-44.44s ", area.Key, area.Level, area.WriteLevel, area.Display),
             {area.Key, area.Display, area.EchoTag, area.Newsgroup});
}

// Carries the new key into the tags in the users file. The area's path is not touched, even where
// SetDefaults once made it from the old key.
bool Renamed(std::string_view from, std::string_view to) { return TMsgTag(Cfg->UsersFile).Change(from, to); }

// Keeps the order of the links and leaves none out, since RemoveLink counts with the same index.
std::vector<std::string> AddressesOf(const TEchoLink &links) {
  std::vector<std::string> texts;
  for (const ECHOLINK &link : links) texts.push_back(AddressText(link.LinkAddress()));
  return texts;
}

// An entry that leaves out its zone or net continues from the last link.
void AddLinks(TEchoLink &links, std::string_view entry) {
  // Walks on until Next finds no more, which makes the last link the current one before the entry
  // is added. With no links the loop ends at once.
  for (bool more = links.First(); more;) more = links.Next();
  links.AddString(entry);
}

void RemoveLink(TEchoLink &links, size_t index) {
  // The link must be the current one before Delete, and an index that can't be reached deletes
  // nothing.
  if (MoveToEntry(links, index)) links.Delete();
}

void CMessageLinksDlg(const MESSAGE &area) {
  TDialog dialog{" Links ", {5, 22, 20, 56}, OkCancelHelp(12)};
  // The links are loaded by EchoTag and not by the area's key, so without a tag there is nothing
  // to look up. This is tested before the links are opened.
  if (area.EchoTag.empty()) {
    MessageBox(dialog.Title, "The area has no EchoTag");
    return;
  }
  TEchoLink links(Cfg->SystemPath);
  links.Load(area.EchoTag);
  // The functions share the one list in links: Add and Remove change it, and Addresses reads it
  // again for the panel. None of them calls Save.
  const TAddressPanel panel{.AddTitle = " Add Link ",
                            .RemoveTitle = " Remove Link ",
                            .Height = 11,
                            .PickerTop = 6,
                            .Addresses = [&] { return AddressesOf(links); },
                            .Add = [&](std::string_view entry) { AddLinks(links, entry); },
                            .Remove = [&](size_t index) { RemoveLink(links, index); }};
  panel.PlaceIn(dialog);
  // The one place where the links are saved. Leaving the dialog with Cancel keeps it from being
  // reached, and a failed write comes back as a complaint.
  dialog.Accept = [&] { return Written(links.Save()); };
  RunDialog(dialog);
}

// clang-format off
void CMessageSecurityDlg(MESSAGE &area) {
  // Each line joins a level with its required and denied flags. Reading and writing are set apart,
  // and SetDefaults fills both sets from Cfg.
  AreaSecurityDlg(" Message Security ", {7, 14, 18, 65}, 36, {
      {"Access Security", {&area.Level, &area.AccessFlags, &area.DenyFlags}},
      {"Write Security", {&area.WriteLevel, &area.WriteFlags, &area.WriteDenyFlags}},
  });
}

TDialog MessageAreaForm(MESSAGE &area) {
  // The widest choice of formats in the setup dialogs, because an area can also be a newsgroup or
  // pass its mail through.
  const std::vector<int> formats{StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson, StorageUsenet,
                                 StoragePassthrough};
  // Rows 2, 4 and 5 hold two fields each, so a field added there must not run into its neighbour.
  return {" Message Areas ", {3, 5, 21, 74}, {}, {
      {0, 1, " Key       ", Text(area.Key, 16)},
      {1, 1, " Display   ", Text(area.Display, 54)},
      {2, 1, " Storage   ", Storage(&area.Storage, formats)},
      {2, 30, " Hudson Board ", Number(&area.Board)},
      {3, 1, " Path      ", Text(area.Path, 54)},
      {4, 13, " Show in Global Lists    ", Toggle(&area.ShowGlobal)},
      {4, 45, " EchoMail Kludges ", Toggle(&area.EchoMail)},
      {5, 13, " Use with Offline Reader ", Toggle(&area.Offline)},
      {5, 45, " Update Newsgroup ", Toggle(&area.UpdateNewsgroup)},
      {6, 1, " EchoTag   ", Text(area.EchoTag, 54)},
      {7, 1, " Newsgroup ", Text(area.Newsgroup, 54)},
      {8, 1, " Last retr ", Number(&area.LastRetrieved, 7)},
      {9, 1, " Address   ", Text(area.Address, 32)},
      {10, 1, " Max.Msgs. ", Number(&area.MaxMessages)},
      {11, 1, " Max Days  ", Number(&area.MaxDays)},
  }};
}
// clang-format on

}  // namespace

void CMessageDlg() {
  // The headings have the column widths of the rows made in Offer, 74 characters in all. The frame
  // of the form depends on the button row: 3 + 15 + 3 = 21.
  const TAreaKind<MESSAGE> kind{
      .ButtonRow = 15,
      .AddTitle = " Add Message Area ",
      .ListTitle = " Message Areas List ",
      .ListHeadings = Format(" %-15.15s %5s %5s %-44.44s ", "Key", "Level", "Wrt.L", "Description"),
      .Offer = Offer,
      .SetDefaults = SetDefaults,
      .Links = CMessageLinksDlg,
      .Security = CMessageSecurityDlg,
      .Renamed = Renamed,
  };
  // Serves as database and current area at once, so the form built on it follows each move of the
  // editor.
  TMsgData areas(Cfg->SystemPath);
  RunAreaEditor(areas, MessageAreaForm(areas), kind);
}
