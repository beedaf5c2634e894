// The systems we exchange mail with (nodes.dat), and the definitions of the nodelists (nodelist.dat).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vesk_api/address.h"
#include "vesk_api/collect.h"
#include "vesk_api/support/record_cursor.h"

// One record of nodes.dat, which is sorted by address. Passwords are kept as typed, because they have to be sent.
struct [[gnu::packed]] NODES {
  TFixedText<64> Address;
  TFixedText<64> SystemName;
  TFixedText<48> SysopName;
  TFixedText<48> Location;
  uint32_t Speed = 0;
  uint32_t Reserved1 = 0;
  TFixedText<48> Phone;
  TFixedText<48> NodelistFlags;
  TFixedText<32> DialCommand;
  TFixedText<32> SessionPwd;
  TFixedText<32> AreaMgrPwd;
  TFixedText<9> OutPacketPwd;
  TFixedText<9> InPacketPwd;
  TFixedText<32> TicPwd;
  uint8_t RemapMail = 0;
  uint8_t Reserved2 = 0;
  uint8_t NewEchoMail = 0;
  TFixedText<128> AreasFilter;
  TFixedText<16> Compressor;
  uint8_t ImportEMail = 0;
  uint8_t UseEMailAddress = 0;
  TFixedText<64> EMailAddress;
  TFixedText<32> Pop3Password;
};
static_assert(sizeof(NODES) == 719);

// One record of nodelist.dat.
struct [[gnu::packed]] NODELISTDEF {
  uint16_t Size = sizeof(NODELISTDEF);
  uint16_t Zone = 0;
  TFixedText<64> Nodelist;
  TFixedText<64> Nodediff;
};
static_assert(sizeof(NODELISTDEF) == 132);

// nodes.dat is kept in the order of addresses; a domain counts only between equal numbers, and in any case.
struct TNodeRules : TCursorRules<NODES> {
  static constexpr bool Sorted = true;
  static ADDR OrderOf(const NODES &record) { return ParseAddress(record.Address); }
  static bool Before(const ADDR &address, const ADDR &other);
};

// An object that is kept finds a node without searching, and still sees what other lines change.
class TNodes : public TRecordCursor<NODES, TNodeRules> {
 public:
  explicit TNodes(std::string_view directory = "./");

  // The numbers of the node last loaded or found.
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;

  // Forgets the node that was loaded, too.
  void New() override;

  // Blanks the fields and loads the node with these four numbers. Domains are compared only when both sides have one,
  // so a password check leaves a peer's domain out. With `useNodelist` the fields that are still empty are filled from
  // the nodelist, which alone is then enough to find the node; do not Update such a record unless it is to keep them.
  bool Read(const ADDR &address, bool useNodelist = false);
  bool Read(const TAddress *address, bool useNodelist = false);
  bool Read(std::string_view address, bool useNodelist = false);
  bool Read(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, std::string_view domain = {});

  // One password field (SessionPwd, AreaMgrPwd or TicPwd) of every record with these four numbers, whatever its
  // domain; empty ones are left out. Such records share one outbound, so whoever holds one of these passwords is that
  // node to us. Nothing when the records are there but cannot be read, which must not pass for having no passwords.
  std::optional<std::vector<std::string>> Passwords(const ADDR &address, TFixedText<32> NODES::*field);

  // Fills the empty fields from the compiled nodelist.
  bool ReadNodelist(const ADDR &address);
  bool ReadNodelist(const TAddress *address);

  // On failure the file and the fields stay as they were. Add gives an address that is listed already a second
  // record. Update and Delete act on the node as it was loaded, however Address was edited since; after New, on the
  // node that Address names.
  [[nodiscard]] bool Update();  // a new address moves the record; another node's is refused
  [[nodiscard]] bool Delete();  // every record of that address; the following node, else the last, becomes current

  void Class2Struct(NODES &record) const { record = *this; }
  void Struct2Class(const NODES &record);

  // The nodelist definitions change in memory until SaveNodelist, which keeps what another line saved since they were
  // loaded or saved here, unless the same nodelist was changed here too; the file's order stays.
  uint16_t NodelistZone = 0;
  TFixedText<64> Nodelist;
  TFixedText<64> Nodediff;

  // False when the file is there but cannot be read. A missing file is an empty list.
  bool LoadNodelist();
  [[nodiscard]] bool SaveNodelist();
  bool FirstNodelist();
  bool NextNodelist();
  void AddNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone);
  void ChangeNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone);  // the current one
  void DeleteNodelist();

 private:
  void Shown() override;
  NODES ToStore() const override;
  bool Opened() override;
  std::optional<size_t> LoadedPlace() override;

  bool Indexed();
  std::optional<size_t> Locate(const ADDR &address, bool exactDomain);
  bool ShowNodelist(const NODELISTDEF *definition);

  std::string Directory;
  // A record that moves or changes its address does so in a new file, so these hold as long as the file is the same.
  std::vector<ADDR> Addresses;
  std::unordered_map<uint64_t, std::vector<size_t>> Positions;
  TCollection<NODELISTDEF> Definitions;
  std::vector<NODELISTDEF> LoadedDefinitions;  // as they were last loaded or saved here
};
