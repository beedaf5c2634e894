// The editor of the external archivers.
#include "station/setup/lists.h"
#include "station/setup/record_editor.h"
#include "station/setup/setup.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr bool AnySystem = false;

// Looks the key up with a packer of its own, so the record being edited keeps its fields and its
// place. An empty complaint means that the key is free.
TComplaint CheckNewKey(std::string_view key) {
  if (key.empty()) return KeyMissing;
  return TPacker(Cfg->SystemPath).Read(key, AnySystem) ? KeyTaken : TComplaint();
}

TComplaint ChangeCompressor(TPacker &packer) {
  // A key that is unchanged, or changed in letter case alone, skips the lookup, which would find
  // the record itself and call its key taken. Changing "ZIP" to "zip" thus passes, while "ZIP" to
  // "ARJ" is checked.
  const TComplaint complaint = EqualsNoCase(packer.Key, packer.LoadedKey()) ? TComplaint() : CheckNewKey(packer.Key);
  // Update is not reached when there is a complaint, so a refused key writes nothing.
  return complaint ? complaint : Written(packer.Update());
}

TComplaint AddCompressor(TPacker &added) {
  // A new record has no earlier key to compare with, so the lookup is made every time.
  const TComplaint complaint = CheckNewKey(added.Key);
  return complaint ? complaint : Written(added.Add());
}

void CCompressorListDlg(TPacker &current) {
  // The space after "No" makes both words three characters long and keeps the columns after them
  // in line.
  const auto word = [](uint8_t enabled) { return enabled ? "Yes" : "No "; };
  TRecordList list(current.Key);
  // A second packer walks through the records. The caller's one stays on its record until a choice
  // is made.
  TPacker packer(Cfg->SystemPath);
  for (bool more = packer.First(); more; more = packer.Next()) {
    // The wider gaps centre the words under their headings: the Windows word starts two columns to
    // the right of its heading, and the Linux word one.
    list.Offer(packer.Key, Format(" %-12.12s %-31.31s %s  %s    %s    %s  ", packer.Key, packer.Display,
                                  word(packer.Dos), word(packer.Os2), word(packer.Windows), word(packer.Linux)));
  }
  const std::string headings =
      Format(" %-12.12s %-31.31s %s  %s %s %s  ", "Key", "Display", "DOS", "OS/2", "Windows", "Linux");
  // Leaving the list without a choice skips the Read, so the editor goes on showing the same
  // record.
  if (const auto key = list.Pick(" Compressors List ", headings, {10, 4, 23, 75})) current.Read(*key);
}

// clang-format off
void CAddCompressorDlg(TPacker &packer) {
  // The new record is filled in apart from the one on the screen. The editor's packer is replaced
  // after the dialog has succeeded, which makes the added record the current one.
  TPacker added(Cfg->SystemPath);
  TDialog dialog{" Add Compressor ", {9, 17, 15, 62}, OkCancelHelp(3), {
      {0, 1, " Key     ", Text(added.Key, 15)},
      {1, 1, " Display ", Text(added.Display, 31)},
  }};
  dialog.Accept = [&] { return AddCompressor(added); };
  if (RunDialog(dialog)) packer = added;
}

// The fields refer to the members of the packer itself, not to copies, so this one form shows
// whichever record is loaded into it. The packer has to outlive the form.
TDialog CompressorForm(TPacker &packer) {
  return {" Compressors ", {7, 5, 18, 74}, {}, {
      {0, 1, " Key         ", Text(packer.Key, 31)},
      {1, 1, " Display     ", Text(packer.Display, 52)},
      {2, 1, " Position    ", Number(&packer.Position)},
      {3, 1, " Id          ", Text(packer.Id, 52)},
      {4, 1, " Pack Cmd.   ", Text(packer.PackCmd, 52)},
      {5, 1, " Unpack Cmd. ", Text(packer.UnpackCmd, 52)},
      {6, 1, " DOS         ", Toggle(&packer.Dos)},
      {6, 19, " OS/2    ", Toggle(&packer.Os2)},
      {6, 33, " Windows ", Toggle(&packer.Windows)},
      {6, 47, " Linux   ", Toggle(&packer.Linux)},
  }};
}
// clang-format on

}  // namespace

void CCompressorDlg() {
  TPacker packer(Cfg->SystemPath);
  // Loads a record before the form is first shown.
  packer.First(AnySystem);
  // Every callback captures the same packer by reference. That is how a move, an addition or a
  // choice from the list reaches the form.
  RunRecordEditor(CompressorForm(packer), {.Row = 8},
                  {.Change = [&] { return ChangeCompressor(packer); },
                   .Add = [&] { CAddCompressorDlg(packer); },
                   .DeleteTitle = "Delete Record",
                   .Delete = [&] { return packer.Delete(); },
                   .List = [&] { CCompressorListDlg(packer); },
                   .Previous = [&] { packer.Previous(AnySystem); },
                   .Next = [&] { packer.Next(AnySystem); }});
}
