// The reader of display text: a file or a string, with its backslash escapes and MECCA keywords resolved.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"

class TDisplaySource {
 public:
  // A character is a byte, `End`, or a byte with `DataBit`: part of an inserted value, and so equal to no code.
  static constexpr int End = -1;
  static constexpr int DataBit = 0x100;

  enum class Syntax { Verbatim, Escapes, Mecca };

  explicit TDisplaySource(std::string_view text = {}) : Bytes(text) {}
  TDisplaySource(std::string_view format, TFormatValues values);
  // Regular files only.
  static std::optional<TDisplaySource> Open(std::string_view path, Syntax syntax);

  static bool IsData(int c) { return c >= DataBit; }
  bool IsFile() const { return File.IsOpen(); }
  const std::string &Path() const { return File.Path(); }

  int GetNextChar();
  int PeekNextChar();
  // Takes the next character only if it is `c`.
  bool Skip(int c);
  // Takes the characters that are sure to stand for themselves, as many as are at hand; maybe none.
  std::string_view TakePlainRun();
  // Of a file.
  void Seek(uint64_t offset);

 private:
  int Raw(size_t ahead = 0);
  int TakeRaw();
  int Decode();
  int TakeEscape();
  std::optional<int> TakeDigits(size_t start, size_t count, std::string_view digits);
  void TranslateKeyword();

  Syntax Kind = Syntax::Escapes;
  TFile File;
  uint64_t FileOffset = 0;  // of the end of Bytes
  std::string Bytes;
  std::vector<bool> Data;  // beside Bytes; empty when there are no values
  size_t Position = 0;
  std::string KeywordBuffer;
  std::optional<int> PushBack;
};
