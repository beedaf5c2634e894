/*
 * Works out a message's sender and addressee from its stored header and the lines of its text.
 * Both functions start from a copy of the header, which the helpers then change. HeaderToShow goes
 * through the whole text, so a later line can override an earlier one. HeaderToAnswer stops at the
 * first line of a kind that it knows, even if that line yields no address.
 */
#include "tools/reader/correspondents.h"

#include <utility>

#include "mailstore/address_line.h"
#include "mailstore/compose.h"
#include "mailstore/msgid.h"
#include "vesk_api/address.h"
#include "vesk_api/support/text.h"

namespace {

void SetSender(TMessageHeader &header, std::string_view address) {
  header.FromAddress = address;
  header.ToAddress.clear();
}

// When a MSGID names the stored sender, the stored addressee's address is the message's own, as in a netmail. An
// echomail's stored addresses are its last hop, and its origin line drops them.
void SetSenderOfMsgId(TMessageHeader &header, std::string_view address) {
  const bool stored = IsPlainAddress(address) && IsPlainAddress(header.ToAddress) &&
                      SameAddress(ParseAddress(address), ParseAddress(header.FromAddress));
  // SetSender clears the addressee's address, so it is worked out before that call and put back
  // after it.
  const std::string addressee = stored ? AddressText(ParseAddress(header.ToAddress)) : "";
  SetSender(header, address);
  header.ToAddress = addressee;
}

// False when the line does not end in an address.
bool TakeOrigin(std::string_view line, TMessageHeader &header) {
  const std::string_view word = AddressInOrigin(line);
  // A word without any of these characters is no address, and the header is left as it was.
  if (word.find_first_of("@:/") == word.npos) return false;
  SetSender(header, word);
  return true;
}

// The line must start with the prefix, as both callers check. Of "2:280/1 1234abcd" after it,
// "2:280/1" is returned.
std::string_view MsgIdOrigin(std::string_view line) {
  line.remove_prefix(MsgIdPrefix.size());
  return TakeWord(line);
}

// A line without the opening character counts as closed: "Ann" passes, while "Ann (2:280/1" does
// not.
bool IsClosed(std::string_view line, char opening, char closing) {
  const size_t start = line.find(opening);
  return start == line.npos || Contains(line.substr(start), closing);
}

// A line that was cut off inside its brackets is passed over, so that half an address does not
// replace a whole one.
bool IsWhole(std::string_view line, std::string_view kludge) {
  return line.starts_with(kludge) && IsClosed(line, '(', ')') && IsClosed(line, '<', '>');
}

void TakeFromLine(std::string_view line, TMessageHeader &header) {
  header.FromAddress.clear();
  ParseAddress(line.substr(FromLineKludge.size()), header.From, header.FromAddress);
}

}  // namespace

TMessageHeader HeaderToShow(const TMailStore &message) {
  TMessageHeader header = message.Header();
  bool fromSeen = false;
  bool toSeen = false;
  bool originGoesOn = false;
  for (const std::string_view line : message.Text) {
    // The exchange clears the flag, so only the line right after an origin line without an address
    // is tried as its continuation. If it gives no address either, it is handled below like any
    // other.
    if (std::exchange(originGoesOn, false) && !IsControlLine(line) && TakeOrigin(line, header)) continue;
    if (line.starts_with(OriginMark)) {
      originGoesOn = line != OriginMark && !TakeOrigin(line, header);
    } else if (line.starts_with(MsgIdPrefix)) {
      const std::string_view word = MsgIdOrigin(line);
      if (Contains(word, ':') && Contains(word, '/')) SetSenderOfMsgId(header, word);
    } else if (IsWhole(line, FromLineKludge)) {
      // The stored addressee's address does not belong with a sender taken from the text, so it
      // goes unless a To line has already supplied one. The To branch mirrors this, and the two
      // lines may come in either order.
      if (!toSeen) header.ToAddress.clear();
      TakeFromLine(line, header);
      fromSeen = true;
    } else if (IsWhole(line, ToLineKludge)) {
      if (!fromSeen) header.FromAddress.clear();
      header.ToAddress.clear();
      ParseAddress(line.substr(ToLineKludge.size()), header.To, header.ToAddress);
      toSeen = true;
    }
  }
  return header;
}

TMessageHeader HeaderToAnswer(const TMailStore &message) {
  TMessageHeader header = message.Header();
  for (const std::string_view line : message.Text) {
    if (line.starts_with(OriginMark)) {
      TakeOrigin(line, header);
    } else if (line.starts_with(MsgIdPrefix)) {
      if (IsPlainAddress(MsgIdOrigin(line))) SetSender(header, MsgIdOrigin(line));
    } else if (IsWhole(line, FromLineKludge)) {
      TakeFromLine(line, header);
    } else {
      // This skips the break below, which is reached only after a line of a known kind.
      continue;
    }
    break;
  }
  return header;
}

// The part before any '@' is parsed and written out again, and must come back the same, so
// trailing characters that the parser passes over are caught. A written point of zero is allowed
// as well: "2:280/1.0" matches "2:280/1" plus ".0". A net of 0 is refused.
bool IsPlainAddress(std::string_view text) {
  const std::string_view numbers = text.substr(0, text.find('@'));
  const ADDR address = ParseAddress(numbers);
  const std::string plain = AddressNumbers(address);
  return address.Net != 0 && (numbers == plain || numbers == plain + ".0");
}
