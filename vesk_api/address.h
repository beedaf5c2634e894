// FidoNet addresses: their text form, and the list with a current address.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/linux.h"
#include "vesk_api/collect.h"
#include "vesk_api/support/path.h"

inline constexpr uint16_t AddressWildcard = 0xFFFF;

// "zone:net/node.point@domain"; a part that the text leaves out is 0.
ADDR ParseAddress(std::string_view text);

// In a list of addresses each may leave out what it shares with the one before: a zone or a net that is missing or 0
// is `before`'s, and so is the node when the word begins with the point (".1"), unless the node left out is 0.
enum class NodeLeftOut { CarriesOver, IsZero };
ADDR CompleteFrom(const ADDR &before, ADDR address, std::string_view word,
                  NodeLeftOut nodeLeftOut = NodeLeftOut::CarriesOver);

// The point is left out when it is 0, the domain when it is empty.
std::string AddressText(const ADDR &address);
std::string AddressNumbers(const ADDR &address);  // never with the domain

// Compares the four numbers.
inline bool SameAddress(const ADDR &a, const ADDR &b) {
  return a.Zone == b.Zone && a.Net == b.Net && a.Node == b.Node && a.Point == b.Point;
}

// The four numbers as one, which orders addresses by zone, net, node and point.
inline uint64_t AddressKey(const ADDR &address) {
  return uint64_t{address.Zone} << 48 | uint64_t{address.Net} << 32 | uint64_t{address.Node} << 16 | address.Point;
}

// A list of addresses. The inherited fields and `String` show the current one.
class TAddress : public ADDR {
 public:
  std::string String;

  // False when an address with the same four numbers is listed. Only the text form changes the current fields.
  bool Add(std::string_view text);
  bool Add(uint16_t zone, uint16_t net, uint16_t node, uint16_t point = 0, std::string_view domain = {});
  bool Add(const ADDR &address);
  bool Add();

  // Fills the current fields and adds nothing. A last part "all" or "*" gives AddressWildcard.
  void Parse(std::string_view text);

  bool First();
  bool Next();
  void Update();
  void Delete();
  // Empties the list and the current fields. What was loaded still counts for Save, which removes what is gone.
  void Clear();

  // These work on address.dat in `directory`. Other lines share the file: Save keeps what another saved there since
  // this list last loaded or saved the file of that directory, unless this list changed the same address. The addresses
  // keep the order of the file, so the main one stays first; one added here goes where it stands in this list, or first
  // when it is this list's first. Any other file gets this list as it is, and the list itself stays as it is.
  bool Load(std::string_view directory);
  bool Merge(std::string_view directory);
  [[nodiscard]] bool Save(std::string_view directory) const;

  // These leave the cursor and the current fields alone.
  bool Empty() const { return List.Empty(); }
  bool Contains(const ADDR &address) const;
  ADDR Main() const;                      // the first address; 0:0/0 when there is none
  ADDR BestForZone(uint16_t zone) const;  // the first address in that zone, else the main one
  auto begin() const { return List.begin(); }
  auto end() const { return List.end(); }

 private:
  void Show(const ADDR &address);

  TCollection<ADDR> List;
  // The directory whose address.dat this list last loaded or saved, and the list as it was then: an address that is
  // still so was not changed here.
  mutable std::optional<TFileInfo> LoadedFrom;
  mutable std::vector<ADDR> Loaded;
};
