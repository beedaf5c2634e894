// What the remote system of a mail session may have. An address is only a claim: one that has a session password
// counts when that password was presented, and no address vouches for another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/address.h"

class TConfig;

struct TRemoteAccess {
  std::vector<ADDR> Served;    // their outbound is sent
  std::vector<ADDR> Withheld;  // their password was not presented
  bool Known = false;          // one of them is in nodes.dat or the nodelist
  bool Unchecked = false;      // nodes.dat cannot be read, so any address may have a password
  std::string Password;        // the stored password that was presented; empty when none was
};

// Passwords are compared without case, and by no more than the `significant` characters that the handshake carries.
// The address that we dialled needs none.
TRemoteAccess JudgeRemote(const TConfig &config, const TAddress &claimed, const std::optional<ADDR> &dialled,
                          std::string_view presented, size_t significant);

// Empty for a system that has none.
std::string SessionPassword(const TConfig &config, const ADDR &address);

// The zone of the main outbound directory, and of an address that names none.
uint16_t HomeZone(const TConfig &config);

// What waits in the outbound.
struct TTraffic {
  uint16_t Mail = 0;  // packets and bundles
  uint16_t Files = 0;
  uint32_t MailBytes = 0;
  uint32_t FileBytes = 0;
};

TTraffic CountTraffic(const TConfig &config, const std::vector<ADDR> &addresses);
