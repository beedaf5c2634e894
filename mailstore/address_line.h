// The sender or receiver of Internet mail: "desk@example.org (Help Desk)" or "Help Desk <desk@example.org>".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kludges in which a gated message keeps those lines.
inline constexpr std::string_view FromLineKludge = "\001From: ";
inline constexpr std::string_view ToLineKludge = "\001To: ";

// What the line does not give is missing.
struct TAddressLine {
  std::optional<std::string> Name;
  std::optional<std::string> Address;
};

TAddressLine SplitAddressLine(std::string_view text);
// The entries of a list "a@x, Name <b@y>", in order: a comma in quotes, a comment or angle brackets parts nothing.
// Empty entries are left out.
std::vector<std::string_view> SplitAddressList(std::string_view text);

// Fills the strings or fixed texts that the line gives and leaves the other alone. False when it gives neither.
template <typename Name, typename Address>
bool ParseAddress(std::string_view text, Name &name, Address &address) {
  const TAddressLine line = SplitAddressLine(text);
  if (line.Name) name = *line.Name;
  if (line.Address) address = *line.Address;
  return line.Name || line.Address;
}
