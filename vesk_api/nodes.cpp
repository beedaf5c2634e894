/*
 * Finds node records through an index of the whole file, in which the four address numbers lead to
 * the positions of the records that carry them. Lookups refresh the index first and then choose
 * among equal numbers by domain. Update and Delete do so under the file lock, and start from the
 * address as it was loaded, not as it was edited. The nodelist definitions go their own way: they
 * are edited in memory and merged into their file against a snapshot of the last load or save.
 */
#include "vesk_api/nodes.h"

#include <algorithm>

#include "vesk_api/nodelist.h"
#include "vesk_api/support/list_merge.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/whole_file.h"

namespace {

constexpr std::string_view DefinitionsName = "nodelist.dat";

bool Identical(const ADDR &a, const ADDR &b) { return SameAddress(a, b) && EqualsNoCase(a.Domain, b.Domain); }

bool SortsAfter(const ADDR &a, const ADDR &b) {
  return SameAddress(a, b) ? stricmp(a.Domain, b.Domain) > 0 : AddressKey(a) > AddressKey(b);
}

template <size_t Width>
void FillIfEmpty(TFixedText<Width> &field, std::string_view text) {
  if (field.empty()) field = text;
}

TAddress ParseWithWildcards(std::string_view text) {
  TAddress address;
  address.Parse(text);
  return address;
}

NODELISTDEF Definition(std::string_view nodelist, std::string_view nodediff, uint16_t zone) {
  return {.Zone = zone, .Nodelist = TFixedText<64>(nodelist), .Nodediff = TFixedText<64>(nodediff)};
}

void SetNumbers(TNodes &nodes, const ADDR &address) {
  nodes.Zone = address.Zone;
  nodes.Net = address.Net;
  nodes.Node = address.Node;
  nodes.Point = address.Point;
}

}  // namespace

// Swapping the operands makes this strict: of two equal addresses neither comes before the other.
bool TNodeRules::Before(const ADDR &address, const ADDR &other) { return SortsAfter(other, address); }

TNodes::TNodes(std::string_view directory)
    : TRecordCursor(JoinPath(AdjustPath(directory), "nodes.dat")), Directory(AdjustPath(directory)) {}

void TNodes::New() {
  TRecordCursor::New();
  ForgetLoaded();
}

void TNodes::Struct2Class(const NODES &record) {
  static_cast<NODES &>(*this) = record;
  Shown();
}

// The four numbers are not part of the record, so they are parsed from its Address again.
void TNodes::Shown() { SetNumbers(*this, ParseAddress(Address)); }

NODES TNodes::ToStore() const {
  NODES record = *this;
  record.Address = ParseWithWildcards(Address).String;
  return record;
}

// Indexes the file that is there now.
bool TNodes::Opened() {
  // Cleared before reading, so that a failure leaves an empty index and not the positions of an
  // earlier file.
  Addresses.clear();
  Positions.clear();
  const auto records = Records();
  if (!records) return false;
  for (const NODES &record : *records) {
    Addresses.push_back(ParseAddress(record.Address));
    Positions[AddressKey(Addresses.back())].push_back(Addresses.size() - 1);
  }
  return true;
}

// The file may also have grown where it lies.
bool TNodes::Indexed() { return Follow() && (Count() == Addresses.size() || Opened()); }

// An exact domain wins over a missing one, hence two passes. With 2:280/1 at position 4 and
// 2:280/1@alpha at 5, asking for @alpha gives 5. Asking for @beta gives 4 in the second pass,
// because that record has no domain, but nothing when exactDomain is set.
std::optional<size_t> TNodes::Locate(const ADDR &address, bool exactDomain) {
  const auto candidates = Positions.find(AddressKey(address));
  if (candidates == Positions.end()) return std::nullopt;
  for (const size_t index : candidates->second) {
    if (Identical(Addresses[index], address)) return index;
  }
  for (const size_t index : candidates->second) {
    if (!exactDomain && (address.Domain.empty() || Addresses[index].Domain.empty())) return index;
  }
  return std::nullopt;
}

std::optional<size_t> TNodes::LoadedPlace() {
  if (!Indexed()) return std::nullopt;
  if (!LoadedRecord()) return Locate(ParseAddress(Address), false);
  const ADDR loaded = ParseAddress(LoadedRecord()->Address);
  // The current position is tried first because several records may have the same address, and
  // Locate would give the first of them. SIZE_MAX stands for no position and fails the range test.
  const size_t current = Current().value_or(SIZE_MAX);
  if (current < Addresses.size() && Identical(Addresses[current], loaded)) return current;
  return Locate(loaded, true);
}

bool TNodes::Read(const ADDR &address, bool useNodelist) {
  New();
  const auto index = Indexed() ? Locate(address, false) : std::nullopt;
  const bool stored = index && LoadAt(*index);
  // Comes after the stored record is loaded, so the nodelist fills only what that record leaves
  // empty.
  const bool listed = useNodelist && ReadNodelist(address);
  if (listed && !stored) Address = AddressText(address);
  return stored || listed;
}

