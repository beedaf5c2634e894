// Looking a system up in the compiled nodelist.
//
//   nodes.idx   for each nodelist a NODEIDXHDR, then a NODEIDX for each of its Zone, Region, Host and Boss lines
//   nodelist    keyword,number,system name,location,sysop,phone,speed,flags...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/linux.h"

inline constexpr std::string_view NodelistIndexName = "nodes.idx";

struct [[gnu::packed]] NODEIDXHDR {
  TFixedText<14> Name;  // of the nodelist file, in the same directory
  uint32_t Count = 0;
};
static_assert(sizeof(NODEIDXHDR) == 18);

struct [[gnu::packed]] NODEIDX {
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;    // 0 except for a Boss line
  uint32_t Offset = 0;  // of the line in the nodelist file
};
static_assert(sizeof(NODEIDX) == 10);

struct TNodelistEntry {
  std::string SystemName;
  std::string Location;
  std::string SysopName;
  std::string Phone;
  uint32_t Speed = 0;
  std::string Flags;
};

// A name that begins with a backslash or a drive letter is a full path; any other lies in the nodelist directory.
std::string NodelistPath(std::string_view directory, std::string_view name);

// A point that no Boss run lists is answered with its node's line.
std::optional<TNodelistEntry> FindInNodelist(std::string_view directory, const ADDR &address);
