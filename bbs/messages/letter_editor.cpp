/*
 * Carries one message from its header through an editor to storage. A derived class fills the
 * header and calls Edit, which lets the caller type and then runs Store, and Store hands the
 * message to the derived Save. From Edit, Modify, Store and Obey, true means that the message is
 * still open and needs Menu, which is why Abort returns false and Store negates Save. Menu keeps
 * working on the same Text until a command finishes the message.
 */
#include "bbs/messages/letter_editor.h"

#include <algorithm>
#include <utility>

#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "mailstore/compose.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr char ExternalInfoFile[] = "msginf";
constexpr size_t LineNumberLength = 15;

constexpr std::pair<char, std::string_view> MenuEntries[] = {
    {'S', "save message"}, {'A', "bort message"}, {'L', "ist message"}, {'E', "dit line"}, {'I', "nsert line"},
    {'D', "elete line"},   {'Q', "uote message"}, {'C', "ontinue"},     {'T', "o"},        {'J', "subject"},
    {'?', "help"},
};

}  // namespace

TLetterEditor::TLetterEditor(const TSessionContext &context, std::string_view areaName)
    : TEditor(context), From(User->Name), AreaName(areaName) {}

void TLetterEditor::ShowField(std::string_view label, std::string_view value) {
  Embedded->Printf(CYAN "%7s: " YELLOW "%s\n", label, value);
}

std::string TLetterEditor::AskField(std::string_view label, size_t length, unsigned flags) {
  Embedded->Printf(CYAN "%7s: " YELLOW, label);
  return Embedded->Input(length, flags);
}

bool TLetterEditor::Abort() {
  Embedded->Printf("\n" LIGHT_RED "Message aborted!\n");
  return false;
}

bool TLetterEditor::ReportNotStored(std::string_view where) {
  Log->Write("!Can't write message in %s", where);
  Embedded->Printf("\n" LIGHT_RED "Sorry, your message could not be written to disk.\n");
  return false;
}

TMessageHeader TLetterEditor::NewHeader() const {
  TMessageHeader header;
  header.Local = true;
  header.From = From;
  header.To = To;
  header.Subject = Subject;
  header.Written = header.Arrived = Date;
  return header;
}

TTextLines TLetterEditor::WrittenText() const {
  TTextLines lines = Text;
  DropNetworkLines(lines);
  return lines;
}

bool TLetterEditor::Store() {
  const TTextLines lines = WrittenText();
  // The network lines are dropped by now, so a text of nothing but such lines and blanks is
  // aborted rather than saved. The test also holds for a text without lines.
  if (std::ranges::all_of(lines, [](std::string_view line) { return Trim(line).empty(); })) return Abort();
  return !Save();
}

std::optional<TMessageHeader> TLetterEditor::LoadOriginal(TMailStore &base, uint32_t number, int width,
                                                          ViewedIn place) {
  // Unwrapped at first, or a long origin line would lose the address at its end.
  const bool found = base.Read(number, Unwrapped);
  const TMessageHeader shown = ShownHeader(base, place);
  if (!found || !base.Read(number, width)) {
    Embedded->Printf(NotAvailableText);
    return std::nullopt;
  }
  if (!MaySee(*this, base)) {
    Embedded->Printf(RefusedReadingText);
    return std::nullopt;
  }
  // Nothing of this object has changed up to here, so a refusal leaves Text, To and Subject as
  // they were.
  Clear();
  To = shown.From;
  Subject = shown.Subject;
  return shown;
}

// Of the first two words.
std::string TLetterEditor::Initials(std::string_view name) {
  std::string initials(name.substr(0, 1));
  // "mary ann lee" gives "MA" and "guest" gives "G". When the first blank ends the name, substr
  // starts at the very end and adds nothing.
  if (const size_t blank = name.find(' '); blank != name.npos) initials += name.substr(blank + 1, 1);
  return ToUpper(initials);
}

void TLetterEditor::CopyText(const TMailStore &original) {
  for (const std::string &line : original.Text) {
    if (!IsKludge(line) && !StartsWithNoCase(line, SeenByMark)) Text.Add(line);
  }
}

bool TLetterEditor::Modify(const TMailStore &original) {
  if (original.Text.Empty()) return false;
  CopyText(original);
  To = original.To;
  Subject = original.Subject;
  return StartText("message") || Store();
}

