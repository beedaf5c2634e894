// The editor of one BBS menu. Prev. and Next keep an item's edits in the list, and only Save writes the file.
#include "bbs/session/menu_commands.h"
#include "plyx/output.h"
#include "station/setup/color_picker.h"
#include "station/setup/command_picker.h"
#include "station/setup/record_editor.h"
#include "station/setup/security.h"
#include "station/setup/setup.h"
#include "vesk_api/menu.h"

namespace {

constexpr int CommandWidth = 35;

TDialogField Color(uint8_t &attribute) {
  // The sample is drawn in the attribute being edited, so the field is its own preview. The
  // attribute is held by reference and must outlive the field.
  return SubDialog([&attribute](int row, int col) { plyx::wprints(row, col, attribute, "Sample color text"); },
                   [&attribute] { attribute = CSelectColorDlg(attribute).value_or(attribute); });
}

TDialogField Command(MENUITEM &item) {
  const auto show = [&item](int row, int col) {
    const std::string label = CommandLabel(item.Command);
    const std::string text = label.empty() ? "???" : Format("%d - %s", item.Command, label);
    DisplayTextField(row, col, text, CommandWidth, CommandWidth);
  };
  return SubDialog(show, [&item] {
    // The picker isn't told the present command. When it returns nothing, the item stays as it
    // was.
    if (const auto code = PickMenuCommand()) item.Command = *code;
  });
}

// clang-format off
void CMenuPromptDlg(MENUHDR &header) {
  // The prompt and its two colors belong to the header, which the items of the menu share, so
  // moving to another item doesn't change them.
  RunOnRecord(header, {" Menu Prompt ", {8, 4, 15, 74}, OkCancel(4), {
      {0, 1, " Display    ", Text(header.Prompt, 54)},
      {1, 1, " Color      ", Color(header.Color)},
      {2, 1, " Hilight    ", Color(header.Hilight)},
  }, StartOn::FirstRow});
}

TDialog MenuForm(TMenu &menu) {
  // The buttons' functions run after this call has returned. They may still use the menu, because
  // it is a reference to the caller's object and not a local copy.
  const TDialogButtons buttons{
      {9, 32, " Prompt ", 'r', [&] { CMenuPromptDlg(menu.Header); }},
      SecurityButton(9, 52, [&] {
        CSecurityDlg(" Item Security ", {&menu.Level, &menu.AccessFlags, &menu.DenyFlags});
      }),
  };
  return {" Menu Editor ", {5, 2, 19, 76}, buttons, {
      {0, 1, " Key        ", Text(menu.Key, 15)},
      {1, 1, " Display    ", Text(menu.Display, 58)},
      {2, 1, " Color      ", Color(menu.Color)},
      {3, 1, " Hilight    ", Color(menu.Hilight)},
      {4, 1, " Command    ", Command(menu)},
      {5, 1, " Argument   ", Text(menu.Argument, 58)},
      {6, 1, " Automatic  ", Toggle(&menu.Automatic)},
      {7, 1, " First Time ", Toggle(&menu.FirstTime)},
  }};
}

void EditMenu(TMenu &menu, std::string_view path) {
  // The form edits a current item apart from the list, and Update puts it back. It therefore comes
  // before SaveFile, Previous and Next, which would otherwise write or leave the item without its
  // latest edits. Add and Insert call New first, so that the item put in is a fresh one and not a
  // copy of the item on the screen.
  RunRecordEditor(MenuForm(menu), {.Row = 11, .ChangeLabel = "  Save  ", .ChangeLetter = 'v', .PreviousCol = 52}, {
      .Change = [&] { menu.Update(); return Written(menu.SaveFile(path)); },
      .Add = [&] { menu.New(); menu.Add(); },
      .Insert = [&] { menu.New(); menu.Insert(); },
      .DeleteTitle = "Delete Item",
      .Delete = [&] { return menu.Delete(); },
      .Previous = [&] { menu.Update(); menu.Previous(); },
      .Next = [&] { menu.Update(); menu.Next(); },
  });
}
// clang-format on

}  // namespace

void CMenuEditorDlg(std::string_view path) {
  // Owns the menu for the whole dialog, as the form and the callbacks merely refer to it.
  TMenu menu;
  // An empty file is a new menu.
  if (!menu.LoadFile(path) && ReportUnreadable(" Menu Editor ", path)) return;
  // Save writes to this same path. It is a view, so the caller's text must last until the editor
  // closes.
  EditMenu(menu, path);
}
