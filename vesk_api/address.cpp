/*
 * Converts addresses to and from text and keeps a list of them in a file. A TAddress is itself the
 * current record: First, Next and Parse copy an address into it, and only Update writes it back to
 * the list. Load remembers what it read and from where, and Save uses this to merge with a file
 * that has changed in the meantime.
 */
#include "vesk_api/address.h"

#include <algorithm>

#include "vesk_api/support/format.h"
#include "vesk_api/support/list_merge.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/whole_file.h"

namespace {

constexpr std::string_view AddressFile = "address.dat";

// A directory is known by its file, however a path names it.
std::optional<TFileInfo> DirectoryInfo(std::string_view directory) {
  return FileInfo(directory.empty() ? "." : directory);
}

// Eats the text from the left. "2:5/10.3" gives zone 2 and leaves "5/10.3", then net 5 and "10.3",
// whose leading number is the node. A part without its separator is 0 and takes nothing away.
ADDR ParseText(std::string_view text, bool wildcards) {
  const auto isWildcard = [&] { return wildcards && (text == "*" || EqualsNoCase(text, "all")); };
  const auto numberBefore = [&](char separator) -> uint16_t {
    const size_t position = text.find(separator);
    if (position == text.npos) return 0;
    const int64_t number = LeadingNumber(text);
    text.remove_prefix(position + 1);
    return number;
  };

  ADDR address;
  address.Zone = numberBefore(':');
  address.Net = numberBefore('/');
  address.Node = LeadingNumber(text);
  if (isWildcard()) {
    address.Node = AddressWildcard;
    if (address.Net == 0) address.Net = AddressWildcard;
  }
  // The domain is cut off before the search for a point, because it may contain a dot.
  if (const size_t at = text.find('@'); at != text.npos) {
    address.Domain = text.substr(at + 1);
    text = text.substr(0, at);
  }
  if (const size_t dot = text.find('.'); dot != text.npos) {
    text.remove_prefix(dot + 1);
    address.Point = isWildcard() ? AddressWildcard : LeadingNumber(text);
  }
  return address;
}

}  // namespace

ADDR ParseAddress(std::string_view text) { return ParseText(text, false); }

ADDR CompleteFrom(const ADDR &before, ADDR address, std::string_view word, NodeLeftOut nodeLeftOut) {
  if (address.Zone == 0) address.Zone = before.Zone;
  if (address.Net == 0) address.Net = before.Net;
  if (word.starts_with('.') && nodeLeftOut == NodeLeftOut::CarriesOver) address.Node = before.Node;
  return address;
}

std::string AddressNumbers(const ADDR &address) {
  return Format(address.Point != 0 ? "%u:%u/%u.%u" : "%u:%u/%u", address.Zone, address.Net, address.Node,
                address.Point);
}

std::string AddressText(const ADDR &address) {
  return address.Domain.empty() ? AddressNumbers(address) : AddressNumbers(address) + '@' + address.Domain.Str();
}

bool TAddress::Add(std::string_view text) {
  // The parsed address becomes the current record even when the list already holds it and false is
  // returned.
  static_cast<ADDR &>(*this) = ParseAddress(text);
  return Add();
}

// The other forms of Add end here, so this one check keeps duplicates out of what they add.
bool TAddress::Add(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, std::string_view domain) {
  const ADDR address{zone, net, node, point, TFixedText<32>(domain)};
  if (Contains(address)) return false;
  List.Add(address);
  return true;
}

bool TAddress::Add(const ADDR &address) {
  return Add(address.Zone, address.Net, address.Node, address.Point, address.Domain);
}

bool TAddress::Add() { return Add(*this); }

void TAddress::Parse(std::string_view text) { Show(ParseText(text, true)); }

bool TAddress::First() {
  if (List.Empty()) {
    Clear();
    return false;
  }
  Show(*List.First());
  return true;
}

bool TAddress::Next() {
  const ADDR *next = List.Next();
  // At the end of the list the record keeps the last address shown.
  if (next) Show(*next);
  return next != nullptr;
}

// Replaces the entry that the list stands on, so First or Next must have led there. String is
// rebuilt because the fields may have been changed directly.
void TAddress::Update() {
  List.Replace(static_cast<const ADDR &>(*this));
  String = AddressText(*this);
}

// The current record still holds the removed address until another is shown.
void TAddress::Delete() { List.Remove(); }

void TAddress::Clear() {
  List.Clear();
  static_cast<ADDR &>(*this) = {};
  String.clear();
}

bool TAddress::Load(std::string_view directory) {
  List.Clear();
  const bool loaded = Merge(directory);
  // Remembered even if nothing could be loaded; Loaded is then empty, and a later Save there
  // treats the whole list as added here.
  LoadedFrom = DirectoryInfo(directory);
  Loaded.assign(begin(), end());
  return loaded;
}

bool TAddress::Merge(std::string_view directory) {
  const auto stored = LoadRecords<ADDR>(JoinPath(directory, AddressFile));
  if (!stored) return false;
  for (const ADDR &address : *stored) List.Add(address);
  return true;
}

// In the directory of the last Load or Save, the merge gets the remembered list, this one and the
// stored one, which tells changes made here from those made by others. Anywhere else the file is
// replaced by this list.
bool TAddress::Save(std::string_view directory) const {
  const auto here = DirectoryInfo(directory);
  const bool loadedHere = here && LoadedFrom && here->SameFile(*LoadedFrom);
  const std::vector<ADDR> mine(begin(), end());
  // SameAddress pairs the entries of the lists; comparing the bytes shows whether a paired entry
  // was changed.
  const auto sameState = [](const ADDR &a, const ADDR &b) { return BytesOf(a) == BytesOf(b); };
  const bool saved = EditRecords<ADDR>(JoinPath(directory, AddressFile), [&](std::vector<ADDR> &stored) {
    stored = loadedHere ? MergeOrderedLists(Loaded, mine, stored, SameAddress, sameState) : mine;
    return true;
  });
  if (!saved) return false;
  LoadedFrom = here;
  // Takes this list and not the merged one: an entry that another program added is not in this
  // list, and would look deleted here at the next Save.
  Loaded = mine;
  return true;
}

bool TAddress::Contains(const ADDR &address) const {
  return std::any_of(begin(), end(), [&](const ADDR &listed) { return SameAddress(listed, address); });
}

ADDR TAddress::Main() const { return Empty() ? ADDR{} : *begin(); }

// The first match in list order wins. A zone without a match gets the main address, or an empty
// one if the list is empty.
ADDR TAddress::BestForZone(uint16_t zone) const {
  const auto found = std::find_if(begin(), end(), [&](const ADDR &listed) { return listed.Zone == zone; });
  return found == end() ? Main() : *found;
}

void TAddress::Show(const ADDR &address) {
  static_cast<ADDR &>(*this) = address;
  String = AddressText(address);
}
