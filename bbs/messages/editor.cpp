// The line editor, and the hand-over to an external one.
#include "bbs/messages/editor.h"

#include <utility>

#include "bbs/terminal/embedded.h"
#include "plyx/keys.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

#define SAVE_HINT "(Or, type '" LIGHT_CYAN "/SAVE" LIGHT_GREEN "' to save and proceed, without editing).\n\n"

namespace {

constexpr uint16_t LeastWidth = 20;
constexpr uint16_t GreatestWidth = 139;
constexpr uint16_t UsualWidth = 80;
constexpr size_t Margins = 10;
constexpr size_t LongAnswer = 19;
constexpr size_t ShortAnswer = 9;

uint16_t UsableWidth(uint16_t width) { return width >= LeastWidth && width <= GreatestWidth ? width : UsualWidth; }

void Erase(TEmbedded &terminal, std::string &line, size_t keep) {
  for (; line.size() > keep; line.pop_back()) terminal.BufferBytes("\b \b");
}

}  // namespace

TEditor::TEditor(const TSessionContext &context)
    : TSessionContext(context),
      Width(UsableWidth(User->ScreenWidth)),
      FullScreenMode(User->FullEditor && Embedded->HasGraphics()) {}

size_t TEditor::LineLength() const { return Width - Margins; }

std::string TEditor::GetString() {
  std::string line = std::exchange(Carry, {});
  Embedded->BufferBytes(line);
  for (int key = 0; line.size() < LineLength() && (key = Embedded->ReadKey()) != 0 && key != plyx::KeyEnter;) {
    if ((key == plyx::KeyBackspace || key == plyx::KeyRubout) && !line.empty()) {
      Erase(*Embedded, line, line.size() - 1);
    } else if (plyx::isprintkey(key)) {
      line += plyx::keychar(key);
      Embedded->BufferBytes({&line.back(), 1});
    }
  }

  const size_t blank = line.rfind(' ');
  if (line.size() == LineLength() && line.back() != ' ' && blank != line.npos && blank != 0) {
    Carry = line.substr(blank + 1);
    Erase(*Embedded, line, blank);
  }
  Embedded->Printf("\n");
  return line;
}

bool TEditor::InputText() {
  size_t number = 1;
  for (const std::string &line : Text) {
    number++;
    if (&line == Text.Value()) break;
  }
  do {
    if (SizeOf(Text) + Carry.size() >= LongestWrittenText) {
      Embedded->Printf("\n" LIGHT_MAGENTA "Your text has reached %lu bytes, which is all that it may hold.\n",
                       LongestWrittenText);
      return !Embedded->AbortFlag;
    }
    Embedded->Printf("%3u: ", number);
    std::string line = GetString();
    // A line is cut short by a hang-up; one that was not begun is no line of the text.
    if (Embedded->AbortFlag && line.empty()) break;
    if (EqualsNoCase(line, "/OK")) return !Embedded->AbortFlag;
    if (EqualsNoCase(line, "/SAVE")) return false;
    if (line == "/?") {
      ShowContinueBanner();
    } else {
      Text.Insert(std::move(line));
      number++;
    }
  } while (!Embedded->AbortFlag);
  return false;
}

void TEditor::ShowRuler() { Embedded->Printf("    \xDA" RULE "%c\xBF\n", LineLength()); }

void TEditor::ShowContinueBanner() {
  Embedded->Printf("\n" LIGHT_GREEN "Continue entering text. Type '" LIGHT_CYAN "/OK" LIGHT_GREEN
                   "' on a line by itself when you are\ndone. " SAVE_HINT);
}

bool TEditor::StartText(std::string_view noun) {
  Embedded->Printf("\n" LIGHT_GREEN "Type your %s now. When done, type '" LIGHT_CYAN "/OK" LIGHT_GREEN
                   "' on a line by itself.\n" SAVE_HINT,
                   noun);
  ShowRuler();
  return InputText();
}

bool TEditor::ContinueText() {
  ShowContinueBanner();
  ShowRuler();
  return InputText();
}

bool TEditor::AppendText() {
  Text.Last();
  return ContinueText();
}

