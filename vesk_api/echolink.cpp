/*
 * Holds the links of one tag in memory between a read of the link file and a merging save. The
 * inherited ECHOLINK fields are a working copy of one entry of List: Show copies an entry into
 * them, and Add and Update copy them back. Load sets the key, the list and Stored, the state that
 * Save later compares with, so Load has to come first.
 */
#include "vesk_api/echolink.h"

#include <algorithm>
#include <unordered_set>

#include "vesk_api/address.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/list_merge.h"
#include "vesk_api/support/text.h"

namespace {

constexpr char SendOnlyPrefix = '<';
constexpr char ReceiveOnlyPrefix = '>';
constexpr char PersonalOnlyPrefix = '!';

// Without a digit or point the search gives npos, and the minimum makes that the whole word.
// "<2:250/10" gives 1 and ".1" gives 0.
size_t PrefixLength(std::string_view word) { return std::min(word.find_first_of("0123456789."), word.size()); }

std::string RelativeText(const ADDR &address, const ADDR &before) {
  if (address.Zone != before.Zone) return AddressNumbers(address);
  std::string point = Format(".%u", address.Point);
  if (address.Net == before.Net && address.Node == before.Node) return point;
  const std::string net = address.Net != before.Net ? Format("%u/", address.Net) : "";
  return Format("%s%u%s", net, address.Node, address.Point != 0 ? point : "");
}

}  // namespace

TLinkList::TLinkList(std::string_view directory, std::string_view fileName)
    : File(JoinPath(AdjustPath(directory), fileName)) {}

// An empty tag leaves Loaded false, just as a failed read does, so a later Save refuses to write.
bool TLinkList::Load(std::string_view tag) {
  TagCrc = NoCaseKey(tag);
  const auto links = tag.empty() ? std::nullopt : File.Load(TagCrc);
  Loaded = links.has_value();
  Stored = links.value_or(std::vector<ECHOLINK>());
  List.Clear();
  if (!links) return false;
  // A save cut short by a kill can leave a link twice, and it must not get the mail twice.
  std::unordered_set<uint64_t> listed;
  for (const ECHOLINK &link : *links) {
    if (listed.insert(AddressKey(link.LinkAddress())).second) List.Add(link);
  }
  return First();
}

bool TLinkList::Save() {
  if (!Loaded) return false;
  const std::vector<ECHOLINK> mine(begin(), end());
  const auto sameLink = [](const ECHOLINK &a, const ECHOLINK &b) {
    return SameAddress(a.LinkAddress(), b.LinkAddress());
  };
  // Compares whole records, so a change in any field counts as a change of the link.
  const auto sameState = [](const ECHOLINK &a, const ECHOLINK &b) { return BytesOf(a) == BytesOf(b); };
  // The merge works on the records that the file holds at this moment, with Stored as the common
  // starting point of both sides.
  auto saved = File.Rework(TagCrc, [&](const std::vector<ECHOLINK> &stored) {
    std::vector<ECHOLINK> merged = MergeLists(Stored, mine, stored, sameLink, sameState);
    std::ranges::stable_sort(merged, {}, [](const ECHOLINK &link) { return AddressKey(link.LinkAddress()); });
    return merged;
  });
  if (!saved) return false;
  Stored = std::move(*saved);
  // A rebuild is needed only when the merge or the sort gave something other than the list held.
  if (!std::ranges::equal(mine, Stored, sameState)) Refill();
  return true;
}

// Keeps the cursor on its link when that is still there.
void TLinkList::Refill() {
  // Both values must be taken before the list is cleared and Check or First overwrites the fields.
  const bool hadCurrent = List.Value() != nullptr;
  const ADDR current = LinkAddress();
  List.Clear();
  for (const ECHOLINK &link : Stored) List.Add(link);
  if (!hadCurrent || !Check(current)) First();
}

