#include "bbs/mailer/remote_access.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vesk_api/config.h"
#include "vesk_api/nodes.h"
#include "vesk_api/outbound.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// The outbound knows no domains, so a domain must not lead past a node's record and its password either.
bool FindNode(TNodes &nodes, ADDR address, bool useNodelist) {
  address.Domain.clear();
  return nodes.Read(address, useNodelist);
}

// Having no node records is in order. Having some that are out of reach must not pass for having no passwords.
bool RecordsUnreadable(const TConfig &config) {
  const std::string path = JoinPath(AdjustPath(config.Nodelist), "nodes.dat");
  return access(path.c_str(), R_OK) != 0 && errno != ENOENT;
}

}  // namespace

TRemoteAccess JudgeRemote(const TConfig &config, const TAddress &claimed, const std::optional<ADDR> &dialled,
                          std::string_view presented, size_t significant) {
  TRemoteAccess access;
  access.Unchecked = RecordsUnreadable(config);
  TNodes nodes(config.Nodelist);
  for (const ADDR &address : claimed) {
    access.Known = FindNode(nodes, address, !access.Known) || access.Known;
    // The node may be listed in several domains, under one password or several: any of them is the node's.
    const auto stored = nodes.Passwords(address, &NODES::SessionPwd);
    const std::vector<std::string> passwords = stored.value_or(std::vector<std::string>{});
    const auto match = std::ranges::find_if(
        passwords, [&](std::string_view password) { return EqualsNoCase(password.substr(0, significant), presented); });
    const bool matched = match != passwords.end();
    if (matched && access.Password.empty()) access.Password = match->substr(0, significant);
    const bool open = stored && passwords.empty() && !access.Unchecked;
    const bool served = open || matched || (dialled && SameAddress(*dialled, address));
    (served ? access.Served : access.Withheld).push_back(address);
  }
  return access;
}

std::string SessionPassword(const TConfig &config, const ADDR &address) {
  TNodes nodes(config.Nodelist);
  return FindNode(nodes, address, false) ? nodes.SessionPwd.Str() : std::string();
}

uint16_t HomeZone(const TConfig &config) {
  const uint16_t zone = config.Addresses.Main().Zone;
  return zone != 0 ? zone : TOutboundTree(config.Outbound).DefaultZone;
}

TTraffic CountTraffic(const TConfig &config, const std::vector<ADDR> &addresses) {
  TOutbound outbound(config.Outbound, HomeZone(config));
  for (const ADDR &address : addresses) outbound.Add(address);

  TTraffic traffic;
  for (bool more = outbound.First(); more; more = outbound.Next()) {
    if (outbound.Poll) continue;
    const bool mail = outbound.Mail || outbound.ArcMail;
    uint16_t &count = mail ? traffic.Mail : traffic.Files;
    uint32_t &bytes = mail ? traffic.MailBytes : traffic.FileBytes;
    count = SaturatingAdd(count, 1);
    bytes = SaturatingAdd(bytes, int64_t(outbound.Size));
  }
  return traffic;
}
