/*
 * Runs the record editor for one kind of area, with buttons for moving, links, search and security
 * added to the form. The area object is both the record that the form shows and the way to the
 * file. Edits and moves go through WriteEdits, new areas through WriteNew, and both check the key
 * before anything is written.
 */
#include "station/setup/area_editor.h"

#include <utility>

#include "vesk_api/support/text.h"

namespace {

template <typename Areas, typename Record>
class TAreaEditor {
 public:
  TAreaEditor(Areas &areas, const TAreaKind<Record> &kind) : Area(areas), Kind(kind) {}

  void Run(TDialog form) {
    const int upperRow = Kind.ButtonRow - ButtonRowPitch;
    // The title is copied into the lambda because the form is moved away below.
    form.Buttons = {
        {upperRow, 2, "  Move  ", 'M', [this, title = form.Title] { Complain(title, Move()); }},
        {upperRow, 22, " Links  ", 'k', [this] { Links(); }},
        SearchButton(upperRow, " Search Area ", [this](std::string_view text) { List(text); }),
        SecurityButton(upperRow, 47, [this] { Kind.Security(Area); }),
    };
    Area.First();
    RunRecordEditor(std::move(form), {.Row = Kind.ButtonRow, .DeleteCol = 12},
                    {.Change = [this] { return WriteEdits([this] { return Area.Update(); }); },
                     .Add = [this] { AskForNew([this] { return Area.Add(); }); },
                     .Insert = [this] { AskForNew([this] { return Area.Insert(); }); },
                     .DeleteTitle = "Delete Area",
                     .Delete = [this] { return Area.Delete(); },
                     .List = [this] { List({}); },
                     .Previous = [this] { Area.Previous(); },
                     .Next = [this] { Area.Next(); }});
  }

 private:
  using TWrite = std::function<bool()>;

  TComplaint CheckNewKey(std::string_view key) {
    if (key.empty()) return KeyMissing;
    return Area.HasKey(key) ? KeyTaken : TComplaint();
  }

  TComplaint WriteEdits(const TWrite &write) {
    // Copied before the write, since LoadedKey is compared with it afterwards to see whether the
    // area was renamed.
    const std::string oldKey = Area.LoadedKey.Str();
    // A change of case alone, such as NEWS to News, is no new key and skips the check, which could
    // find the area itself.
    if (!EqualsNoCase(Area.Key, oldKey)) {
      if (const TComplaint complaint = CheckNewKey(Area.Key)) return complaint;
    }
    if (!write()) return Written(false);
    // Records that name the area are changed only after the area is written, so a failed write
    // leaves them with the key that still exists.
    if (Area.LoadedKey == oldKey || Kind.Renamed(oldKey, Area.LoadedKey)) return {};
    return "Renamed, but some records keep the old key";
  }

  // Takes the record by value, so the defaults go into a copy and a refused attempt leaves the
  // dialog's fields as they were typed.
  TComplaint WriteNew(Record added, const TWrite &write) {
    if (const TComplaint complaint = CheckNewKey(added.Key)) return complaint;
    if (Kind.SetDefaults) Kind.SetDefaults(added);
    Record &shown = Area;
    // The write takes its data from Area, so the new record has to stand there first. When the
    // write fails, the record shown before comes back.
    const Record before = std::exchange(shown, added);
    const bool written = write();
    if (!written) shown = before;
    return Written(written);
  }

  // clang-format off
  void AskForNew(const TWrite &write) {
    Record added;
    TDialog dialog{Kind.AddTitle, {9, 4, 15, 75}, OkCancelHelp(3), {
        {0, 1, " Key         ", Text(added.Key, 15)},
        {1, 1, " Description ", Text(added.Display, 54)},
    }};
    dialog.Accept = [&] { return WriteNew(added, write); };
    RunDialog(dialog);
  }
  // clang-format on

  std::optional<std::string> PickKey(std::string_view search) const {
    TRecordList list(Area.LoadedKey, search);
    // A second object walks the areas, so that the one bound to the form keeps its record and its
    // unsaved edits.
    Areas other(Cfg->SystemPath);
    for (bool more = other.First(); more; more = other.Next()) Kind.Offer(list, other);
    return list.Pick(Kind.ListTitle, Kind.ListHeadings);
  }

  void List(std::string_view search) {
    // An area that another line has just deleted must not leave a blank form standing for the one loaded before.
    if (const auto key = PickKey(search); key && Area.HasKey(*key)) Area.Read(*key, false);
  }

  TComplaint Move() {
    const auto target = PickKey({});
    // Moving also writes what was edited on the form, so it needs the same key check and renaming
    // as a change. Without a target nothing is written.
    return target ? WriteEdits([&] { return Area.MoveAfter(*target); }) : TComplaint();
  }

  void Links() const {
    if (Kind.Links) Kind.Links(Area);
  }

  Areas &Area;
  const TAreaKind<Record> &Kind;
};

}  // namespace

template <typename Areas, typename Record>
void RunAreaEditor(Areas &areas, TDialog form, const TAreaKind<Record> &kind) {
  TAreaEditor<Areas, Record>(areas, kind).Run(std::move(form));
}

// The template's body is in this file only, so another kind of area needs its own line here before
// other sources can link to it.
template void RunAreaEditor(TMsgData &, TDialog, const TAreaKind<MESSAGE> &);
template void RunAreaEditor(TFileData &, TDialog, const TAreaKind<FILES> &);