// Works on the file alone: a list already loaded keeps its links and its key.
bool TLinkList::Change(std::string_view oldTag, std::string_view newTag) {
  return File.ChangeEach([from = NoCaseKey(oldTag), to = NoCaseKey(newTag)](ECHOLINK &link) {
    if (link.TagCrc == from) link.TagCrc = to;
  });
}

bool TLinkList::Show(const ECHOLINK *link) {
  if (!link) return false;
  static_cast<ECHOLINK &>(*this) = *link;
  Address = AddressText(LinkAddress());
  return true;
}

bool TLinkList::First() {
  if (!Show(List.First())) return false;
  ShortAddress = SkipPoints && Point != 0 ? "" : Address;
  return true;
}

// The old address is taken first because Show overwrites the fields it comes from.
bool TLinkList::Next() {
  const ADDR before = LinkAddress();
  if (!Show(List.Next())) return false;
  ShortAddress = SkipPoints && Point != 0 ? "" : RelativeText(LinkAddress(), before);
  return true;
}

bool TLinkList::Previous() { return Show(List.Previous()); }

bool TLinkList::Check(std::string_view address) { return Check(ParseAddress(address.substr(PrefixLength(address)))); }

bool TLinkList::Check(const ADDR &address) {
  return Show(List.Find([&](const ECHOLINK &link) { return SameAddress(link.LinkAddress(), address); }));
}

// Goes before the first link with a greater key, so a link with an equal address lands behind the
// one already there.
void TLinkList::Add() {
  Free = 0;
  const ECHOLINK &added = *this;
  const uint64_t key = AddressKey(LinkAddress());
  const bool beforeAnother = List.Find([&](const ECHOLINK &link) { return AddressKey(link.LinkAddress()) > key; });
  Show(beforeAnother ? &List.InsertBefore(added) : &List.Add(added));
}

bool TLinkList::AddString(std::string_view list) {
  const std::string words(list);  // it may be Address, which changes below
  bool added = false;
  // AddWord stands first so that it runs for each word, even after one has been added.
  for (const std::string_view word : SplitWords(words)) added = AddWord(word) || added;
  return added;
}

bool TLinkList::AddWord(std::string_view word) {
  if (std::none_of(word.begin(), word.end(), IsDigit)) return false;
  const std::string_view prefixes = word.substr(0, PrefixLength(word));
  word.remove_prefix(prefixes.size());

  // Missing parts come from the current link, so "2:250/10 20 .1" gives 2:250/10, 2:250/20 and
  // 2:250/20.1.
  const ADDR address = CompleteFrom(LinkAddress(), ParseAddress(word), word);
  // A link already listed becomes the current one, and the next word continues from it.
  if (Check(address)) return false;

  // Fields not named here, such as Passive and Skip, fall back to zero instead of being taken over
  // from the previous link.
  static_cast<ECHOLINK &>(*this) = {.TagCrc = TagCrc,
                                    .Zone = address.Zone,
                                    .Net = address.Net,
                                    .Node = address.Node,
                                    .Point = address.Point,
                                    .Domain = address.Domain,
                                    .SendOnly = Contains(prefixes, SendOnlyPrefix),
                                    .ReceiveOnly = Contains(prefixes, ReceiveOnlyPrefix),
                                    .PersonalOnly = Contains(prefixes, PersonalOnlyPrefix)};
  Add();
  return true;
}

// Replaces the entry where it stands. After a change of address the order is restored by the sort
// in Save.
void TLinkList::Update() {
  if (List.Replace<const ECHOLINK &>(*this)) Show(List.Value());
}

void TLinkList::Delete() { List.Remove(); }

void TLinkList::New() {
  static_cast<ECHOLINK &>(*this) = {.TagCrc = TagCrc};
  Address.clear();
}

// Stored and Loaded stay as they are, so a Save after this still knows which links were there at
// loading.
void TLinkList::Clear() {
  List.Clear();
  New();
}