// True when Menu must follow.
bool TLetterEditor::Edit() {
  if (!FullScreenMode) return StartText("message") || Store();
  // No value leads to the built-in full-screen editor. False from either editor aborts the
  // message, and true stores it.
  const std::optional<bool> external = EditExternally();
  const bool written = external ? *external : FullScreen();
  return written ? Store() : Abort();
}

// Nothing when there is no such editor, or it cannot be had: all lines share its two files, so one at a time uses it.
std::optional<bool> TLetterEditor::EditExternally() {
  if (!Cfg->ExternalEditor || Cfg->EditorCommand.empty()) return std::nullopt;
  // Held until the function returns, so the editor runs and the info file is removed under the
  // lock. When another line holds it, this one does not wait but falls back to the full-screen
  // editor.
  const TFileLock lock(ExternalTextFile, TFileLock::Wait::No);
  std::string info;
  for (const std::string &line : TTextLines{From, To, Subject, "1", AreaName, "NO"}) {
    // Control characters become blanks, since a line break inside a name or subject would shift
    // the lines after it; the file has exactly six.
    info += ReplaceControls(line, ' ') + '\n';
  }
  if (!lock || !ReplaceFile(ExternalInfoFile, info)) return std::nullopt;

  const bool changed = ExternalEditor(Cfg->EditorCommand);
  RemoveFile(ExternalInfoFile);
  return changed;
}

void TLetterEditor::DisplayScreen() {
  // Fetched once and used twice: the new message will be the last one, so its position is also the
  // total.
  const uint32_t position = NextPosition();
  DrawFullHeader(*this, {.Title = AreaName,
                         .Number = Format(Language->Text(TText::MessageNumber), position, position),
                         .From = From,
                         .FromAddress = Address,
                         .Written = Date,
                         .To = To,
                         .ToAddress = ToAddress,
                         .Subject = Subject,
                         .Hint = "Press Control-N for help"});
}

void TLetterEditor::QuoteText() {
  if (Quotable.Empty()) return;
  std::string answer;
  for (;;) {
    Embedded->Printf("\n" LIGHT_CYAN "Start quoting from line number (or ? displays message): ");
    answer = Embedded->Input(LineNumberLength);
    if (answer.empty() || Embedded->AbortSession()) return;
    if (answer != "?") break;
    ListLines(Quotable);
  }
  const int64_t first = LeadingNumber(answer);
  Embedded->Printf(LIGHT_CYAN "End quoting at line number: ");
  const int64_t last = LeadingNumber(Embedded->Input(LineNumberLength));

  int64_t number = 0;
  for (const std::string &line : Quotable) {
    if (++number >= first && number <= last) Text.Add(line);
  }
}

void TLetterEditor::Menu() {
  while (!Embedded->AbortSession()) {
    ShowMenu();
    if (!Obey(Embedded->InputKey(InputHotKey))) return;
  }
  // Reached only when the session aborts with the message still open. The result is dropped, as
  // nobody is left to use the menu.
  std::ignore = Store();
}

void TLetterEditor::ShowMenu() {
  if (Embedded->DisplayFile("editmenu")) return;
  Embedded->Printf("\n" YELLOW "EDIT (%lu mins):\n", Embedded->TimeRemain());
  // A key and its padded label take 1 + 19 = 20 columns, so four entries fill a row of 80.
  for (const auto &[key, label] : MenuEntries) Embedded->Printf(YELLOW "%c" GREY "%-19s", key, label);
  Embedded->Printf("\n" WHITE "Select: ");
}

// False when the message is stored or thrown away.
bool TLetterEditor::Obey(char key) {
  switch (key) {
    case 'S': return Store();
    // True from AppendText or InsertLines stays in the menu. False goes straight on to Store,
    // which keeps the menu open only when saving failed.
    case 'C': return AppendText() || Store();
    case 'I': return InsertLines() || Store();
    case 'A':
      if (!ConfirmThrowAway("message")) break;
      Log->Write(":Message aborted");
      return Abort();
    case 'L': ListText(); break;
    case 'E': RetypeLine(); break;
    case 'D': DeleteLine(); break;
    case 'Q': QuoteText(); break;
    case 'T': ChangeAddressee(); break;
    case 'J': InputSubject(); break;
    case '?': Embedded->DisplayFile("edithlp"); break;
    default: break;
  }
  return true;
}

void TLetterEditor::ChangeAddressee() {
  const std::string previous = To;
  // InputTo writes into To even when it gives up, so the old name has to be put back.
  if (!InputTo()) To = previous;
}
