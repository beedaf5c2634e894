// The full-screen editor: the caller's keys and screen around a TTextBuffer.
#include <algorithm>

#include "bbs/messages/editor.h"
#include "bbs/messages/viewer.h"
#include "bbs/terminal/embedded.h"
#include "common/linux.h"
#include "plyx/keys.h"
#include "plyx/text_buffer.h"

namespace {

// The longest indicators, such as "^KD" between two blanks, take 5 columns, so drawing the rule
// back over 6 wipes them out.
constexpr int IndicatorColumn = 2;
constexpr int IndicatorWidth = 6;

// The cursor key that a control key stands for, else the key itself.
int AsEditingKey(int key) {
  switch (key) {
    case Ctrl('E'): return plyx::KeyUp;
    case Ctrl('X'): return plyx::KeyDown;
    case Ctrl('S'): return plyx::KeyLeft;
    case Ctrl('D'): return plyx::KeyRight;
    case plyx::KeyRubout: return plyx::KeyDelete;
    default: return key;
  }
}

// After a prefix key, a letter counts in either case and with Ctrl.
bool Means(int key, char letter) { return key == letter || key == AsciiLower(letter) || key == Ctrl(letter); }

// The text fills the caller's screen below the header, so that the row being typed is never below its last line.
size_t WindowRows(const TEmbedded &terminal) { return std::max(terminal.ScreenHeight() - FullHeaderRows, 1); }

}  // namespace

// Run alternates between drawing and one key: Display sends what changed in Buffer, and Obey
// either edits Buffer or moves State out of Editing, which ends the loop. The typed text lives in
// Buffer until Run hands it back, so Editor.Text is out of date in between.
class TFullScreenEditor {
 public:
  explicit TFullScreenEditor(TEditor &editor)
      : Editor(editor),
        Terminal(*editor.Embedded),
        Buffer(editor.Text, DisplayWidth, WindowRows(*editor.Embedded), LongestWrittenText) {}

  bool Run() {
    DrawHeader();
    while (State == Editing) {
      Display();
      Obey(Terminal.ReadKey());
    }
    // Quitting leaves an empty text and returns false, which TLetterEditor::Edit turns into an
    // abort. A lost session counts as Saved, so what was typed survives.
    Editor.Text = State == Saved ? Buffer.Lines() : TTextLines();
    Terminal.ClearScreen();
    return State == Saved;
  }

 private:
  void DrawHeader() {
    Editor.DisplayScreen();
    // The screen has just been drawn anew, so Display must send the text lines again and not only
    // those edited since.
    Buffer.ForgetDrawn();
  }

  void Display() {
    Buffer.DrawChanges(
        [&](int row, std::string_view text) { Terminal.PrintfAt(FullHeaderRows + row, 1, CLEAR_EOL "%s", text); });
    Terminal.MoveCursor(FullHeaderRows + Buffer.CursorRow(), Buffer.CursorColumn());
  }

  void Indicate(std::string_view keys) {
    Terminal.PrintfAt(FullHeaderRows, IndicatorColumn, YELLOW_ON_BLUE " %s ", keys);
  }

  void RestoreRule() {
    Terminal.PrintfAt(FullHeaderRows, IndicatorColumn, CYAN_ON_BLUE RULE "%c" CYAN, IndicatorWidth);
  }

  void Help(std::string_view keys) {
    Indicate(keys);
    Terminal.DisplayFile("fshelp");
    DrawHeader();
  }

  void AfterCtrlK() {
    Indicate("^K");
    const int key = Terminal.ReadKey();
    if (key == '?') return Help("^K?");
    if (Means(key, 'Q') || Means(key, 'D')) {
      State = Means(key, 'D') ? Saved : Quit;
      Indicate(State == Saved ? "^KD" : "^KQ");
    }
    RestoreRule();
    // After ^KD or ^KQ the key is used up. Another key is obeyed as if ^K had not come before it,
    // so the 0 of a lost session still reaches ObeyPlainKey and saves.
    if (State == Editing) ObeyPlainKey(key);
  }

  void AfterCtrlQ() {
    Indicate("^Q");
    int key = Terminal.ReadKey();
    if (Means(key, 'S') || Means(key, 'D')) {
      // Translated before ObeyPlainKey, where a Ctrl-S would move the cursor left through
      // AsEditingKey instead of to the start of the line.
      key = Means(key, 'S') ? plyx::KeyHome : plyx::KeyEnd;
      Indicate(key == plyx::KeyHome ? "^QS" : "^QD");
    }
    RestoreRule();
    ObeyPlainKey(key);
  }

  void ObeyPlainKey(int key) {
    switch (key) {
      case 0: State = Saved; break;  // the session is gone
      case Ctrl('Z'): State = Saved; break;
      case Ctrl('N'): Help("^N"); break;
      case Ctrl('L'): DrawHeader(); break;
      default: Buffer.Edit(AsEditingKey(key));
    }
  }

  void Obey(int key) {
    if (key == Ctrl('K')) return AfterCtrlK();
    if (key == Ctrl('Q')) return AfterCtrlQ();
    ObeyPlainKey(key);
  }

  TEditor &Editor;
  TEmbedded &Terminal;
  TTextBuffer Buffer;
  enum { Editing, Saved, Quit } State = Editing;
};

bool TEditor::FullScreen() { return TFullScreenEditor(*this).Run(); }
