// TOutbound: filling and walking the two lists.
#include "vesk_api/outbound.h"

#include <algorithm>

#include "vesk_api/address.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

using Kinds = TOutboundName::Kinds;

// The day may stand anywhere in the name, so characters after it do not matter.
bool IsBundleName(std::string_view name) {
  return std::ranges::any_of(DayExtensions, [&](std::string_view day) { return ContainsNoCase(name, day); });
}

void NoteFlavour(TNodeQueue &node, char flavour) {
  // Letter case is ignored. A zero flavour marks nothing, while a letter without a case of its own
  // counts as normal.
  switch (AsciiLower(flavour)) {
    case 0: break;
    case FlavourCrash: node.Crash = true; break;
    case FlavourDirect: node.Direct = true; break;
    case FlavourHold: node.Hold = true; break;
    case FlavourImmediate: node.Immediate = true; break;
    default: node.Normal = true;
  }
}

// The first flag that is set decides, so a node marked both crash and direct is polled as crash.
// With none of these four set, the caller's letter is used.
char PollFlavour(const TNodeQueue &wanted, char otherwise) {
  if (wanted.Crash) return AsciiUpper(FlavourCrash);
  if (wanted.Direct) return AsciiUpper(FlavourDirect);
  if (wanted.Normal) return AsciiUpper(FlavourNormal);
  return wanted.Immediate ? AsciiUpper(FlavourImmediate) : otherwise;
}

}  // namespace

TOutbound::TOutbound(std::string_view path, uint16_t zone, uint16_t net, uint16_t node, uint16_t point,
                     std::string_view domain)
    : TOutboundTree(path) {
  Add(zone, net, node, point, domain);
}

TOutbound::~TOutbound() { SettleAll(); }

void TOutbound::Clear() {
  Sending.reset();
  // Has to run while Entries and Flows are still filled, because the lines and counts they hold
  // are discarded next.
  SettleAll();
  Entries.Clear();
  Flows.clear();
  Nodes.clear();
  NodeCursor.reset();
  TotalBytes = FileCount = NodeCount = Files = 0;
  New();
}

void TOutbound::New() { static_cast<OUTFILE &>(*this) = {}; }

bool TOutbound::Add(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, std::string_view domain) {
  return Add(ADDR{zone, net, node, point, TFixedText<32>(domain)});
}

bool TOutbound::Add(const ADDR &address) {
  const uint32_t before = FileCount;
  for (TOutboundName &name : Find(address)) {
    name.Address.Domain = address.Domain;
    // The letter keeps its case here, whereas BuildQueue makes it upper case. Attempts files add
    // no entry, so they cannot make the result true, but a flow file without usable lines can,
    // through its poll.
    if (name.Kind != Kinds::Attempts) Scan(name, name.Letter);
  }
  return FileCount > before;
}

void TOutbound::BuildQueue(std::string_view path) {
  Path = TOutboundTree(path).Path;
  BuildQueue();
}

void TOutbound::BuildQueue() {
  Clear();
  for (const TOutboundName &name : Find()) Scan(name, AsciiUpper(name.Letter));
}

void TOutbound::Scan(const TOutboundName &name, char flavour) {
  if (name.Kind == Kinds::Attempts) return ScanAttempts(name);
  OUTFILE file{name.Address};
  file.Flavour = flavour;
  if (name.Kind == Kinds::Flow) return ScanFlow(name.Path, file);

  const auto state = FileInfo(name.Path);
  // The file may have gone since the directory was searched.
  if (!state || !state->Regular) return;
  file.Name = ToLower(FileNameOf(name.Path));
  file.Complete = name.Path;
  file.Size = state->Size;
  file.Mail = name.Kind == Kinds::Packet;
  file.Request = name.Kind == Kinds::Request;
  // A packet or request has no flow line that could say what happens after sending; it is always
  // deleted.
  file.DeleteAfter = true;
  Enter({file, state});
}

