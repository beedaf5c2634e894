/*
 * Runs the keyboard loop around a text buffer that outlives each Run, so the text is still there
 * when storing it has failed.
 */
#include "tools/reader/text_editor.h"

#include "plyx/keyboard.h"
#include "tools/reader/popups.h"
#include "tools/reader/screen.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int EditorWidth = 79;

// Any row that begins with three dashes counts here, even "-----", which the reader shows as plain
// text.
bool IsTearOrOriginRow(std::string_view row) { return row.starts_with("---") || row.starts_with(" * Origin:"); }

}  // namespace

TTextEditor::TTextEditor(const TTextLines &text) : Buffer(text, EditorWidth, TextRows) {}

bool TTextEditor::Run() {
  const plyx::TTypingScope typing;
  while (!plyx::kbclosed()) {
    Display();
    plyx::showcur();
    const int key = plyx::getxch();
    plyx::hidecur();
    if (key == plyx::KeyEsc && Confirm(" Abort Message ")) return false;
    if (key == plyx::altkey('S') && Confirm(" Save Message ")) return true;
    Buffer.Edit(key == plyx::KeyRubout ? plyx::KeyBackspace : key);
  }
  // A closed keyboard counts as giving up, so the text is not stored.
  return false;
}

void TTextEditor::Display() {
  // The buffer counts rows and columns from 1 and the screen from 0: cursor row 1 lands on
  // FirstTextRow.
  Buffer.DrawChanges([](int row, std::string_view text) {
    DrawTextRow(row - 1, text, LineAttr(text, IsTearOrOriginRow(text), Contains(text, '>')));
  });
  plyx::gotoxy_(FirstTextRow + Buffer.CursorRow() - 1, Buffer.CursorColumn() - 1);
}
