// The display codes that do something, and the engine that runs these and the fields.
#include <algorithm>
#include <map>

#include "bbs/terminal/display.h"
#include "bbs/terminal/mecca.h"
#include "plyx/colors.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int End = TDisplaySource::End;
constexpr size_t LongestWord = 511;
constexpr size_t LongestAnswer = 63;
// Stands for a bare Enter in AskKey's list: `YN|` accepts Y, N or Enter.
constexpr char EnterKey = '|';

}  // namespace

// With neither an action nor a field it is the beginning of longer codes.
struct TDisplay::TCode {
  void (*Action)(TDisplay &) = nullptr;
  std::string (*Field)(const TEmbedded &) = nullptr;
  bool Harmless = false;  // honoured in a stranger's file
};

// The table is built once, on the first call, and holds every code along with each of its
// beginnings. `^V^A` yields two entries: `^V`, which has nothing to run, and the full code.
const TDisplay::TCode *TDisplay::FindCode(std::string_view bytes) {
  struct TAction {
    std::string_view Codes;
    void (*Run)(TDisplay &);
  };
  // clang-format off
  static constexpr TAction ScreenActions[] = {
      {"^D",   [](TDisplay &d) { d.SetMore(true); }},
      {"^E",   [](TDisplay &d) { d.SetMore(false); }},
      {"^L",   [](TDisplay &d) { d.ClearScreen(); }},
      {"^V^A", [](TDisplay &d) { d.SetColor(); }},
      {"^V^G", [](TDisplay &d) { d.Terminal.ClrEol(); }},
      {"^V^H", [](TDisplay &d) { d.MoveCursor(); }},
      {"^V^Y", [](TDisplay &d) { d.RepeatPattern(); }},
      {"^Y",   [](TDisplay &d) { d.RepeatCharacter(); }},
  };
  // These lack the Harmless mark, so ProcessControl drops them in a stranger's file. So are the
  // fields.
  static constexpr TAction SysopActions[] = {
      {"^A",   [](TDisplay &d) { d.WaitForKey(); }},
      {"^F^A", [](TDisplay &d) { d.ShowQuote(); }},
      {"^F^G", [](TDisplay &d) { d.Terminal.Pause(Seconds(1)); }},
      {"^F^U", [](TDisplay &d) { d.State.Required = true; }},
      {"^F^V", [](TDisplay &d) { d.State.Required = false; }},
      {"^OC",  [](TDisplay &d) { d.RunDoor(); }},
      {"^OE",  [](TDisplay &d) { if (!d.Terminal.HasGraphics()) d.SkipTo('e'); }},
      {"^OF",  [](TDisplay &d) { d.State.ChainFile = d.TakeWord(); }},
      {"^OG",  [](TDisplay &d) { if (!d.Terminal.Rip) d.SkipTo('I'); }},
      {"^OL",  [](TDisplay &d) { d.LoadLanguage(); }},
      {"^OM",  [](TDisplay &d) { d.WriteAnswer(Format("  %s: %c", d.TakeWord(), d.State.Answer)); }},
      {"^ON",  [](TDisplay &d) { d.AskLine(); }},
      {"^OO",  [](TDisplay &d) { d.OpenAnswerFile(); }},
      {"^OP",  [](TDisplay &d) { d.WriteAnswerHeader(); }},
      {"^OQ",  [](TDisplay &d) { d.State.StopDisplay = true; }},
      {"^OR",  [](TDisplay &d) { d.AskKey(); }},
      {"^OS",  [](TDisplay &d) { d.SwitchFile(); }},
      {"^OT",  [](TDisplay &d) { d.Source.Seek(0); }},
      {"^OU",  [](TDisplay &d) { if (AsciiUpper(static_cast<char>(d.Operand())) != d.State.Answer) d.SkipLine(); }},
      {"^OV",  [](TDisplay &d) { d.Jump(); }},
      {"^PL",  [](TDisplay &d) { d.SkipLine(); }},
      {"^Wb",  [](TDisplay &d) { if (LeadingNumber(d.TakeWord()) != d.Terminal.Task) d.SkipLine(); }},
      {"^WE",  [](TDisplay &d) { d.State.ExitLink = true; }},
      {"^WL",  [](TDisplay &d) { d.Link(); }},
      {"^WW",  [](TDisplay &d) { d.WriteAnswer("  " + d.TakeWord()); }},
  };
  // clang-format on

  static const auto codes = [] {
    std::map<std::string, TCode, std::less<>> all;
    const auto add = [&](std::string_view spellings, const TCode &code) {
      for (const std::string_view spelling : SplitWords(spellings)) {
        const std::string full = FromCaretNotation(spelling);
        // A beginning is harmless as soon as one longer code is; otherwise a stranger's `^V^A`
        // would be refused at `^V`.
        for (size_t length = 1; length < full.size(); length++) all[full.substr(0, length)].Harmless |= code.Harmless;
        all[full] = code;
      }
    };
    for (const TAction &action : ScreenActions) add(action.Codes, {.Action = action.Run, .Harmless = true});
    for (const TAction &action : SysopActions) add(action.Codes, {.Action = action.Run});
    for (const TDisplayField &field : DisplayFields()) add(field.Codes, {.Field = field.Text});
    return all;
  }();
  const auto found = codes.find(bytes);
  return found == codes.end() ? nullptr : &found->second;
}