bool TNodes::Read(const TAddress *address, bool useNodelist) {
  // Even a null address blanks the fields, so no earlier node stays visible.
  New();
  return address && Read(*address, useNodelist);
}

bool TNodes::Read(std::string_view address, bool useNodelist) { return Read(ParseWithWildcards(address), useNodelist); }

bool TNodes::Read(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, std::string_view domain) {
  return Read(ADDR{zone, net, node, point, TFixedText<32>(domain)});
}

std::optional<std::vector<std::string>> TNodes::Passwords(const ADDR &address, TFixedText<32> NODES::*field) {
  std::vector<std::string> passwords;
  if (!Indexed()) return IsMissing(FilePath()) ? std::optional(passwords) : std::nullopt;
  const auto candidates = Positions.find(AddressKey(address));
  if (candidates == Positions.end()) return passwords;
  for (const size_t index : candidates->second) {
    const auto record = RecordAt(index);
    // One unreadable record voids the whole answer, since a shortened list would look complete.
    if (!record) return std::nullopt;
    if (!((*record).*field).empty()) passwords.push_back(((*record).*field).Str());
  }
  return passwords;
}

bool TNodes::ReadNodelist(const ADDR &address) {
  const auto entry = FindInNodelist(Directory, address);
  if (!entry) return false;
  FillIfEmpty(SystemName, entry->SystemName);
  FillIfEmpty(Location, entry->Location);
  FillIfEmpty(SysopName, entry->SysopName);
  FillIfEmpty(Phone, entry->Phone);
  FillIfEmpty(NodelistFlags, entry->Flags);
  if (Speed == 0) Speed = entry->Speed;
  // These are the numbers asked for, even when a point was answered with its node's line.
  SetNumbers(*this, address);
  return true;
}

bool TNodes::ReadNodelist(const TAddress *address) { return address && ReadNodelist(*address); }

bool TNodes::Update() {
  // Locked before the index is refreshed, so that the position found still holds when the record
  // is written.
  const TFileLock lock(FilePath());
  const auto index = lock ? LoadedPlace() : std::nullopt;
  if (!index) return false;
  const ADDR address = ParseAddress(ToStore().Address);
  // A new address must not find another record. If the record at 3 takes the address of the one at
  // 4, Locate gives 4 and the update is refused; if nobody has that address, value_or gives 3 and
  // it goes ahead.
  const bool moves = !Identical(address, Addresses[*index]);
  return (!moves || Locate(address, false).value_or(*index) == *index) && UpdateAt(*index);
}

bool TNodes::Delete() {
  const TFileLock lock(FilePath());
  const auto index = lock ? LoadedPlace() : std::nullopt;
  if (!index) return false;
  // A copy, because rebuilding the index clears Addresses while the address is still needed for
  // comparing.
  const ADDR address = Addresses[*index];
  return DeleteIf([&](const NODES &record) { return Identical(ParseAddress(record.Address), address); });
}

bool TNodes::LoadNodelist() {
  Definitions.Clear();
  const auto records = LoadRecordsOrNone<NODELISTDEF>(JoinPath(Directory, DefinitionsName));
  if (records) {
    for (const NODELISTDEF &record : *records) AddNodelist(record.Nodelist, record.Nodediff, record.Zone);
  }
  LoadedDefinitions.assign(Definitions.begin(), Definitions.end());
  return records.has_value();
}

// The compiler finds a nodelist by its name in any case, so that is what a definition is known by.
bool TNodes::SaveNodelist() {
  const std::vector<NODELISTDEF> mine(Definitions.begin(), Definitions.end());
  const auto sameList = [](const NODELISTDEF &a, const NODELISTDEF &b) { return EqualsNoCase(a.Nodelist, b.Nodelist); };
  // Compares all bytes, so a new zone or another letter case in a name counts as a change.
  const auto sameState = [](const NODELISTDEF &a, const NODELISTDEF &b) { return BytesOf(a) == BytesOf(b); };
  const bool saved =
      EditRecords<NODELISTDEF>(JoinPath(Directory, DefinitionsName), [&](std::vector<NODELISTDEF> &stored) {
        stored = MergeOrderedLists(LoadedDefinitions, mine, stored, sameList, sameState);
        return true;
      });
  // The snapshot is our own list and not the merged one. Entries that only the file has are then
  // in neither list, and the next save does not take them for deletions made here.
  if (saved) LoadedDefinitions = mine;
  return saved;
}

bool TNodes::FirstNodelist() { return ShowNodelist(Definitions.First()); }

bool TNodes::NextNodelist() { return ShowNodelist(Definitions.Next()); }

bool TNodes::ShowNodelist(const NODELISTDEF *definition) {
  if (!definition) return false;
  NodelistZone = definition->Zone;
  Nodelist = definition->Nodelist;
  Nodediff = definition->Nodediff;
  return true;
}

void TNodes::AddNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone) {
  Definitions.Add(Definition(nodelist, nodediff, zone));
}

void TNodes::ChangeNodelist(std::string_view nodelist, std::string_view nodediff, uint16_t zone) {
  Definitions.Replace(Definition(nodelist, nodediff, zone));
}

void TNodes::DeleteNodelist() { Definitions.Remove(); }
