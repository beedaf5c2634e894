// The frame of the editors that browse a database one record at a time. The rows are bound to the database object's
// current record, so edits stay on the screen until they are written or another record is loaded.
#pragma once

#include "station/globals.h"
#include "vesk_api/config.h"
#include "widgets/fields.h"

inline constexpr std::string_view KeyMissing = "The key is empty";
inline constexpr std::string_view KeyTaken = "That key is in use";

inline TComplaint Written(bool written) { return written ? TComplaint() : "The record was not written"; }

inline constexpr std::string_view FileUnreadable = "The file cannot be read";

// True, once the operator has been told, when the file is there but cannot be read. An editor that saves its whole
// file must not take such a one for an empty one, or the first save would replace it.
bool ReportUnreadable(std::string_view title, std::string_view path);

// What the common buttons do. An editor without Insert has no such button; one without List has an idle one.
struct TRecordActions {
  std::function<TComplaint()> Change;
  std::function<void()> Add;
  std::function<void()> Insert;
  std::string_view DeleteTitle;
  std::function<bool()> Delete;  // called once the operator has confirmed
  std::function<void()> List;
  std::function<void()> Previous;
  std::function<void()> Next;
};

// Two rows of buttons lie this far apart.
inline constexpr int ButtonRowPitch = 2;

// Where they are. With an Insert button, Delete is in the row above.
struct TRecordButtons {
  int Row = 0;
  std::string_view ChangeLabel = " Change ";
  char ChangeLetter = 'C';
  int DeleteCol = 22;
  int PreviousCol = 47;
};

// Adds the common buttons to the form's own, and runs it until Esc.
void RunRecordEditor(TDialog form, const TRecordButtons &buttons, const TRecordActions &actions);

// Asks for a text and hands it to `list`.
TDialogButton SearchButton(int row, std::string_view title, std::function<void(std::string_view)> list);
