#include "bbs/internet/irc_message.h"

#include <algorithm>

#include "vesk_api/support/text.h"

namespace {

constexpr char ColourMark = '\x03';
constexpr int LongestColour = 2;  // digits

// Takes off the colour codes: the mark, then a foreground of one or two digits, and after a comma perhaps a background
// as well. A terminal would show the digits as text.
std::string WithoutColours(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != ColourMark) {
      plain += text[i++];
      continue;
    }
    const auto skipNumber = [&] {
      const size_t start = ++i;
      while (i < text.size() && i - start < LongestColour && IsDigit(text[i])) i++;
      return i > start;
    };
    if (skipNumber() && i + 1 < text.size() && text[i] == ',' && IsDigit(text[i + 1])) skipNumber();
  }
  return plain;
}

}  // namespace

TIrcMessage::TIrcMessage(std::string_view line) : Words(SplitWords(line, " ")) {
  if (const size_t cut = Word(0).find('!'); cut != line.npos) {
    Origin = Words[0].substr(cut + 1);
    Words[0] = Words[0].substr(0, cut);
  }
  const auto trailing = std::ranges::find_if(Words.begin() + std::min<size_t>(Words.size(), 1), Words.end(),
                                             [](std::string_view word) { return word.starts_with(':'); });
  if (trailing != Words.end()) Trailing = static_cast<size_t>(trailing - Words.begin());
}

std::string_view TIrcMessage::Bare(size_t index) const { return Word(index).substr(Word(index).starts_with(':')); }

std::string TIrcMessage::From(size_t first, size_t count) const {
  std::string text;
  for (size_t i = first; i < Words.size() && i - first < count; i++) {
    text.append(" ").append(i == Trailing ? Bare(i) : Word(i));
  }
  std::ranges::replace(text, CtcpMark, ' ');
  return WithoutColours(text);
}

std::string_view TIrcMessage::CtcpWord() const { return Trim(Bare(3), {&CtcpMark, 1}); }
