// A dialog is a table of rows, each bound to the value that it edits (fields.h has the kinds), and some buttons:
//
//   RunDialog({" Site Informations ", {9, 5, 18, 73}, OkCancelHelp(6), {
//       {0, 1, " System Name  ", Text(Cfg->SystemName, 50)},
//       {1, 1, " Lock Speed   ", Toggle(&Cfg->LockSpeed)},
//   }});
//
// Edits reach the values at once. A dialog that can be cancelled is bound to copies, or is run by RunOnRecord.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "widgets/widgets.h"

// Why something was not done, in words for the operator. Nothing means that it was.
using TComplaint = std::optional<std::string_view>;

// Shows the complaint in a message box; false when there is none.
bool Complain(std::string_view title, TComplaint complaint);

// Both get the position of the value. Either may be missing.
struct TDialogField {
  std::function<void(int row, int col)> Show;
  std::function<TComplaint(int row, int col)> Edit;
};

struct TDialogRow {
  int Row = 0, Col = 0;
  std::string_view Label;
  TDialogField Field;
  int ValueCol = 0;  // 0: one blank after the label
};

enum class ButtonRole { Action, Ok, Cancel, Disabled };

struct TDialogButton {
  int Row = 0, Col = 0;
  std::string_view Label;
  char HotLetter = 0;
  std::function<void()> Action;
  ButtonRole Role = ButtonRole::Action;
};

using TDialogButtons = std::vector<TDialogButton>;

// The usual row of buttons, and any others.
TDialogButtons OkCancel(int row, TDialogButtons others = {});
TDialogButtons OkCancelHelp(int row, TDialogButtons others = {}, ButtonRole help = ButtonRole::Action);

enum class StartOn { Ok, FirstRow };

struct TDialog {
  std::string_view Title;
  TOutline Outline;
  TDialogButtons Buttons;
  std::vector<TDialogRow> Rows;
  StartOn Start = StartOn::Ok;         // without an Ok button, always the first row
  std::function<void()> Draw;          // whatever else the window shows; called after every change
  std::function<TComplaint()> Accept;  // called for Ok; a complaint keeps the dialog open
  int Attr = DialogAttr;
  int TitleAttr = DialogAttr;
};

// True after Ok, false after Cancel or Esc.
bool RunDialog(const TDialog &dialog);

// Runs a dialog whose rows are bound to `record`; Cancel and Esc put the record back as it was.
template <typename Record>
bool RunOnRecord(Record &record, const TDialog &dialog) {
  const Record snapshot = record;
  const bool accepted = RunDialog(dialog);
  if (!accepted) record = snapshot;
  return accepted;
}
