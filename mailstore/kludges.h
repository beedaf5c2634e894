// The kludge lines that carry what a stored header has no room for: zones (INTL), points (FMPT, TOPT) and FLAGS.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mailstore/header.h"
#include "mailstore/lines.h"

// Echomail in a packet begins with this and its tag.
inline constexpr std::string_view AreaPrefix = "AREA:";
inline constexpr std::string_view IntlPrefix = "\001INTL ";
inline constexpr std::string_view FmptPrefix = "\001FMPT ";
inline constexpr std::string_view ToptPrefix = "\001TOPT ";

// The two ends of a message or a packet.
struct TEnds {
  STOREDADDR From{};
  STOREDADDR To{};

  static TEnds Parse(std::string_view from, std::string_view to) {
    return {STOREDADDR::Parse(from), STOREDADDR::Parse(to)};
  }
  // Sets the header's two address texts.
  void Show(TMessageHeader &header) const;
  bool operator==(const TEnds &) const = default;
};

std::string IntlKludge(const TEnds &ends);
// Nothing unless the line is an INTL kludge with all six numbers. The points are 0.
std::optional<TEnds> ParseIntl(std::string_view line);
// The point that an FMPT or TOPT line names.
uint16_t KludgePoint(std::string_view line);

// The lines that open a netmail: INTL when the zones differ or it is forced, then FMPT and TOPT for points.
TTextLines AddressKludges(const TEnds &ends, bool forceIntl = false);

// For the bases whose header lacks zones or points.

// The address kludges that must go in front of these lines for the addresses to survive. None for echomail.
TTextLines MissingAddressKludges(const TEnds &ends, const TTextLines &lines);
// Completes the header's numbers from the kludges of a stored text; "FLAGS DIR" sets Direct. An INTL line gives a zone
// only to the end whose net and node it repeats.
void ApplyKludges(std::string_view text, TEnds ends, TMessageHeader &header);
