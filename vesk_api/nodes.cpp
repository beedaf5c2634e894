#include "vesk_api/nodes.h"

#include <algorithm>

#include "vesk_api/nodelist.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_cursor.h"
#include "vesk_api/support/text.h"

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

TNodes::TNodes(std::string_view directory)
    : Directory(AdjustPath(directory)), DataPath(JoinPath(Directory, "nodes.dat")) {}

void TNodes::New() {
  static_cast<NODES &>(*this) = {};
  Loaded.reset();
}

void TNodes::Struct2Class(const NODES &record) {
  static_cast<NODES &>(*this) = record;
  SetNumbers(*this, ParseAddress(Address));
}

// Opens the file that is there now, and indexes it when it is new to us.
bool TNodes::Follow() {
  if (!File.Replaced() && File.Count() == Addresses.size()) return true;
  Addresses.clear();
  Positions.clear();
  const bool open = File.Open(DataPath, FileMode::Create) || File.Open(DataPath, FileMode::Read);
  const auto records = open ? File.ReadAll() : std::nullopt;
  if (!records) {
    File.Close();
    return false;
  }
  for (const NODES &record : *records) {
    Addresses.push_back(ParseAddress(record.Address));
    Positions[AddressKey(Addresses.back())].push_back(Addresses.size() - 1);
  }
  return true;
}

bool TNodes::Load(size_t index) {
  const auto record = File.Read(index);
  if (!record) return false;
  Struct2Class(*record);
  Cursor = index;
  Loaded = ParseAddress(Address);
  return true;
}

bool TNodes::First() { return Follow() && Load(0); }

bool TNodes::Next() { return Cursor ? Load(*Cursor + 1) : First(); }

bool TNodes::Previous() { return Cursor.value_or(0) > 0 && Load(*Cursor - 1); }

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

std::optional<size_t> TNodes::LocateCurrent() {
  if (!Loaded) return Locate(ParseAddress(Address), false);
  if (*Cursor < Addresses.size() && Identical(Addresses[*Cursor], *Loaded)) return Cursor;
  return Locate(*Loaded, true);
}

bool TNodes::Read(const ADDR &address, bool useNodelist) {
  New();
  const auto index = Follow() ? Locate(address, false) : std::nullopt;
  const bool stored = index && Load(*index);
  const bool listed = useNodelist && ReadNodelist(address);
  if (listed && !stored) Address = AddressText(address);
  return stored || listed;
}

bool TNodes::Read(const TAddress *address, bool useNodelist) {
  New();
  return address && Read(*address, useNodelist);
}

bool TNodes::Read(std::string_view address, bool useNodelist) { return Read(ParseWithWildcards(address), useNodelist); }

bool TNodes::Read(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, std::string_view domain) {
  return Read(ADDR{zone, net, node, point, TFixedText<32>(domain)});
}

std::optional<std::vector<std::string>> TNodes::Passwords(const ADDR &address, TFixedText<32> NODES::*field) {
  std::vector<std::string> passwords;
  if (!Follow()) return IsMissing(DataPath) ? std::optional(passwords) : std::nullopt;
  const auto candidates = Positions.find(AddressKey(address));
  if (candidates == Positions.end()) return passwords;
  for (const size_t index : candidates->second) {
    const auto record = File.Read(index);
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
  SetNumbers(*this, address);
  return true;
}

bool TNodes::ReadNodelist(const TAddress *address) { return address && ReadNodelist(*address); }

NODES TNodes::Normalised() const {
  NODES record = *this;
  record.Address = ParseWithWildcards(Address).String;
  return record;
}

// Replaces the file by `records` with `record` in its place among them, and makes that one current.
bool TNodes::SaveWith(std::vector<NODES> &records, const NODES &record) {
  const ADDR address = ParseAddress(record.Address);
  const auto follower = std::ranges::find_if(
      records, [&](const NODES &other) { return SortsAfter(ParseAddress(other.Address), address); });
  const size_t index = follower - records.begin();
  records.insert(follower, record);
  return SaveRecords(DataPath, records) && Follow() && Load(index);
}

bool TNodes::Add() {
  const TFileLock lock(DataPath);
  auto records = lock ? LoadRecordsOrNone<NODES>(DataPath) : std::nullopt;
  return records && SaveWith(*records, Normalised());
}

bool TNodes::Update() {
  const TFileLock lock(DataPath);
  const auto index = lock && Follow() ? LocateCurrent() : std::nullopt;
  if (!index) return false;
  const NODES record = Normalised();
  const ADDR address = ParseAddress(record.Address);
  if (Identical(address, Addresses[*index])) return File.Write(*index, record) && Load(*index);

  if (Locate(address, false).value_or(*index) != *index) return false;
  auto records = File.ReadAll();
  if (!records || *index >= records->size()) return false;
  records->erase(records->begin() + static_cast<ptrdiff_t>(*index));
  return SaveWith(*records, record);
}

bool TNodes::Delete() {
  ADDR address;
  const auto current = [&](const std::vector<NODES> &records) -> std::optional<size_t> {
    const auto index = Follow() ? LocateCurrent() : std::nullopt;
    if (!index || records.size() != Addresses.size()) return std::nullopt;
    address = Addresses[*index];
    return Locate(address, true).value_or(*index);
  };
  const auto listed = [&](const NODES &record) { return Identical(ParseAddress(record.Address), address); };
  const auto show = [&](std::optional<size_t> place) {
    New();
    Cursor.reset();
    if (Follow() && place) Load(*place);
  };
  return DeleteRecords<NODES>(DataPath, current, listed, show);
}

bool TNodes::LoadNodelist() {
  Definitions.Clear();
  const auto records = LoadRecordsOrNone<NODELISTDEF>(JoinPath(Directory, DefinitionsName));
  if (!records) return false;
  for (const NODELISTDEF &record : *records) AddNodelist(record.Nodelist, record.Nodediff, record.Zone);
  return true;
}

bool TNodes::SaveNodelist() { return SaveRecords(JoinPath(Directory, DefinitionsName), Definitions); }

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
