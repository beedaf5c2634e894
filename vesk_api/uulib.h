// Uuencode and base64, and the files attached to a message in those forms.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vesk_api/collect.h"

extern const char *const Table64;

class TUULib {
 public:
  static constexpr size_t BytesPerLine = 45;

  uint16_t MaxLines = 0;  // encoded lines in each output file of EncodeFile; 0 for a single file
  uint16_t Length = 0;
  std::array<char, 128> Buffer{};  // the result of the last operation on one line

  std::string_view Result() const { return {Buffer.data(), Length}; }

  // One line, without its end, of the first BytesPerLine bytes.
  void Encode(std::string_view data);
  // These return Length, and decode as much of the line as Buffer holds.
  uint16_t Decode(std::string_view line);
  uint16_t Decode64(std::string_view line);

  // Further parts count up the last two characters of `target`; when those run out, nothing is written.
  [[nodiscard]] bool EncodeFile(std::string_view source, std::string_view target, std::string_view name = {});
  [[nodiscard]] bool DecodeFile(std::string_view source, std::string_view target);

  // Extracts the attachments into the working directory, never over a file that exists; true when one was created.
  bool Decode(const TCollection<std::string> &lines);
  bool Decode(const TCollection<std::string> *lines) { return lines && Decode(*lines); }
};
