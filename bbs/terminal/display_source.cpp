/*
 * Turns a string or a file into a stream of decoded characters. GetNextChar, PeekNextChar and Skip
 * share one pushed-back character; below them Decode resolves escapes and keywords according to
 * the syntax, and Raw refills the buffer when a file's bytes run out. TakePlainRun bypasses the
 * decoding for ordinary text, so it yields nothing while decoded characters are waiting.
 */
#include "bbs/terminal/display_source.h"

#include <algorithm>

#include "bbs/terminal/mecca.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t ReadSize = 16384;
constexpr size_t LongestKeywordList = 1024;
constexpr std::string_view OctalDigits = "01234567";
constexpr std::string_view HexDigits = "0123456789ABCDEF";
constexpr std::string_view EscapeLetters = "anrt\\";
// Runs parallel to EscapeLetters: the letter at an index stands for the byte at the same index.
constexpr std::string_view EscapedBytes = "\a\n\r\t\\";

size_t IndexIn(std::string_view characters, int c) {
  return TDisplaySource::IsData(c) ? characters.npos : characters.find(static_cast<char>(c));
}

}  // namespace

TDisplaySource::TDisplaySource(std::string_view format, TFormatValues values) {
  FormatPieces(format, values, [this](FormatPiece kind, std::string_view piece) {
    Bytes += piece;
    // Marks just the bytes added by this piece: `Hi %s` with `Bob` gives three unmarked and three
    // marked.
    Data.resize(Bytes.size(), kind != FormatPiece::Template);
  });
}

std::optional<TDisplaySource> TDisplaySource::Open(std::string_view path, Syntax syntax) {
  TDisplaySource source;
  if (!IsRegularFile(path) || !source.File.Open(path, FileMode::Read)) return std::nullopt;
  source.Kind = syntax;
  return source;
}

void TDisplaySource::Seek(uint64_t offset) {
  if (!IsFile()) return;
  FileOffset = offset;
  Position = 0;
  Bytes.clear();
  KeywordBuffer.clear();
  PushBack.reset();
}

int TDisplaySource::Raw(size_t ahead) {
  if (Position + ahead >= Bytes.size() && IsFile()) {
    const std::string more = File.ReadBytes(FileOffset, ReadSize).value_or("");
    FileOffset += more.size();
    // Keeps the unread tail, so an escape split between two reads stays whole. Position becomes 0,
    // so the index is computed afterwards.
    Bytes = Bytes.substr(std::exchange(Position, 0)) + more;
  }
  const size_t index = Position + ahead;
  if (index >= Bytes.size()) return End;
  // The unsigned cast keeps byte 0xFF apart from `End`.
  return static_cast<uint8_t>(Bytes[index]) | (!Data.empty() && Data[index] ? DataBit : 0);
}

int TDisplaySource::TakeRaw() {
  const int c = Raw();
  if (c != End) ++Position;
  return c;
}

std::string_view TDisplaySource::TakePlainRun() {
  if (PushBack || !KeywordBuffer.empty()) return {};
  const size_t start = Position;
  while (Position < Bytes.size() && !IsControl(Bytes[Position]) && Bytes[Position] != '\\' && Bytes[Position] != '[') {
    ++Position;
  }
  return std::string_view(Bytes).substr(start, Position - start);
}

int TDisplaySource::GetNextChar() { return PushBack ? *std::exchange(PushBack, std::nullopt) : Decode(); }

int TDisplaySource::PeekNextChar() {
  if (!PushBack) PushBack = Decode();
  return *PushBack;
}

bool TDisplaySource::Skip(int c) {
  if (PeekNextChar() != c) return false;
  PushBack.reset();
  return true;
}

int TDisplaySource::Decode() {
  // A keyword may translate to nothing, and then reading goes on.
  while (KeywordBuffer.empty()) {
    const int c = TakeRaw();
    if (c == '\\' && Kind != Syntax::Verbatim) return TakeEscape();
    if (c != '[' || Kind != Syntax::Mecca) return c;
    if (Raw() == '[') return TakeRaw();
    TranslateKeyword();
  }
  const uint8_t byte = KeywordBuffer.front();
  KeywordBuffer.erase(0, 1);
  return byte;
}

// What follows a backslash; where that is no escape, the backslash stands for itself.
int TDisplaySource::TakeEscape() {
  if (const size_t letter = IndexIn(EscapeLetters, Raw()); letter != EscapeLetters.npos) {
    ++Position;
    return EscapedBytes[letter];
  }
  return (Raw() == 'x' ? TakeDigits(1, 2, HexDigits) : TakeDigits(0, 3, OctalDigits)).value_or('\\');
}

std::optional<int> TDisplaySource::TakeDigits(size_t start, size_t count, std::string_view digits) {
  size_t value = 0;
  for (size_t i = start; i < start + count; i++) {
    const size_t digit = IndexIn(digits, Raw(i));
    if (digit == digits.npos) return std::nullopt;
    // For `\101` the value goes 1, 8, 65, which is `A`.
    value = value * digits.size() + digit;
  }
  Position += start + count;
  return static_cast<uint8_t>(value);
}

void TDisplaySource::TranslateKeyword() {
  std::string list;
  for (int c = 0; (c = TakeRaw()) != End && c != ']';) {
    // Beyond the limit characters are still taken up to the bracket, but dropped.
    if (list.size() < LongestKeywordList) list += static_cast<char>(std::max<int>(c, ' '));
  }
  KeywordBuffer = TranslateKeywords(list);
}
