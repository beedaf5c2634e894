/*
 * Decides from a stored header and the caller's user record whether a message is the caller's and
 * whether the caller may see it. The public tests stand on two private ones, a name comparison and
 * a check for mail that leaves the system. SetReceived uses the addressee test as a gate before it
 * changes the stored flag.
 */
#include "bbs/messages/privacy.h"

#include "vesk_api/config.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

bool GoesBy(const USER &user, std::string_view name) {
  return !name.empty() && (EqualsNoCase(name, user.Name) || EqualsNoCase(name, user.RealName));
}

// A message of an area carries one address at both ends, which need not be in the system's list.
bool LeavesTheSystem(const TMessageHeader &message, const TConfig &config) {
  if (!message.Local) return false;
  if (Contains(message.To, '@')) return true;
  const ADDR to = ParseAddress(message.ToAddress);
  return to.Net != 0 && !config.Addresses.Contains(to) && !SameAddress(to, ParseAddress(message.FromAddress));
}

}  // namespace

bool IsAddressedTo(const TSessionContext &caller, const TMessageHeader &message) {
  return GoesBy(*caller.User, message.To) && !(message.Private && LeavesTheSystem(message, *caller.Cfg));
}

bool IsWrittenBy(const TSessionContext &caller, const TMessageHeader &message) {
  return GoesBy(*caller.User, message.From);
}

bool IsOwn(const TSessionContext &caller, const TMessageHeader &message) {
  return IsAddressedTo(caller, message) || IsWrittenBy(caller, message);
}

bool MaySee(const TSessionContext &caller, const TMessageHeader &message) {
  return !message.Private || IsOwn(caller, message);
}

bool SetReceived(const TSessionContext &caller, TMailStore &base, uint32_t number, bool received) {
  // ReadHeader must come first, as IsAddressedTo judges the header now in base. An unchanged flag
  // costs no write.
  if (!base.ReadHeader(number) || !IsAddressedTo(caller, base) || base.Received == received) return false;
  base.Received = received;
  return base.WriteHeader(number);
}
