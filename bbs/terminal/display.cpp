// Finding display files, and running through display text.
#include "bbs/terminal/display.h"

#include <vector>

#include "vesk_api/log.h"
#include "vesk_api/support/text.h"

namespace {

// DisplayFile compares this with State.Depth, which counts every live TDisplay, so strings being
// shown use up levels as well as files.
constexpr int DeepestNesting = 10;

// Lists the spellings in order of preference, the name as given first. The stem ends at the first
// dot after the directory: `menus/main.new.txt` gives `menus/main`, then `menus/main.bbs` and so
// on.
std::vector<std::string> Variants(const TEmbedded &terminal, const std::string &name) {
  const std::string stem = name.substr(0, name.find('.', DirectoryOf(name).size()));
  std::vector<std::string> names{name, stem + ".bbs"};
  if (terminal.Rip) names.push_back(stem + ".rip");
  if (terminal.Avatar) names.push_back(stem + ".avt");
  if (terminal.Ansi) names.push_back(stem + ".ans");
  names.push_back(stem + ".mec");
  return names;
}

// The file's own name is in lower case; its directory is too, or is as the sysop wrote it.
std::optional<TDisplaySource> OpenVariant(std::string_view path) {
  using Syntax = TDisplaySource::Syntax;
  const Syntax syntax = EndsWithNoCase(path, ".mec") ? Syntax::Mecca : Syntax::Escapes;
  const std::string lower = ToLower(path);
  const std::string asWritten = WithLowerCaseName(path);
  auto source = TDisplaySource::Open(lower, syntax);
  // The second attempt is for a directory with capitals on a file system that tells case apart.
  // When both spellings are equal it would only repeat the first.
  if (source || asWritten == lower) return source;
  return TDisplaySource::Open(asWritten, syntax);
}

}  // namespace

std::optional<TDisplaySource> TDisplay::OpenFile(const TEmbedded &terminal, std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::vector<std::string> names = Variants(terminal, AdjustPath(name));
  // The empty directory comes first, so a name that already carries its path is tried as it
  // stands.
  std::vector<std::string> directories{""};
  for (const std::string &directory : {terminal.LanguageTextFiles, terminal.TextFiles}) {
    if (!directory.empty()) directories.push_back(JoinPath(AdjustPath(directory), ""));
  }
  for (const std::string &directory : directories) {
    // Every variant is tried in one directory before the next is searched, so a `.bbs` in the
    // language's directory wins over an exact match in the general one.
    for (const std::string &variant : names) {
      if (auto source = OpenVariant(directory + variant)) return source;
    }
  }
  return std::nullopt;
}

// Each text starts on a fresh page. The count that it displaces is kept for the destructor.
TDisplay::TDisplay(TEmbedded &terminal, TDisplaySource source, Trust trust)
    : Terminal(terminal),
      State(terminal.Display),
      Source(std::move(source)),
      Author(trust),
      OuterLineCount(std::exchange(State.LineCount, MoreNewPage)) {
  ++State.Depth;
}

TDisplay::~TDisplay() {
  // A string gives the line count back to the text around it, while a file leaves its own behind.
  if (!Source.IsFile()) State.LineCount = OuterLineCount;
  // Answers go on through links, so only the outermost display closes the file. That also happens
  // between chained files, as DisplayFile makes a new TDisplay for each.
  if (--State.Depth != 0) return;
  CloseAnswerFile();
  // A file's stop also holds for the files chained to it, so DisplayFile clears that.
  if (!Source.IsFile()) State.StopDisplay = State.ExitLink = false;
}

// ExitLink counts only inside a link; at the top level it stops nothing.
bool TDisplay::Stopped() {
  return State.StopDisplay || (State.LinkDepth != 0 && State.ExitLink) || Terminal.AbortSession();
}

void TDisplay::Show() {
  while (!Stopped()) {
    const std::string_view run = Source.TakePlainRun();
    if (!run.empty()) AfterReturn = false;
    // The run is a view into the source's buffer, so it must be handed on before GetNextChar,
    // which may refill that buffer.
    Terminal.BufferBytes(run);
    const int c = Source.GetNextChar();
    if (c == TDisplaySource::End) return;
    Put(c);
  }
}

