// TMessageMaintenance: chaining the messages of one subject.
#include <unordered_map>

#include "tools/mbutil/maintenance.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

// Zero stands for no link. Wanted starts that way, so a message that is alone in its subject loses
// any links left from earlier runs.
struct TLinks {
  uint32_t ReplyTo = 0;
  uint32_t NextReply = 0;

  bool operator==(const TLinks &) const = default;
};

struct TChainedMessage {
  uint32_t Number;
  TLinks Stored;
  TLinks Wanted;
};

// The prefix with the blank is tried first, or "Re: disk" would leave " disk" and miss the chain
// of "disk". One prefix is taken off at most, so "Re: Re: disk" is keyed as "Re: disk".
uint32_t SubjectKey(std::string_view subject) {
  for (const std::string_view prefix : {"RE: ", "RE:"}) {
    if (StartsWithNoCase(subject, prefix)) return NoCaseKey(subject.substr(prefix.size()));
  }
  return NoCaseKey(subject);
}

// The header is read afresh, since its flags are written with the links. A message deleted meanwhile needs none.
bool StoreLinks(TMailStore &base, const TChainedMessage &message) {
  if (message.Stored == message.Wanted || !base.ReadHeader(message.Number)) return true;
  base.ReplyTo = message.Wanted.ReplyTo;
  base.NextReply = message.Wanted.NextReply;
  return base.WriteHeader(message.Number);
}

}  // namespace

void TMessageMaintenance::LinkMessages(TAreaChoice key) {
  Report.Print(" * Reply-linking Messages\n");
  ForEachBase(key, 40, [&](TMailStore &base) { Link(base); });
}

// The first pass works out all links in memory and the second writes them, since a message learns
// its NextReply only when a later one turns up. For 3, 7 and 9 of one subject, 7 gets ReplyTo 3
// and NextReply 9.
void TMessageMaintenance::Link(TMailStore &base) {
  std::vector<TChainedMessage> messages;
  std::unordered_map<uint32_t, size_t> lastOfSubject;
  ForEachHeader(base, NumbersIn(base), [&](uint32_t number) {
    TChainedMessage message{number, {base.ReplyTo, base.NextReply}, {}};
    // The map holds indexes because the vector moves its elements as it grows. The size before
    // push_back is the index that this message will have, and `earlier` is not used after that
    // call.
    if (const auto [last, first] = lastOfSubject.try_emplace(SubjectKey(base.Subject), messages.size()); !first) {
      TChainedMessage &earlier = messages[std::exchange(last->second, messages.size())];
      earlier.Wanted.NextReply = number;
      message.Wanted.ReplyTo = earlier.Number;
    }
    messages.push_back(message);
  });

  bool stored = true;
  size_t done = 0;
  for (const TChainedMessage &message : messages) {
    // StoreLinks stands before the &&, so one failure does not keep the remaining messages from
    // being written.
    stored = StoreLinks(base, message) && stored;
    ShowProgress(++done, messages.size());
  }
  if (!stored) Report.Fail("Cannot store the reply links in %s", Area.Path);
  Report.Print("\r\n");
}
