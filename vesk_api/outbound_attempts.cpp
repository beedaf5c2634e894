// TOutbound: the attempt files. The last character of the name counts the failed connections.
#include <algorithm>

#include "vesk_api/address.h"
#include "vesk_api/outbound.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/saturate.h"

namespace {

struct [[gnu::packed]] TAttemptRecord {
  uint16_t Attempts = 0;
  TFixedText<32> Status;
};
static_assert(sizeof(TAttemptRecord) == 34);

constexpr uint16_t MostFailures = 9;

bool IsAttemptFile(const TOutboundName &name) { return name.Kind == TOutboundName::Kinds::Attempts; }

uint16_t FailuresOf(const TOutboundName &name) { return name.Letter - '0'; }

TAttemptRecord ReadAttempts(const TOutboundName &name) {
  return RecordFrom<TAttemptRecord>(ReadFile(name.Path).value_or(""));
}

}  // namespace

void TOutbound::ScanAttempts(const TOutboundName &name) {
  const TAttemptRecord record = ReadAttempts(name);
  NodeFor(name.Address);
  ShareAttempts(name.Address, record.Attempts, FailuresOf(name), record.Status);
}

bool TOutbound::AddAttempt(std::string_view address, bool failed, std::string_view status) {
  const ADDR node = WithZone(ParseAddress(address));
  const TFileLock lock(NodeFile(node, "$$"));
  if (!lock) return false;

  const std::vector<TOutboundName> names = Find(node);
  const auto old = std::ranges::find_if(names, IsAttemptFile);
  TAttemptRecord record = old != names.end() ? ReadAttempts(*old) : TAttemptRecord{};
  uint16_t failures = old != names.end() ? FailuresOf(*old) : 0;
  if (failed && failures < MostFailures) failures++;
  record.Attempts = SaturatingAdd(record.Attempts, 1);
  record.Status = status;

  const std::string path = NodeFile(node, Format("$$%u", failures));
  if (!ReplaceFile(path, BytesOf(record))) return false;
  RemoveAttemptFiles(node, path);
  ShareAttempts(node, record.Attempts, failures, record.Status);
  return true;
}

void TOutbound::ClearAttempt(std::string_view address) {
  const ADDR node = WithZone(ParseAddress(address));
  RemoveAttemptFiles(node);
  ShareAttempts(node, 0, 0, {});
}

// The tree knows no domains, so the counts hold for the address under each of them.
void TOutbound::ShareAttempts(const ADDR &address, uint16_t attempts, uint16_t failed, std::string_view status) {
  auto node = Nodes.lower_bound({AddressKey(address), ""});
  for (; node != Nodes.end() && SameAddress(node->second, address); ++node) {
    node->second.Attempts = attempts;
    node->second.Failed = failed;
    node->second.Status = status;
  }
}

void TOutbound::RemoveAttemptFiles(const ADDR &address, std::string_view except) const {
  for (const TOutboundName &name : Find(address)) {
    if (IsAttemptFile(name) && name.Path != except) RemoveFile(name.Path);
  }
}
