#include "station/line/scheduler.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "plyx/colors.h"
#include "station/console/outbound_view.h"
#include "station/console/screen.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/line/line.h"
#include "station/mail/driver.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/shell.h"

namespace {

constexpr int64_t SchedulerInterval = Seconds(10);

std::string FlagsText(const EVENT &event) {
  const bool sends = event.SendNormal || event.SendCrash || event.SendDirect || event.SendImmediate;
  const std::pair<bool, std::string> flags[] = {
      {!event.MailOnly, " B"},          {!sends, " R"},           {event.Forced, " F"},
      {event.SendCrash, " C"},          {event.SendDirect, " D"}, {event.SendImmediate, " I"},
      {!event.AllowFileRequests, " N"}, {event.Dynamic, " Y"},    {event.ForcedPoll, " P=" + event.ReservedFor.Str()}};
  std::string text = "Flags for next event:";
  for (const auto &[set, letter] : flags) {
    if (set) text += letter;
  }
  return text;
}

void ShowNextEvent() {
  Events->TimeToNext();
  Blank(StatusArea);
  if (!Events->Read(Events->NextNumber)) return;
  ShowRow(StatusArea, 0, plyx::White,
          Format("Event %d starts in %d minute(s)", Events->NextNumber, Events->NextMinutes));
  ShowRow(StatusArea, 1, plyx::White, FlagsText(*Events));
}

void ProcessMailAtStart(const EVENT &event) {
  if (event.StartImport && event.StartExport && Cfg->SinglePass && !Cfg->SinglePassCommand.empty()) {
    RunExternal(Cfg->SinglePassCommand);
    return ProcessMail(MP_PACK);
  }
  const uint16_t flags = (event.StartImport ? ImportFlags(event) : 0) | (event.StartExport ? MP_EXPORT | MP_PACK : 0);
  if (flags != 0) ProcessMail(flags);
}

// The poll of the running event, until it has been dialled. The queue holds it in memory only, and every rebuild
// drops it, so it is put back before each round of calls.
std::optional<ADDR> forcedPoll;
size_t forcedPollEvent = 0;

// Whether the queue holds the node with a flavour that the event calls for.
bool IsQueued(const ADDR &address, const EVENT &event) {
  for (bool found = Outbound->FirstNode(); found; found = Outbound->NextNode()) {
    if (SameAddress(*Outbound, address) && IsCallable(*Outbound, event)) return true;
  }
  return false;
}

void QueueForcedPoll(const EVENT &event) {
  Outbound->New();
  static_cast<ADDR &>(*Outbound) = *forcedPoll;
  Outbound->Poll = true;
  Outbound->Crash = event.SendCrash;
  Outbound->Direct = event.SendDirect;
  Outbound->Normal = event.SendNormal;
  Outbound->Immediate = event.SendImmediate;
  Outbound->Add();
}

void StartEvent(const EVENT &event, size_t number) {
  Log->Write(event.Title.empty() ? ":Starting Event %d" : ":Starting Event %d - %s", number, event.Title);
  if (!event.Command.empty()) {
    Log->Write("#Executing %s", event.Command);
    RunExternal(event.Command);
  }
  ProcessMailAtStart(event);

  ScanOutbound();
  forcedPoll.reset();
  if (event.ForcedPoll && !event.ReservedFor.empty()) {
    forcedPoll = CompleteAddress(event.ReservedFor);
    forcedPollEvent = number;
    QueueForcedPoll(event);
  }
  LogQueueSize();
  RefreshOutbound();

  ArmCallDelay();
  if (!Events->SaveStarts()) Log->Write("!Unable to write %s", Events->FileName);
}

// In address order, beginning after the one dialled last, so that a node that is always busy cannot starve the rest.
std::vector<ADDR> NodesToCall(const EVENT &event) {
  std::vector<ADDR> nodes;
  const ADDR reserved = CompleteAddress(event.ReservedFor);
  for (bool found = Outbound->FirstNode(); found; found = Outbound->NextNode()) {
    const bool allowed = event.ReservedFor.empty() || SameAddress(*Outbound, reserved);
    if (allowed && IsCallable(*Outbound, event)) nodes.push_back(*Outbound);
  }
  const uint64_t last = AddressKey(ParseAddress(PollNode));
  std::rotate(nodes.begin(), std::ranges::upper_bound(nodes, last, {}, AddressKey), nodes.end());
  return nodes;
}

void DialNextNode(const EVENT &event) {
  const std::vector<ADDR> nodes = NodesToCall(event);
  for (const ADDR &node : nodes) {
    if (!Dial(AddressText(node), UnknownAddress::Refuse)) continue;
    if (forcedPoll && SameAddress(node, *forcedPoll)) forcedPoll.reset();
    return;
  }
  if (!nodes.empty()) ArmCallDelay();
}

void RunEvent() {
  const EVENT event = *Events;
  if (Events->Started) StartEvent(event, Events->Number);
  if (forcedPollEvent != Events->Number) forcedPoll.reset();
  if (CallDelay == 0) ArmCallDelay();
  if (!TimeUp(CallDelay) || Status == STATUS_DIAL) return;
  if (forcedPoll && !IsQueued(*forcedPoll, event)) QueueForcedPoll(event);
  DialNextNode(event);
}

}  // namespace

void EventsTimer() {
  ShowNextEvent();
  if (Events->SetCurrent()) {
    RunEvent();
  } else {
    forcedPoll.reset();
  }
  if (FileExists(RescanMarker)) RebuildQueue();
  EventsT = TimerSet(SchedulerInterval);
  if (!TimeUp(CallDelay)) EventsT = std::min(EventsT, CallDelay);
  RefreshConsole();
}