bool TEditor::InsertLines() { return ChooseLine("Insert after which line", LongAnswer) == 0 || ContinueText(); }

bool TEditor::ConfirmThrowAway(std::string_view noun) {
  Embedded->Printf("\n" WHITE "Throw %s away ", noun);
  return Embedded->GetAnswer(DefaultNo) == AnswerYes;
}

void TEditor::ListLines(const TTextLines &lines) {
  int number = 0;
  int count = MoreNewPage;
  for (const std::string &line : lines) {
    Embedded->Printf(YELLOW "%3d: %s\n", ++number, line);
    count = Embedded->MoreQuestion(count);
    if (count == MoreStop || Embedded->AbortSession()) break;
  }
}

void TEditor::ListText() {
  Embedded->Printf("\n");
  ListLines(Text);
}

// Makes the chosen line current and returns its number; 0 for none.
size_t TEditor::ChooseLine(std::string_view question, size_t digits) {
  for (;;) {
    Embedded->Printf("\n" LIGHT_CYAN "%s (1-%d)? ", question, Text.Elements());
    const int64_t number = LeadingNumber(Embedded->Input(digits));
    if (number <= 0 || Embedded->AbortSession()) return 0;
    if (Text.Find([left = number](const std::string &) mutable { return --left == 0; })) return number;
    Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, that line number is out of range!\n");
  }
}

size_t TEditor::ChooseAndShowLine(std::string_view question, size_t digits) {
  const size_t number = ChooseLine(question, digits);
  if (number != 0) ShowCurrentLine("The current line reads:", number);
  return number;
}

void TEditor::ShowCurrentLine(std::string_view heading, size_t number) {
  Embedded->Printf("\n" LIGHT_GREEN "%s\n\n" YELLOW "%3d: " LIGHT_CYAN "%s\n", heading, number, *Text.Value());
}

void TEditor::ChangeText() {
  const size_t number = ChooseAndShowLine("Change text in what line", LongAnswer);
  if (number == 0) return;
  Embedded->Printf("\n" LIGHT_CYAN "Change what text?\n: ");
  const std::string old = Embedded->Input(LineLength());
  if (old.empty() || Embedded->AbortSession()) return;
  Embedded->Printf("\n" LIGHT_CYAN "Enter new text now (just RETURN to delete)\n: ");
  const std::string replacement = Embedded->Input(LineLength());
  if (Embedded->AbortSession()) return;

  std::string &line = *Text.Value();
  if (const size_t position = line.find(old); position != line.npos) line.replace(position, old.size(), replacement);
  ShowCurrentLine("New line now reads:", number);
}

void TEditor::RetypeLine() {
  if (ChooseAndShowLine("Retype what line", ShortAnswer) == 0) return;
  Embedded->Printf("\n" LIGHT_CYAN "Enter new line\n: ");
  const std::string line = Embedded->Input(LineLength());
  if (!line.empty() && !Embedded->AbortSession()) Text.Replace(line);
}

void TEditor::DeleteLine() {
  if (ChooseAndShowLine("Delete what line", ShortAnswer) == 0) return;
  char key = 0;
  while (key != 'Y' && key != 'N' && !Embedded->AbortSession()) {
    Embedded->Printf("\n" LIGHT_CYAN "Okay to delete this line (Y/N)? ");
    key = Embedded->InputKey(InputHotKey);
  }
  if (key == 'Y') Text.Remove();
}

bool TEditor::ExternalEditor(std::string_view command) {
  std::string before;
  JoinLines(Text, "\n", before);
  if (!ReplaceFile(ExternalTextFile, before)) {
    Log->Write("!Can't write %s", ExternalTextFile);
    return false;
  }
  Embedded->RunExternal(command);
  const std::optional<std::string> after = ReadFile(ExternalTextFile);
  RemoveFile(ExternalTextFile);
  if (!after || *after == before) return false;

  // The built-in editors take no control character, so no line can pose as a kludge, nor split in two in a base that
  // ends its lines with CR. What the other program hands back is held to the same.
  Clear();
  for (const std::string_view line : SplitLines(*after)) Text.Add(ReplaceControls(line, ' '));
  return true;
}
