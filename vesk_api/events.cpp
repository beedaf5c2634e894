/*
 * Keeps a schedule of events and finds from the local clock which one is running and which comes
 * next. Positions count from 1, and the inherited EVENT fields are a working copy of one entry of
 * List. LastDay holds the day of the year on which an event last started; SetCurrent sets it in
 * memory, and the two save methods combine such marks with those in the file.
 */
#include "vesk_api/events.h"

#include <algorithm>
#include <optional>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_file.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/whole_file.h"

namespace {

int MinuteOfDay(const tm &time) { return time.tm_hour * 60 + time.tm_min; }

// The end minute is excluded: an event from 60 to 120 runs at 119 but not at 120. One whose end is
// not after its start never runs, so an event cannot span midnight.
bool RunsAt(const EVENT &event, const tm &time) {
  const int minute = MinuteOfDay(time);
  return event.RunsOn(time.tm_wday) && event.StartMinute() <= minute && minute < event.EndMinute();
}

// Looks at today and tomorrow only.
std::optional<int> MinutesToStart(const EVENT &event, const tm &now) {
  // Negative once the start has passed. At 23:30 an event for 00:15 gives 15 - 1410 = -1395, and a
  // day added makes that 45 minutes.
  const int minutes = event.StartMinute() - MinuteOfDay(now);
  if (event.RunsOn(now.tm_wday) && event.LastDay != now.tm_yday && minutes > 0) return minutes;
  if (event.RunsOn((now.tm_wday + 1) % DaysInWeek)) return minutes + MinutesPerDay;
  return std::nullopt;
}

// An event is known by its start and its title, which an edit of the schedule around it leaves alone.
bool SameStart(const EVENT &a, const EVENT &b) { return a.StartMinute() == b.StartMinute() && a.Title == b.Title; }

// Marks each of `events` that has started today in `started`.
void MarkStartsOfToday(std::vector<EVENT> &events, const std::vector<EVENT> &started) {
  const int today = LocalNow().tm_yday;
  for (EVENT &event : events) {
    const auto startedToday = [&](const EVENT &other) { return other.LastDay == today && SameStart(other, event); };
    if (std::ranges::any_of(started, startedToday)) event.LastDay = today;
  }
}

}  // namespace

TEvents::TEvents(std::string_view name) : FileName(name.empty() ? "events" : WithLowerCaseName(AdjustPath(name))) {
  if (!Contains(name, '.')) FileName += ".dat";
}

bool TEvents::Load() {
  // Made absolute so that a later save reaches the same file even if the working directory has
  // changed.
  FileName = AbsolutePath(FileName);
  List = LoadRecords<EVENT>(FileName).value_or(std::vector<EVENT>());
  Number = 0;
  New();
  return First();
}

// The list replaces the stored schedule, but starts of today noted in the file are carried over,
// or those events would count as not yet started.
bool TEvents::Save() const {
  return EditRecords<EVENT>(FileName, [&](std::vector<EVENT> &stored) {
    std::vector<EVENT> events = List;
    MarkStartsOfToday(events, stored);
    stored = std::move(events);
    return true;
  });
}

// The reverse of Save: the stored schedule stays and only receives today's starts from the list.
// The lock covers the check for the file as well as the write that follows.
bool TEvents::SaveStarts() const {
  const TFileLock lock(FileName);
  if (!lock) return false;
  if (!FileExists(FileName)) return Save();
  return EditRecords<EVENT>(FileName, [&](std::vector<EVENT> &stored) {
    MarkStartsOfToday(stored, List);
    return true;
  });
}

void TEvents::New() { static_cast<EVENT &>(*this) = {}; }

bool TEvents::Read(size_t number) {
  if (!HasEvent(number)) return false;
  Number = number;
  static_cast<EVENT &>(*this) = List[number - 1];
  return true;
}

void TEvents::Add() {
  WeekDays &= EveryWeekDay;
  std::ranges::fill(Reserved, 0);
  // Ordered by end, so that of overlapping events the one ending first is found first: with 60 to
  // 120 and 90 to 100, minute 95 finds the second.
  const auto place = std::ranges::find_if(List, [&](const EVENT &other) { return other.EndMinute() >= EndMinute(); });
  Number = place - List.begin() + 1;
  List.insert(place, *this);
}

// Taken out and added again because a changed end can move the event; Add sets Number to its new
// place.
bool TEvents::Update() {
  if (!HasEvent(Number)) return false;
  List.erase(List.begin() + Number - 1);
  Add();
  return true;
}

bool TEvents::Delete() {
  if (!HasEvent(Number)) return false;
  List.erase(List.begin() + Number - 1);
  // After the last of three is deleted, Number goes from 3 to 2. An empty list gives 0, and the
  // fields are cleared.
  Number = std::min(Number, List.size());
  if (!Read(Number)) New();
  return true;
}

bool TEvents::SetCurrent() {
  const tm now = LocalNow();
  const auto running = std::ranges::find_if(List, [&](const EVENT &event) { return RunsAt(event, now); });
  if (running == List.end()) {
    Number = List.size();
    return false;
  }
  // Must be worked out before the mark is set: it is true just for the first call that finds the
  // event on a given day.
  Started = running->LastDay != now.tm_yday;
  running->LastDay = now.tm_yday;
  return Read(running - List.begin() + 1);
}

// Marks nothing as started. The pointer leads into List and is good only until the list changes.
const EVENT *TEvents::Running() const {
  const tm now = LocalNow();
  const auto running = std::ranges::find_if(List, [&](const EVENT &event) { return RunsAt(event, now); });
  return running == List.end() ? nullptr : &*running;
}

void TEvents::TimeToNext() {
  const tm now = LocalNow();
  std::optional<int> soonest;
  NextNumber = 0;
  NextTitle.clear();
  for (size_t i = 0; i < List.size(); i++) {
    const auto minutes = MinutesToStart(List[i], now);
    // On a tie the event earlier in the list is kept.
    if (!minutes || (soonest && *minutes >= *soonest)) continue;
    soonest = minutes;
    NextNumber = i + 1;
    NextTitle = List[i].Title;
  }
  // With nothing due, or only something more than a day away, the wait is given as one full day.
  NextMinutes = std::min(soonest.value_or(MinutesPerDay), MinutesPerDay);
}

std::optional<EVENT> RunningEvent(std::string_view fileName) {
  TEvents events(fileName);
  const EVENT *running = events.Load() ? events.Running() : nullptr;
  // Returns a copy, since the list that the pointer leads into ends with this function.
  return running != nullptr ? std::optional(*running) : std::nullopt;
}
