// Between a message of ours and Internet mail or a news article: header lines, an empty line, the body.
// In our form the header lines are kludges.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "mailstore/mailstore.h"
#include "mailstore/server_link.h"

// Until the owner of an Internet base gives it the system's own.
inline constexpr std::string_view PlaceholderHostName = "bbs.invalid";

using TFieldNames = std::initializer_list<std::string_view>;

// The value, when the kludge is the header field of that name, in any letter case.
std::optional<std::string_view> FieldValue(std::string_view kludge, std::string_view name);
bool IsField(std::string_view kludge, TFieldNames names);

// Appends the header as kludges and then the body, wrapped. Sets From (the whole value), Subject and both dates.
void TakeInternetMessage(const TWireLines &message, TMessageHeader &header, TTextLines &lines, int width);

// "Name <address>", the name in quotes where it could be taken for more than a name.
std::string NameAndAddress(std::string_view name, std::string_view address);
// Whether it can stand between angle brackets in a command or a header.
bool IsSafeAddress(std::string_view address);

// A message on its way out. No value can begin a header line of its own.
class TOutgoingMessage {
 public:
  // The kludges with those names open the header. All other kludges and the SEEN-BY lines are left out.
  TOutgoingMessage(const TTextLines &lines, TFieldNames passedOn);

  // Unless the header has that field.
  void Supply(std::string_view name, std::string_view value);
  void SupplyDate(const MDATE &localTime);
  size_t BodyLines() const { return Body.size(); }
  TWireLines Lines() const;

 private:
  TWireLines Kludges;
  TWireLines Body;
};
