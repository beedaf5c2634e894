/*
 * Draws the windows that cover part of the screen, each for as long as its window object or call
 * lasts. A TListWindow shows its frame and headings when constructed and its rows only in Pick,
 * while questions and notices go through one shared box.
 */
#include "tools/reader/popups.h"

#include <vector>

#include "plyx/keyboard.h"
#include "plyx/output.h"

namespace {

constexpr TOutline ListFrame{4, 2, 22, 76};
constexpr TOutline ListRows{6, 3, 21, 75};
// Both edges belong to the list, hence the 1: columns 3 to 75 are 73 columns.
constexpr int ListWidth = ListRows.Right - ListRows.Left + 1;
constexpr TWindowLook ListLook{plyx::LightCyan, plyx::Blue, plyx::Yellow};

// Rows 5 to 21 lie inside the border, 17 in all for the 16 help lines, so a longer list needs a
// taller frame.
constexpr TOutline HelpFrame{4, 14, 22, 76};
constexpr TWindowLook HelpLook{plyx::Yellow, plyx::NormalAttr, plyx::Yellow};
constexpr std::string_view HelpLines[] = {
    "A, Alt-A        Change message area",
    "E, Alt-E, Ins   Write new message",
    "L, Alt-L        List messages",
    "R, Alt-R        Reply to current message",
    "Q, Alt-Q        Reply to current message (quoted)",
    "V, Alt-V        Show/hide kludge lines",
    "W, Alt-W        Write current message to disk (READER.OUT)",
    "X, Alt-X        Exit",
    "Right           Next message",
    "Left            Previous message",
    "End             Display last part of current message",
    "Home            Display first part of current message",
    "Down            Scroll message display",
    "Up              Scroll message display",
    "PgDn            Display next page of message",
    "PgUp            Display previous page of message",
};

bool CentredBox(std::string_view title, std::string_view text) {
  constexpr int ButtonIndent = 4;
  return MessageBox(title, text, AlertAttr, ButtonIndent);
}

}  // namespace

TListWindow::TListWindow(std::string_view title, std::string_view headings) : Window(ListFrame, title, ListLook) {
  plyx::wprints(0, 0, plyx::Yellow, headings);
  plyx::videoupdate();
}

// An empty string in `rows` marks a row not made yet. Each row is therefore made once, however
// often the list is redrawn, provided that makeRow returns some text for it.
std::optional<size_t> TListWindow::Pick(size_t count, size_t start,
                                        const std::function<std::string(size_t)> &makeRow) const {
  std::vector<std::string> rows(count);
  const auto row = [&](int index) {
    if (rows[index].empty()) rows[index] = makeRow(index);
    return rows[index];
  };
  return PickRow(ListRows, plyx::NormalAttr, FieldAttr, {static_cast<int>(count), ListWidth, row},
                 static_cast<int>(start));
}

bool Confirm(std::string_view title) { return CentredBox(title, "Are you really sure ?"); }

// The box is the same as for a question, but the answer is dropped.
void Alert(std::string_view title, std::string_view text) { CentredBox(title, text); }

void CHelpDlg() {
  // Has to be a named object: it keeps the window open until the key has come.
  const TDialogWindow window(HelpFrame, " Help ", HelpLook);
  plyx::prints(HelpFrame.Bottom, HelpFrame.Left + 2, HelpLook.BorderAttr, " Press any key to close ");
  for (int row = 0; const std::string_view line : HelpLines) plyx::wprints(row++, 1, HelpLook.Attr, line);
  plyx::getxch();
}
