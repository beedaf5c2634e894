// The text form of a system's settings and databases; starter/README.md describes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSetting {
  std::string Where;  // "file:line"
  std::string Name;
  std::string Value;
};

struct TSection {
  std::string Where;
  std::string Kind;
  std::vector<TSetting> Settings;
};

// Says what is wrong on standard error, and gives false.
bool Complain(std::string_view where, std::string_view problem);

// Adds the file's sections to `sections`.
[[nodiscard]] bool ReadSource(const std::string &path, std::vector<TSection> &sections);

// Nothing when a backslash begins no escape.
std::optional<std::string> Unescape(std::string_view text);