void TDisplay::ShowPrompt(uint8_t color, uint8_t hilight) {
  if (Terminal.CurrentColor != color) Terminal.SetColor(color);
  for (int c = 0; !Stopped() && (c = Source.GetNextChar()) != TDisplaySource::End;) {
    // A single `^` swaps the two colors; a doubled one fails this test and is printed once by Put.
    if (c == '^' && !Source.Skip('^')) {
      std::swap(color, hilight);
      Terminal.SetColor(color);
    } else if (c == '~') {
      Terminal.OutString("%lu", Terminal.TimeRemain());
    } else {
      Put(c);
    }
  }
}

void TDisplay::Put(int c) {
  const char byte = static_cast<char>(c);
  // This tests the byte without its data mark, so a line feed in an inserted value also counts
  // towards the page. Other data bytes go to BufferData and can't start a code.
  if (byte == '\n') {
    NewLine();
  } else if (TDisplaySource::IsData(c)) {
    Terminal.BufferData({&byte, 1});
  } else if (c >= ' ' || Contains("\a\b\r\x1B", byte)) {
    Terminal.BufferBytes({&byte, 1});
  } else {
    ProcessControl(byte);
  }
  // This must come after NewLine, which still needs to know about the character before.
  AfterReturn = c == '\r';
}

// The sysop's files bring their own carriage returns; an uploaded one may not.
void TDisplay::NewLine() {
  const bool addReturn = !Source.IsFile() || (Author == Trust::Stranger && !AfterReturn);
  Terminal.BufferBytes(addReturn ? "\r\n" : "\n");
  State.LineCount = Terminal.MoreQuestion(State.LineCount);
  if (State.LineCount == MoreStop) State.StopDisplay = true;
}

void TEmbedded::ShowFormatted(TWording wording, TFormatValues values) {
  TDisplay(*this, TDisplaySource(wording.In(Language), values)).Show();
}

void TEmbedded::DisplayString(std::string_view text) { TDisplay(*this, TDisplaySource(text)).Show(); }

void TEmbedded::DisplayPrompt(std::string_view text, uint8_t color, uint8_t hilight, bool flush) {
  TDisplay(*this, TDisplaySource(text)).ShowPrompt(color, hilight);
  if (flush) UnbufferBytes();
}

bool TEmbedded::DisplayFile(std::string_view name) {
  if (Display.Depth >= DeepestNesting) {
    if (Log) Log->Write("!Display files nested too deeply: %s", name);
    return false;
  }
  bool found = false;
  Display.ChainFile = name;
  do {
    // Emptying ChainFile before the file is shown means that only a name set by this file
    // continues the loop. If none is set, OpenFile gets an empty name and the loop ends.
    const std::string current = std::exchange(Display.ChainFile, {});
    auto source = TDisplay::OpenFile(*this, current);
    if (!source) break;
    found = true;
    if (Log) Log->Write(":Display File %s", current);
    TDisplay(*this, std::move(*source)).Show();
  } while (!Display.StopDisplay && !AbortSession());

  UnbufferBytes();
  Display.ChainFile.clear();
  Display.StopDisplay = false;
  // Inside a link the flag must survive, because Link reads it once this returns.
  if (Display.LinkDepth == 0) Display.ExitLink = false;
  return found;
}

bool TEmbedded::DisplayUntrustedFile(std::string_view path) {
  auto source = TDisplaySource::Open(path, TDisplaySource::Syntax::Verbatim);
  if (!source) return false;
  if (Log) Log->Write(":Display File %s", path);
  // A stranger's file may still use the codes that switch `More`, so the caller's setting is put
  // back afterwards.
  const bool more = More;
  TDisplay(*this, std::move(*source), TDisplay::Trust::Stranger).Show();
  More = more;
  Display.StopDisplay = false;
  UnbufferBytes();
  return true;
}
