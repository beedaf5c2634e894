// The command line of a maintenance program: one-letter options after "-" or "/", and a configuration file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Letters are asked for in capitals, and found in either case. Borrows the words.
class TOptions {
 public:
  explicit TOptions(std::span<const char *const> words);

  std::string_view ConfigName;  // the first word that is no option

  // Whether an option begins with these letters: "-PK" has both "P" and "PK".
  bool Has(std::string_view letters) const;
  // What follows the letter in the last such option.
  std::optional<std::string_view> Text(char letter) const;
  // The first option that begins with none of these letters, without its "-" or "/".
  std::optional<std::string_view> Unknown(std::string_view letters) const;
  // The same as a number, 0 without digits. One out of range counts as the largest, never as a small age.
  std::optional<uint16_t> Number(char letter) const;

 private:
  std::vector<std::string_view> Options;  // without their "-" or "/"
};