void TOutbound::ScanFlow(const std::string &path, const OUTFILE &common) {
  const auto text = ReadFile(path);
  if (!text) return;

  const uint32_t before = FileCount;
  for (const std::string_view line : SplitLines(*text)) {
    const TFlowLine parsed = ParseFlowLine(line);
    const auto state = FileInfo(parsed.Path);
    if (!state || !state->Regular) {
      // The line is remembered under its flow file, but it is not queued and does not count as
      // waiting.
      Flows[path].Dead.emplace(line);
      continue;
    }
    OUTFILE file = common;
    file.Name = parsed.Name;
    file.Complete = parsed.Path;
    file.Size = state->Size;
    file.Mail = EndsWithNoCase(file.Name, ".pkt");
    file.ArcMail = !file.Mail && IsBundleName(file.Name);
    file.DeleteAfter = parsed.After == AfterSending::Delete;
    file.TruncateAfter = parsed.After == AfterSending::Truncate;
    Enter({file, state, path, std::string(line)});
  }
  // An unchanged count means that no line named an existing file. The flow file then stands for a
  // poll, whether it is empty or all its lines are dead.
  if (FileCount > before) return;

  OUTFILE poll = common;
  poll.Poll = true;
  Enter({poll, std::nullopt, path});
}

bool TOutbound::Add() {
  TEntry entry{*this, std::nullopt};
  OUTFILE &file = entry.File;
  file.Zone = WithZone(file).Zone;
  file.Complete = AdjustPath(Complete);
  if (file.Name.empty()) file.Name = FileNameOf(file.Complete);
  // The flags choose the letter before FlowFile is asked, since the flow file's name depends on
  // it.
  if (Poll) file.Flavour = PollFlavour(*this, Flavour);
  entry.State = FileInfo(file.Complete);
  // Packets and requests need no flow line; anything else still has to be written into one.
  entry.Unwritten = !Mail && !Request;
  if (entry.Unwritten) entry.Flow = FlowFile(file, file.Flavour);
  Enter(std::move(entry));
  return true;
}

void TOutbound::Enter(TEntry entry) {
  AddQueue(entry.File);
  FileCount++;
  TotalBytes += entry.File.Size;
  // Waiting counts the live entries of a flow file: three lines of which one is dead give 2, and a
  // lone poll gives 1.
  if (!entry.Flow.empty()) {
    TFlow &flow = Flows[entry.Flow];
    flow.Address = entry.File;
    flow.Waiting++;
  }
  Entries.Add(std::move(entry));
}

bool TOutbound::AddQueue(const OUTFILE &file) {
  OUTNODE &node = NodeFor(WithZone(file));
  node.Files++;
  node.Bytes += file.Size;
  NoteFlavour(node, file.Flavour);
  return true;
}

// Needs a current entry. `file` refers into that entry, so Remove comes after its last use;
// likewise `node` is not touched once its last file is gone and it has been erased.
void TOutbound::DropCurrent() {
  const OUTFILE &file = Entries.Value()->File;
  FileCount--;
  TotalBytes -= file.Size;
  OUTNODE &node = NodeFor(file);
  node.Bytes -= file.Size;
  if (--node.Files == 0) Nodes.erase(KeyOf(file));
  NodeCount = Nodes.size();
  Entries.Remove();
  Sending.reset();
}

// Lower case makes two spellings of a domain the same node.
TOutbound::TNodeKey TOutbound::KeyOf(const ADDR &address) { return {AddressKey(address), ToLower(address.Domain)}; }

OUTNODE &TOutbound::NodeFor(const ADDR &address) {
  // A node already present keeps its totals and the address it was first entered with.
  OUTNODE &node = Nodes.try_emplace(KeyOf(address), OUTNODE{address, {}}).first->second;
  NodeCount = Nodes.size();
  return node;
}

bool TOutbound::PollNode(std::string_view address, char flavour) const {
  return Queue(ParseAddress(address), flavour, {});
}

bool TOutbound::First() { return Show(Entries.First()); }

bool TOutbound::Next() { return Show(Entries.Next()); }

bool TOutbound::Show(const TEntry *entry) {
  if (!entry) return false;
  static_cast<OUTFILE &>(*this) = entry->File;
  AddressText = ::AddressText(*this);
  return true;
}

bool TOutbound::FirstNode() { return ShowNode(Nodes.begin()); }

// Searching by key instead of keeping an iterator lets the walk go on after the current node was
// erased: with A, B and C, dropping B while it is shown leads to C.
bool TOutbound::NextNode() { return ShowNode(NodeCursor ? Nodes.upper_bound(*NodeCursor) : Nodes.begin()); }

bool TOutbound::ShowNode(std::map<TNodeKey, OUTNODE>::const_iterator node) {
  if (node == Nodes.end()) return false;
  NodeCursor = node->first;
  static_cast<ADDR &>(*this) = node->second;
  static_cast<TNodeQueue &>(*this) = node->second;
  // While nodes are walked, Size shows the total of the node and not the size of one file.
  Size = Bytes;
  AddressText = ::AddressText(*this);
  return true;
}