// An unknown code is dropped up to the byte that makes it unknown. An inserted value never completes one.
void TDisplay::ProcessControl(char c) {
  // Grows the code a byte at a time until it can run or is unknown. For `^F^A`, `^F` is found with
  // nothing to run, the next byte is added, and the pair runs ShowQuote.
  for (std::string bytes{c};; bytes += static_cast<char>(Operand())) {
    const TCode *code = FindCode(bytes);
    // Only the bytes read so far are dropped. What follows a refused `^F` is read as ordinary
    // text.
    if (!code || (Author == Trust::Stranger && !code->Harmless)) return;
    if (code->Action) return code->Action(*this);
    if (code->Field) return Terminal.BufferColored(code->Field(Terminal));
    // The inserted byte stays unread and is then printed as text.
    if (Source.PeekNextChar() == End || TDisplaySource::IsData(Source.PeekNextChar())) return;
  }
}

template <typename... Values>
void TDisplay::WriteLog(std::string_view format, const Values &...values) {
  if (Terminal.Log) Terminal.Log->Write(format, values...);
}

// The end of the text reads as 0, and an inserted value's byte loses its data mark.
uint8_t TDisplay::Operand() { return static_cast<uint8_t>(std::max(Source.GetNextChar(), 0)); }

// Words name commands and files, so an inserted value ends one.
std::string TDisplay::TakeWord() {
  // The blank or control character that ends the word is taken too, with a CR LF pair counting as
  // one. `End` is below a blank and so also stops the loop. An inserted byte is left in the
  // source.
  std::string word;
  while (!TDisplaySource::IsData(Source.PeekNextChar())) {
    const int c = Source.GetNextChar();
    if (c == '\r') Source.Skip('\n');
    if (c <= ' ') break;
    word += static_cast<char>(c);
  }
  // A command or a path that has been cut is another one.
  return word.size() > LongestWord ? "" : word;
}

void TDisplay::SkipPast(char first, char second) {
  for (int c = 0; (c = Source.GetNextChar()) != End;) {
    // A failed Skip leaves the character in place, so it can itself be the first of the pair: with
    // CR CR LF, the second CR still matches.
    if (c == first && Source.Skip(second)) return;
  }
}

void TDisplay::WaitForKey() {
  // A doubled `^A` asks for Enter; a single one takes any key.
  if (Source.Skip(Ctrl('A'))) return Terminal.PressEnter();
  Terminal.InputKey(InputHotKey);
}

void TDisplay::ClearScreen() {
  Terminal.ClearScreen();
  State.LineCount = MoreNewPage;
}

void TDisplay::SetColor() {
  const uint8_t attribute = Operand();
  // `^P` is a prefix here: the color is the byte after it, with the blink bit removed. Any other
  // byte is used whole.
  Terminal.SetColor(attribute == Ctrl('P') ? Operand() & ~plyx::BlinkBit : attribute);
}

void TDisplay::MoveCursor() {
  // The row is read in a statement of its own because C++ leaves the order in which arguments are
  // evaluated open.
  const int row = Operand();
  Terminal.MoveCursor(row, Operand());
  State.LineCount = MoreNewPage;
}

void TDisplay::RepeatCharacter() {
  // The character comes before its count and is read first for the same reason as the row in
  // MoveCursor. A count of 0 prints nothing.
  const char c = static_cast<char>(Operand());
  Terminal.BufferBytes(std::string(Operand(), c));
}

void TDisplay::RepeatPattern() {
  // The operands are a length, that many bytes, and a count: 2, `=-`, 3 prints `=-=-=-`. The
  // pattern goes straight to the terminal, so display codes in it are not run by ProcessControl.
  std::string pattern(Operand(), '\0');
  std::ranges::generate(pattern, [this] { return Operand(); });
  for (int count = Operand(); count > 0; count--) Terminal.BufferColored(pattern);
}

void TDisplay::SetMore(bool more) {
  Terminal.More = more;
  State.LineCount = MoreNewPage;
}

// Quotes are parted by empty lines; quotes.dat keeps where the next one begins.
void TDisplay::ShowQuote() {
  const auto file = OpenFile(Terminal, "quotes");
  if (!file || !Terminal.Cfg) return;
  const std::string quotes = ReadFile(file->Path()).value_or("");
  const std::string bookmark = JoinPath(Terminal.Cfg->SystemPath, "quotes.dat");
  const std::string stored = ReadFile(bookmark).value_or("");
  // A missing or short bookmark starts at the first quote.
  size_t offset = stored.size() < sizeof(uint32_t) ? 0 : RecordFrom<uint32_t>(stored);
  // Wraps round after the last quote, and also when the file has become shorter than the bookmark.
  if (offset >= quotes.size()) offset = 0;

  while (offset < quotes.size()) {
    const size_t end = std::min(quotes.find('\n', offset), quotes.size());
    const std::string_view line = TrimRight(std::string_view(quotes).substr(offset, end - offset), "\r");
    // Moves past the line before the test for an empty one, so the bookmark lands on the next
    // quote. With `A`, an empty line and `B`, each ended by LF, the first call stores 3 and the
    // second 5, the file's size; the third starts again at 0.
    offset = std::min(end + 1, quotes.size());
    if (line.empty()) break;
    Terminal.Printf("%s\n", line);
  }
  if (!ReplaceFile(bookmark, BytesOf(static_cast<uint32_t>(offset)))) WriteLog("!Can't write %s", bookmark);
}

