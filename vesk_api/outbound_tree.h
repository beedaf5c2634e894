// Where the files for other systems lie.
//
//   outbound/00fa000a.flo                net 250, node 10 of the default zone
//   outbound/00fa000a.pnt/00000005.flo   its point 5
//   outbound.003/...                     the same for zone 3
//
// The extension is a flavour letter and "ut" (mail packet) or "lo" (flow file), "req" (file request), or "$$" and a
// digit (call attempts).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/linux.h"
#include "vesk_api/flow_file.h"
#include "vesk_api/support/lock.h"

// Letter case never matters in a flavour.
inline constexpr char FlavourHold = 'h';
inline constexpr char FlavourCrash = 'c';
inline constexpr char FlavourDirect = 'd';
inline constexpr char FlavourNormal = 'f';
inline constexpr char FlavourNormalPacket = 'o';
inline constexpr char FlavourImmediate = 'i';

// One file of the tree, as its name describes it.
struct TOutboundName {
  enum class Kinds { Packet, Flow, Request, Attempts };  // in the order of sending

  ADDR Address;
  Kinds Kind;
  char Letter;  // the flavour in lower case, or the digit of an attempt file
  std::string Path;
};

// Zone 0 means the default zone everywhere. The functions that give a name create nothing.
class TOutboundTree {
 public:
  explicit TOutboundTree(std::string_view directory, uint16_t defaultZone = 2);

  std::string Path;  // ends in a separator
  uint16_t DefaultZone;

  std::string Directory(const ADDR &address) const;                             // with its separator
  std::string NodeFile(const ADDR &address, std::string_view extension) const;  // extension without its dot
  std::string FlowFile(const ADDR &address, char flavour) const;
  std::string PacketFile(const ADDR &address, char flavour) const;  // ".out" for the normal flavour
  std::string RequestFile(const ADDR &address) const;

  // AddToFlowFile for the system's flow file of that flavour; with no lines, a poll.
  [[nodiscard]] bool Queue(const ADDR &address, char flavour, const std::vector<TFlowLine> &lines) const;
  // Whether a flow file of the system, of any flavour, lists the file.
  bool IsQueued(const ADDR &address, std::string_view path) const;

  // Keeps writers and senders of a bundle, packet or request apart; it never waits, and is false while another process
  // has the file. A session holds it while the file is on the line. Whoever adds to such a file takes it before
  // looking at the file or listing it, and keeps it until the file is whole. The file need not exist; its directory is
  // created.
  TFileLock Claim(std::string_view path) const;

  // The files of one system or of all, ordered by address and then as they are sent. Names count in either case.
  std::vector<TOutboundName> Find(const std::optional<ADDR> &only = std::nullopt) const;

 protected:
  ADDR WithZone(ADDR address) const;
};
