// The terminal's keys, lines and questions.
#include <algorithm>
#include <utility>

#include "bbs/terminal/embedded.h"
#include "comm/com.h"
#include "plyx/colors.h"
#include "plyx/keys.h"
#include "vesk_api/language.h"
#include "vesk_api/support/text.h"

namespace {

constexpr char Escape = '\x1B';
constexpr char Delete = '\x7F';
constexpr std::string_view EraseCharacter = "\b \b";
constexpr size_t PressEnterWidth = 29;
constexpr int ScanCodeShift = 8;
constexpr size_t LongestParameters = 8;

constexpr std::pair<std::string_view, int> CursorKeys[] = {
    {"A", plyx::KeyUp},  {"B", plyx::KeyDown}, {"C", plyx::KeyRight}, {"D", plyx::KeyLeft}, {"H", plyx::KeyHome},
    {"K", plyx::KeyEnd}, {"F", plyx::KeyEnd},  {"1~", plyx::KeyHome}, {"4~", plyx::KeyEnd}, {"3~", plyx::KeyDelete},
};

// By the end of its sequence; 0 for none.
int CursorKey(std::string_view ending) {
  const auto *key = std::ranges::find(CursorKeys, ending, &std::pair<std::string_view, int>::first);
  return key == std::end(CursorKeys) ? 0 : key->second;
}

}  // namespace

bool TEmbedded::KBHit() {
  TCom *keyboard = Keyboard();
  UnbufferBytes();
  if (!keyboard || !keyboard->BytesReady()) return false;
  const char next = keyboard->PeekBytes().front();
  if (std::exchange(AfterEnter, false) && (next == '\0' || next == '\n')) keyboard->SkipBytes(1);
  return keyboard->RxBytes != 0;
}

bool TEmbedded::WaitKey(int64_t hundredths) {
  const TDeadline end = TimerSet(hundredths);
  while (Keyboard() && !AbortSession()) {
    if (KBHit()) return true;
    if (TimeUp(end)) break;
    Idle();
    std::ignore = Keyboard()->WaitInputUntil(std::min(end, TimerSet(Seconds(1))));
  }
  return false;
}

std::optional<uint8_t> TEmbedded::GetRawKey() {
  while (!WaitKey(Seconds(1))) {
    if (!Keyboard() || AbortFlag) return std::nullopt;
  }
  const uint8_t key = Keyboard()->ReadByte();
  AfterEnter = key == '\r';
  return key;
}

uint8_t TEmbedded::Getch() {
  while (const auto key = GetRawKey()) {
    if (*key != 0) return *key;
  }
  return 0;
}

int TEmbedded::ReadKey() {
  while (const auto byte = GetRawKey()) {
    // A PC terminal in doorway mode sends a NUL and the key's scan code.
    int key = *byte == 0 ? Getch() << ScanCodeShift : *byte;
    while (key == Escape) key = ReadSequence();
    if (key != 0) return key;
  }
  return 0;
}

// What follows an ESC. A byte that can be no part of a sequence is a key of its own.
int TEmbedded::ReadSequence() {
  char last = static_cast<char>(Getch());
  if (last != '[' && last != 'O') {
    const int key = last == 'F' ? 0 : CursorKey({&last, 1});
    return key != 0 ? key : static_cast<uint8_t>(last);
  }
  std::string parameters;
  while (IsDigit(last = static_cast<char>(Getch())) || last == ';') {
    if (parameters.size() < LongestParameters) parameters += last;
  }
  if (IsControl(last)) return last;
  return CursorKey(last == '~' ? parameters.substr(0, parameters.find(';')) + last : std::string{last});
}

// A cursor key or any other sequence means nothing in a line: it is read whole, so that none of it is taken for typed
// text and nothing but Enter ends the line.
void TEmbedded::ReadLine(std::string &line, size_t length, unsigned flags) {
  for (int key = 0; (key = ReadKey()) != 0 && key != '\r';) {
    if ((key == '\b' || key == Delete) && !line.empty()) {
      BufferBytes(EraseCharacter);
      line.pop_back();
    } else if (key >= ' ' && key <= '~' && line.size() < length) {
      line += static_cast<char>(key);
      BufferBytes(flags & InputPassword ? "*" : std::string_view(&line.back(), 1));
      if (line.size() == 1 && HotKeys && (flags & InputHotKey) && !(IsDigit(key) && (flags & InputNumber))) return;
    }
  }
}

std::string TEmbedded::Input(size_t length, unsigned flags) {
  if ((flags & InputField) && HasGraphics() && Color) BufferBytes(std::string(length, ' ') + std::string(length, '\b'));
  std::string line;
  ReadLine(line, length, flags);
  if (AbortFlag) {
    if (Com) Com->ClearOutbound();
    if (LocalCom) LocalCom->ClearOutbound();
  } else {
    SetColor(plyx::NormalAttr);
    if (!(flags & InputNoNewline)) BufferBytes("\r\n");
    UnbufferBytes();
  }
  return flags & InputCapitalize ? Capitalized(line) : line;
}

char TEmbedded::InputKey(unsigned flags) {
  const std::string key = Input(1, flags);
  return key.empty() || AbortFlag ? '\0' : AsciiUpper(key.front());
}

AnswerResult TEmbedded::GetAnswer(unsigned flags) {
  if (!Language) return AnswerAborted;
  const bool help = flags & AllowHelp;
  const AnswerResult usual = flags & DefaultYes ? AnswerYes : flags & DefaultNo ? AnswerNo : AnswerAborted;
  if (usual == AnswerYes) Printf(help ? TText::DefYesNoHelp : TText::DefYesNo);
  if (usual == AnswerNo) Printf(help ? TText::YesDefNoHelp : TText::YesDefNo);

  const auto meaning = [&](char key) {
    if (key == '\0') return usual;
    if (key == AsciiUpper(Language->YesKey)) return AnswerYes;
    if (key == AsciiUpper(Language->NoKey)) return AnswerNo;
    return help && key == AsciiUpper(Language->HelpKey) ? AnswerHelp : AnswerAborted;
  };
  while (Keyboard()) {
    const char key = InputKey();
    if (AbortFlag) break;
    const AnswerResult answer = meaning(key);
    if (answer != AnswerAborted || key == '\0') BufferBytes("\r\n");
    if (answer != AnswerAborted) return answer;
    BufferBytes(EraseCharacter);
  }
  return AnswerAborted;
}

int TEmbedded::MoreQuestion(int count) {
  if (count == MoreStop || count == MoreNonStop || !More) return count;
  if (++count < ScreenLines - 1 || !Language) return count;

  const uint8_t color = CurrentColor;
  std::optional<int> answer;
  while (!answer) {
    OutString(TText::MoreQuestion);
    const char key = InputKey();
    const auto is = [&](TText id) { return key == AsciiUpper(*Language->Text(id)); };
    if (AbortFlag) return count;
    if (key == '\0' || is(TText::Continue)) {
      answer = MoreNewPage;
    } else if (is(TText::Quit)) {
      answer = MoreStop;
    } else if (is(TText::NonStop)) {
      answer = MoreNonStop;
    } else {
      BufferBytes("\r");
    }
  }
  OutString(TText::DeleteMoreQuestion);
  SetColor(color);
  return *answer;
}

void TEmbedded::PressEnter() {
  if (!Language) return;
  const uint8_t color = CurrentColor;
  OutString(TText::PressEnter);
  InputKey();
  BufferBytes('\r' + std::string(PressEnterWidth, ' ') + '\r');
  SetColor(color);
}