void TDisplay::RunDoor() {
  const std::string command = TakeWord();
  if (command.empty()) return;
  // The answer is kept across the door, so that tests after it still see what this text asked.
  const char answer = State.Answer;
  Terminal.RunExternal(command);
  State.Answer = answer;
}

void TDisplay::Link() {
  const std::string name = TakeWord();
  if (ContainsNoCase(name, ".cmd")) return;
  const char answer = State.Answer;
  // Raised before DisplayFile, since Stopped and DisplayFile both treat ExitLink differently
  // inside a link.
  ++State.LinkDepth;
  Terminal.DisplayFile(name);
  // ExitLink ends each nested file in turn. On leaving the outermost link it becomes StopDisplay,
  // which ends the text that holds the link. It has to be set here because DisplayFile clears
  // StopDisplay before it returns.
  if (--State.LinkDepth == 0 && std::exchange(State.ExitLink, false)) State.StopDisplay = true;
  State.Answer = answer;
}

void TDisplay::SwitchFile() {
  const std::string name = TakeWord();
  // A string can't be switched; the name is still taken, so it isn't printed.
  if (name.empty() || !Source.IsFile()) return;
  State.LineCount = MoreNewPage;
  if (auto next = OpenFile(Terminal, name)) {
    // The same TDisplay goes on with the new source, so the depth and the answer file are
    // unaffected, unlike with a chained file.
    Source = std::move(*next);
  } else {
    // Reading from beyond the end yields `End`, which finishes Show while the source still counts
    // as a file.
    Source.Seek(UINT32_MAX);
  }
}

void TDisplay::Jump() {
  std::string digits;
  while (Source.PeekNextChar() >= '0' && Source.PeekNextChar() <= '9') digits += static_cast<char>(Operand());
  // Seek does nothing on a string, so there the line end has to be taken here or it would be
  // shown.
  if (Source.Skip('\r')) Source.Skip('\n');
  Source.Seek(LeadingNumber(digits));
}

void TDisplay::LoadLanguage() {
  const std::string name = TakeWord();
  // The directory for texts changes only when the language has loaded, so a failure keeps the old
  // one in use.
  if (Terminal.Language && Terminal.Language->Load(name)) Terminal.LanguageTextFiles = Terminal.Language->TextFiles;
}

void TDisplay::OpenAnswerFile() {
  const std::string name = TakeWord();
  // Lets go of a file opened earlier before the next is opened, which may be the same one.
  State.AnswerFile = {};
  const bool opened = State.AnswerFile.Open(AdjustPath(name), FileMode::Append);
  WriteLog(opened ? "+Answer file %s opened" : "!Failed to open answer file %s", name);
}

void TDisplay::CloseAnswerFile() {
  // The destructor calls this whether or not there were questions; without an open file nothing is
  // logged.
  if (!State.AnswerFile.IsOpen()) return;
  State.AnswerFile = {};
  WriteLog(":Answer file closed");
}

void TDisplay::WriteAnswer(std::string line) {
  std::erase(line, '\0');
  TFile &file = State.AnswerFile;
  // Without an open answer file the line is dropped silently, so questions can be asked just for
  // their effect on the flow.
  if (file.IsOpen() && !file.Write(line + '\n')) WriteLog("!Can't write %s", file.Path());
}

void TDisplay::WriteAnswerHeader() {
  const TUser *user = Terminal.User;
  if (user) WriteAnswer(Format("* %s\t%s\t\t", WithoutControls(user->Name), WithoutControls(user->City)));
}

void TDisplay::AskKey() {
  const std::string allowed = ToUpper(TakeWord());
  // With no keys listed nothing is asked, and only the line break is sent.
  while (!allowed.empty()) {
    const char key = Terminal.InputKey();
    if (Terminal.AbortFlag) return;
    // Set before the test, so on success it already holds the accepted key. An abort returns
    // earlier and leaves the previous answer.
    State.Answer = key == '\0' ? EnterKey : key;
    if (Contains(allowed, State.Answer)) break;
    // Wipes the refused key off the screen; Enter has left no character to wipe.
    if (key != '\0') Terminal.BufferBytes("\b \b");
  }
  Terminal.BufferBytes("\r\n");
}

void TDisplay::AskLine() {
  const std::string label = TakeWord();
  std::string answer;
  do {
    answer = Terminal.Input(LongestAnswer);
    if (Terminal.AbortFlag) return;
  } while (answer.empty() && State.Required);
  WriteAnswer(Format("  %s: %s", label, answer));
}
