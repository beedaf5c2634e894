#include "bbs/messages/comment_editor.h"

#include "bbs/terminal/embedded.h"

#define OPTION(key, label) LIGHT_CYAN key YELLOW " ... " label

namespace {

constexpr uint16_t CommentWidth = 60;

// clang-format off
constexpr char Options[] =
    "\n" LIGHT_GREEN "EDITOR OPTIONS:\n\n"
    "  " OPTION("S", "Save comment    ") OPTION("R", "Retype a line\n")
    "  " OPTION("A", "Append text     ") OPTION("D", "Delete line\n")
    "  " OPTION("L", "List text       ") OPTION("I", "Insert line(s)\n")
    "  " OPTION("C", "Change text     ") OPTION("N", "New comment\n")
    "  " OPTION("H", "Help\n")
    "\n" LIGHT_GREEN "Editor\n"
    LIGHT_CYAN "Make your selection (S,R,A,D,L,I,C,N,H or X to exit): " GREY;
// clang-format on

}  // namespace

TCommentEditor::TCommentEditor(const TSessionContext &context, TTextLines &description)
    : TEditor(context), Description(description) {
  Width = CommentWidth;
}

bool TCommentEditor::Write() {
  Clear();
  if (StartText("comment")) return true;
  Save();
  return false;
}

void TCommentEditor::Save() {
  for (const std::string &line : Text) Description.Add(line);
}

void TCommentEditor::Menu() {
  while (!Embedded->AbortSession()) {
    Embedded->Printf(Options);
    if (!Obey(Embedded->InputKey(InputHotKey))) return;
  }
  Save();
}

// False when the comment is saved or thrown away.
bool TCommentEditor::Obey(char key) {
  bool save = false;
  switch (key) {
    case 'S': save = true; break;
    case 'A': save = !AppendText(); break;
    case 'I': save = !InsertLines(); break;
    case 'N': return Write();
    case 'R': RetypeLine(); break;
    case 'D': DeleteLine(); break;
    case 'L': ListText(); break;
    case 'C': ChangeText(); break;
    case 'X':
      if (!ConfirmThrowAway("comment")) break;
      Embedded->Printf("\n" LIGHT_RED "Comment aborted!\n");
      return false;
    default: break;
  }
  if (save) Save();
  return !save;
}
