#include "plyx/key_decoder.h"

#include <algorithm>
#include <bit>
#include <string>

#include "plyx/codepage.h"
#include "plyx/keys.h"
#include "plyx/terminal.h"

namespace plyx {
namespace {

constexpr int NoKey = 0;
constexpr char32_t MetaBit = 0x80;
constexpr int SequenceGap = 5;  // hundredths of a second
constexpr size_t LongestSequence = 64;

struct Sequence {
  std::string_view afterEsc;
  int key;
};

// As sent by xterm, tmux, rxvt and the Linux console.
constexpr Sequence Sequences[] = {
    {"[A", KeyUp},         {"OA", KeyUp},          {"[B", KeyDown},         {"OB", KeyDown},     {"[C", KeyRight},
    {"OC", KeyRight},      {"[D", KeyLeft},        {"OD", KeyLeft},         {"[H", KeyHome},     {"OH", KeyHome},
    {"[1~", KeyHome},      {"[7~", KeyHome},       {"[F", KeyEnd},          {"OF", KeyEnd},      {"[4~", KeyEnd},
    {"[8~", KeyEnd},       {"[2~", KeyInsert},     {"[3~", KeyDelete},      {"[5~", KeyPageUp},  {"[6~", KeyPageDown},
    {"OP", KeyF1},         {"[11~", KeyF1},        {"[[A", KeyF1},          {"[Z", KeyShiftTab}, {"[1;5H", KeyCtrlHome},
    {"[1;5F", KeyCtrlEnd}, {"[1;5D", KeyCtrlLeft}, {"[1;5C", KeyCtrlRight},
};

// Takes the next byte if it arrives in time and lies in the range.
std::optional<uint8_t> takebetween(TTerminal &terminal, uint8_t lowest, uint8_t highest) {
  const std::optional<uint8_t> byte = terminal.Peek(TimerSet(SequenceGap));
  if (!byte || *byte < lowest || *byte > highest) return std::nullopt;
  terminal.Skip();
  return byte;
}

// Parameter bytes lie below '@' and the final byte from there on; only the Linux console's "[[" goes on after it.
int decodesequence(TTerminal &terminal, char introducer) {
  std::string sequence(1, introducer);
  while (sequence.size() < LongestSequence) {
    const std::optional<uint8_t> byte = takebetween(terminal, ' ', '~');
    if (!byte) break;
    sequence += static_cast<char>(*byte);
    if (*byte >= '@' && sequence != "[[") break;
  }
  if (sequence.size() == 1) return KeyEsc;
  const auto *known = std::ranges::find(Sequences, sequence, &Sequence::afterEsc);
  return known != std::end(Sequences) ? known->key : NoKey;
}

int decodeescape(TTerminal &terminal) {
  const std::optional<uint8_t> byte = terminal.Peek(TimerSet(SequenceGap));
  if (!byte || *byte == KeyEsc) return KeyEsc;  // a second ESC begins a key of its own
  terminal.Skip();
  const char ch = static_cast<char>(*byte);
  if (ch == '[' || ch == 'O') return decodesequence(terminal, ch);
  return ch >= 'a' && ch <= 'z' ? altkey(ch) : KeyEsc;
}

// A lower-case letter with the meta bit set.
constexpr bool ismetaletter(char32_t character) { return character >= (MetaBit | 'a') && character <= (MetaBit | 'z'); }
constexpr int metaaltkey(char32_t character) { return altkey(static_cast<char>(character & ~MetaBit)); }

// A byte that stands for itself, as a code page 437 character.
int plainbyte(uint8_t byte, MetaLetters metaLetters) {
  return ismetaletter(byte) && metaLetters == MetaLetters::AltKeys ? metaaltkey(byte) : byte;
}

// A byte that begins no complete UTF-8 character stands for itself.
int decodeutf8(TTerminal &terminal, uint8_t lead, MetaLetters metaLetters) {
  const int length = std::countl_one(lead);
  if (length < 2 || length > 4) return plainbyte(lead, metaLetters);
  char32_t character = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const std::optional<uint8_t> byte = takebetween(terminal, 0x80, 0xBF);
    if (!byte) return plainbyte(lead, metaLetters);
    character = character << 6 | (*byte & 0x3F);
  }
  const std::optional<uint8_t> ch = fromunicode(character);
  if (ismetaletter(character) && (metaLetters == MetaLetters::AltKeys || !ch)) return metaaltkey(character);
  return ch.value_or(NoKey);
}

}  // namespace

std::optional<int> decodekey(TTerminal &terminal, MetaLetters metaLetters) {
  while (const std::optional<uint8_t> byte = terminal.Peek(0)) {
    terminal.Skip();
    int key = *byte;
    if (key == KeyEsc) {
      key = decodeescape(terminal);
    } else if (terminal.SendsUtf8()) {
      key = decodeutf8(terminal, *byte, metaLetters);
    } else {
      key = plainbyte(*byte, metaLetters);
    }
    if (key != NoKey) return key;
  }
  return std::nullopt;
}

}  // namespace plyx
