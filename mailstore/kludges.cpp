/*
 * Writes the zones and points of a message's two ends as kludge lines, and reads them back from
 * stored text. On the way out, MissingAddressKludges builds the lines through AddressKludges and
 * drops those whose kind the message already has. On the way in, ApplyKludges walks the whole
 * text, adjusts its own copy of the ends and only then shows them in the header.
 */
#include "mailstore/kludges.h"

#include <algorithm>
#include <charconv>

#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view FlagsPrefix = "\001FLAGS ";

// Takes a number, and the separator that must follow it, off the text.
std::optional<uint16_t> TakeNumber(std::string_view &text, std::string_view separator = {}) {
  text = TrimLeft(text);
  uint16_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  text.remove_prefix(end - text.data());
  // Digits stay consumed when the separator fails to match. A number above 65535, such as 70000,
  // fails just as missing digits do.
  if (error != std::errc() || !text.starts_with(separator)) return std::nullopt;
  text.remove_prefix(separator.size());
  return number;
}

std::optional<STOREDADDR> TakeNode(std::string_view &text) {
  const auto zone = TakeNumber(text, ":");
  const auto net = TakeNumber(text, "/");
  // Stops before a point: of "2:5020/1.5" the ".5" stays in the text, so a point on the first
  // address of an INTL line makes the second one fail.
  const auto node = TakeNumber(text);
  if (!zone || !net || !node) return std::nullopt;
  return STOREDADDR{*zone, *net, *node, 0};
}

bool HasLine(const TTextLines &lines, std::string_view prefix) {
  return std::ranges::any_of(lines, [&](const std::string &line) { return line.starts_with(prefix); });
}

bool LooksLikeEchoMail(const TTextLines &lines) {
  return HasLine(lines, AreaPrefix) || HasLine(lines, " * Origin:") || HasLine(lines, "SEEN-BY:");
}

}  // namespace

void TEnds::Show(TMessageHeader &header) const {
  header.FromAddress = From.String();
  header.ToAddress = To.String();
}

std::string IntlKludge(const TEnds &ends) {
  const auto &[from, to] = ends;
  // The receiver comes first, the reverse of TEnds; ParseIntl takes them off in this order too.
  return Format("%s%u:%u/%u %u:%u/%u", IntlPrefix, to.Zone, to.Net, to.Node, from.Zone, from.Net, from.Node);
}

std::optional<TEnds> ParseIntl(std::string_view line) {
  if (!line.starts_with(IntlPrefix)) return std::nullopt;
  line.remove_prefix(IntlPrefix.size());
  const auto to = TakeNode(line);
  const auto from = TakeNode(line);
  if (!to || !from) return std::nullopt;
  return TEnds{*from, *to};
}

uint16_t KludgePoint(std::string_view line) {
  TakeWord(line);
  return static_cast<uint16_t>(LeadingNumber(line));
}

TTextLines AddressKludges(const TEnds &ends, bool forceIntl) {
  TTextLines kludges;
  if (forceIntl || ends.From.Zone != ends.To.Zone) kludges.Add(IntlKludge(ends));
  if (ends.From.Point != 0) kludges.Add(Format("%s%u", FmptPrefix, ends.From.Point));
  if (ends.To.Point != 0) kludges.Add(Format("%s%u", ToptPrefix, ends.To.Point));
  return kludges;
}

TTextLines MissingAddressKludges(const TEnds &ends, const TTextLines &lines) {
  // Without a net the message is local or Internet mail, and the other numbers mean nothing.
  if (ends.To.Net == 0 || LooksLikeEchoMail(lines)) return {};

  TEnds known = ends;
  // One known zone serves both ends. When both are 0 they stay equal and INTL is not forced, so
  // only points can give a line.
  if (known.From.Zone == 0) known.From.Zone = known.To.Zone;
  if (known.To.Zone == 0) known.To.Zone = known.From.Zone;
  TTextLines kludges = AddressKludges(known, known.To.Zone != 0);
  // Compares up to and including the first blank, so an INTL line already there suppresses ours
  // even if it names other addresses.
  kludges.RemoveIf([&](std::string_view kludge) { return HasLine(lines, kludge.substr(0, kludge.find(' ') + 1)); });
  return kludges;
}

void ApplyKludges(std::string_view text, TEnds ends, TMessageHeader &header) {
  for (std::string line; TakeLine(text, line);) {
    if (line.starts_with(FmptPrefix)) {
      ends.From.Point = KludgePoint(line);
    } else if (line.starts_with(ToptPrefix)) {
      ends.To.Point = KludgePoint(line);
    } else if (line.starts_with(FlagsPrefix)) {
      header.Direct = header.Direct || Contains(line, "DIR");
    } else if (const auto intl = ParseIntl(line)) {
      if (intl->From.SameNetAndNode(ends.From)) ends.From.Zone = intl->From.Zone;
      if (intl->To.SameNetAndNode(ends.To)) ends.To.Zone = intl->To.Zone;
    }
  }
  ends.Show(header);
}
