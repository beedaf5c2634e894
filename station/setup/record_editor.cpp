#include "station/setup/record_editor.h"

#include "vesk_api/support/file.h"

namespace {

constexpr int ButtonPitch = 10;

void ConfirmAndDelete(const TRecordActions &actions) {
  if (MessageBox(actions.DeleteTitle, "Are you really sure ?") && !actions.Delete()) {
    MessageBox(actions.DeleteTitle, "The record was not deleted");
  }
}

}  // namespace

void RunRecordEditor(TDialog form, const TRecordButtons &buttons, const TRecordActions &actions) {
  const int row = buttons.Row;
  const int deleteRow = actions.Insert ? row - ButtonRowPitch : row;
  const TDialogButtons common{
      {row, 2, buttons.ChangeLabel, buttons.ChangeLetter, [&] { Complain(form.Title, actions.Change()); }},
      {row, 12, "  Add   ", 'A', actions.Add},
      {deleteRow, buttons.DeleteCol, " Delete ", 'D', [&] { ConfirmAndDelete(actions); }},
      {row, 32, "  List  ", 'L', actions.List},
      {row, buttons.PreviousCol, "  Prev. ", 'P', actions.Previous},
      {row, buttons.PreviousCol + ButtonPitch, "  Next  ", 'N', actions.Next},
  };
  form.Buttons.insert(form.Buttons.end(), common.begin(), common.end());
  if (actions.Insert) form.Buttons.push_back({row, 22, " Insert ", 'I', actions.Insert});
  RunDialog(form);
}

bool ReportUnreadable(std::string_view title, std::string_view path) {
  if (!IsUnreadable(path)) return false;
  MessageBox(title, FileUnreadable);
  return true;
}

TDialogButton SearchButton(int row, std::string_view title, std::function<void(std::string_view)> list) {
  return {row, 32, " Search ", 'r', [title, list = std::move(list)] {
            if (const auto text = InputLine({10, 19, 12, 60}, title, " String ", 27)) list(*text);
          }};
}
