/*
 * Routes timers, waits and the time of day through one replaceable clock object. Deadlines are
 * milliseconds on its monotonic reading, while callers give and get durations in hundredths. The
 * waiting functions work out the time left just before each poll. The calendar functions convert
 * between Unix time and local fields by the C library's time zone rules.
 */
#include "vesk_api/support/clock.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int64_t MillisecondsPerHundredth = 10;
constexpr std::array Months{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

TClock realClock;
TClock *activeClock = &realClock;

// The floor of 0 matters to poll, which would take a negative timeout as a wait without end.
int64_t MillisecondsLeft(TDeadline deadline) { return std::max<int64_t>(deadline - MonotonicMilliseconds(), 0); }

}  // namespace

int64_t TClock::Milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

time_t TClock::WallTime() { return time(nullptr); }

int TClock::Poll(std::span<pollfd> descriptors, int milliseconds) {
  return poll(descriptors.data(), descriptors.size(), milliseconds);
}

void UseClock(TClock *clock) { activeClock = clock ? clock : &realClock; }

int64_t MonotonicMilliseconds() { return activeClock->Milliseconds(); }

TDeadline TimerSet(int64_t hundredths) {
  return std::max<TDeadline>(MonotonicMilliseconds() + hundredths * MillisecondsPerHundredth, 1);
}

bool TimeUp(TDeadline deadline) { return MillisecondsLeft(deadline) == 0; }

int64_t TimeLeft(TDeadline deadline) {
  // With 11 ms left this is (11 + 9) / 10 = 2, and with 1 ms it is 1, so 0 comes only when TimeUp
  // holds too.
  return (MillisecondsLeft(deadline) + MillisecondsPerHundredth - 1) / MillisecondsPerHundredth;
}

void Pause(int64_t hundredths) {
  // A poll may end early, on a signal for one, so the end is fixed once and the wait repeated
  // until it has passed.
  const TDeadline end = TimerSet(hundredths);
  while (!TimeUp(end)) PollUntil({}, end);
}

bool PollUntil(std::span<pollfd> descriptors, TDeadline deadline) {
  // Both a timeout (0) and an error (-1) give false. A deadline beyond the range of int is cut to
  // it, so false does not prove that the deadline has passed.
  return activeClock->Poll(descriptors, Saturate<int>(MillisecondsLeft(deadline))) > 0;
}

bool PollUntil(int descriptor, short events, TDeadline deadline) {
  pollfd watched{descriptor, events, 0};
  return PollUntil({&watched, 1}, deadline);
}

time_t Now() { return activeClock->WallTime(); }

tm LocalTime(time_t moment) {
  tm local{};
  localtime_r(&moment, &local);
  return local;
}

tm LocalNow() { return LocalTime(Now()); }

TLocalTime TLocalTime::FromFields(const tm &fields) {
  return {static_cast<uint8_t>(fields.tm_mday),
          static_cast<uint8_t>(fields.tm_mon + 1),
          static_cast<uint16_t>(fields.tm_year + TmYearBase),
          static_cast<uint8_t>(fields.tm_hour),
          static_cast<uint8_t>(fields.tm_min),
          static_cast<uint8_t>(fields.tm_sec)};
}

tm TLocalTime::Fields() const {
  return {.tm_sec = Second,
          .tm_min = Minute,
          .tm_hour = Hour,
          .tm_mday = Day,
          .tm_mon = Month - 1,
          .tm_year = Year - TmYearBase,
          .tm_isdst = -1};
}

TLocalTime TLocalTime::FromUnixTime(time_t time) { return FromFields(LocalTime(time)); }

int64_t LocalDayNumber(time_t moment) {
  const TLocalTime date = TLocalTime::FromUnixTime(moment);
  const std::chrono::year_month_day day{std::chrono::year(date.Year), std::chrono::month(date.Month),
                                        std::chrono::day(date.Day)};
  // The local date is counted as a plain calendar day, so a day of 23 or 25 hours still adds one:
  // 1970-01-02 gives 1.
  return std::chrono::sys_days(day).time_since_epoch().count();
}

// mktime asks the system for the time zone on every call, which is too slow for tossing. So the distance from UTC is
// guessed first, and mktime only settles the dates that do not exist and the hours round a change of the clocks.
time_t TLocalTime::UnixTime() const {
  tm scratch = Fields();
  const time_t asIfUtc = timegm(&scratch);
  // Noon in a zone one hour ahead is first read as 12:00 UTC, and less 3600 seconds becomes 11:00
  // UTC. The offset is that of asIfUtc, not of the true moment, so near a change of the clocks it
  // can be the wrong one; converting back shows that.
  const time_t guess = asIfUtc - LocalTime(asIfUtc).tm_gmtoff;
  if (FromUnixTime(guess) == *this) return guess;
  // timegm may have normalised the fields and set tm_isdst, so mktime gets a fresh copy.
  scratch = Fields();
  return mktime(&scratch);
}

const char *MonthName(int month) { return Months[month >= 1 && month <= 12 ? month - 1 : 0]; }

int MonthNumber(std::string_view text) {
  const auto found = std::ranges::find_if(Months, [&](const char *name) { return StartsWithNoCase(text, name); });
  return found == Months.end() ? 0 : static_cast<int>(found - Months.begin()) + 1;
}
