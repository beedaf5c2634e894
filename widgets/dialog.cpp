#include "widgets/dialog.h"

#include <algorithm>

#include "plyx/menu.h"
#include "plyx/output.h"

namespace {

constexpr int HotLetterAttr = plyx::attrib(plyx::Yellow, plyx::Green);
constexpr int DisabledAttr = plyx::attrib(plyx::DarkGray, plyx::Green);

// An item's tag is its number, counted from 0 through the rows and then the buttons.
int RowCount(const TDialog &dialog) { return static_cast<int>(dialog.Rows.size()); }

int StartTag(const TDialog &dialog) {
  const auto ok = std::ranges::find(dialog.Buttons, ButtonRole::Ok, &TDialogButton::Role);
  if (dialog.Start == StartOn::FirstRow || ok == dialog.Buttons.end()) return 0;
  return RowCount(dialog) + static_cast<int>(ok - dialog.Buttons.begin());
}

int ValueCol(const TDialogRow &row) {
  return row.ValueCol != 0 ? row.ValueCol : row.Col + static_cast<int>(row.Label.size()) + 1;
}

void DrawContents(const TDialog &dialog) {
  plyx::wclear();
  for (const TDialogButton &button : dialog.Buttons) {
    DisplayButton(button.Row, button.Col, button.Label, dialog.Attr & plyx::BackgroundBits);
  }
  for (const TDialogRow &row : dialog.Rows) {
    if (row.Field.Show) row.Field.Show(row.Row, ValueCol(row));
  }
  if (dialog.Draw) dialog.Draw();
}

int ChooseItem(const TDialog &dialog, int startTag) {
  plyx::wmenubegc();
  int tag = 0;
  for (const TDialogRow &row : dialog.Rows) plyx::wmenuitem(row.Row, row.Col, row.Label, 0, tag++);
  for (const TDialogButton &button : dialog.Buttons) {
    const int flags = button.Role == ButtonRole::Disabled ? plyx::ItemDisabled : 0;
    plyx::wmenuitem(button.Row, button.Col, button.Label, button.HotLetter, tag++, flags);
  }
  plyx::wmenuend(startTag, plyx::MenuTypeDialog, 0, 0, ItemAttr, HotLetterAttr, DisabledAttr, ItemBarAttr);
  return plyx::wmenuget();
}

// The dialog's result, when the item ends it.
std::optional<bool> Perform(const TDialog &dialog, int tag) {
  if (tag == plyx::MenuCancelled) return false;
  if (tag < RowCount(dialog)) {
    const TDialogRow &row = dialog.Rows[tag];
    if (row.Field.Edit) Complain(dialog.Title, row.Field.Edit(row.Row, ValueCol(row)));
    return std::nullopt;
  }
  const TDialogButton &button = dialog.Buttons[tag - RowCount(dialog)];
  if (button.Action) button.Action();
  if (button.Role == ButtonRole::Cancel) return false;
  if (button.Role == ButtonRole::Ok && !(dialog.Accept && Complain(dialog.Title, dialog.Accept()))) return true;
  return std::nullopt;
}

}  // namespace

bool Complain(std::string_view title, TComplaint complaint) {
  if (complaint) MessageBox(title, *complaint);
  return complaint.has_value();
}

TDialogButtons OkCancel(int row, TDialogButtons others) {
  others.push_back({row, 2, "   Ok   ", 'O', {}, ButtonRole::Ok});
  others.push_back({row, 12, " Cancel ", 'C', {}, ButtonRole::Cancel});
  return others;
}

TDialogButtons OkCancelHelp(int row, TDialogButtons others, ButtonRole help) {
  others.push_back({row, 22, "  Help  ", 'H', {}, help});
  return OkCancel(row, std::move(others));
}

bool RunDialog(const TDialog &dialog) {
  const TDialogWindow window(dialog.Outline, dialog.Title,
                             {dialog.Attr, dialog.Attr, dialog.TitleAttr, plyx::BoxDouble});
  if (!window) return false;
  for (int tag = StartTag(dialog);;) {
    DrawContents(dialog);
    tag = ChooseItem(dialog, tag);
    if (const auto result = Perform(dialog, tag)) return *result;
  }
}
