// The one clock: timers, sleeping and the time of day. Durations are hundredths of a second.
#pragma once

#include <poll.h>

#include <cstdint>
#include <ctime>
#include <span>
#include <string_view>

inline constexpr int SecondsPerMinute = 60;
inline constexpr int MinutesPerHour = 60;
inline constexpr int64_t SecondsPerDay = 86400;
inline constexpr int64_t HundredthsPerSecond = 100;
inline constexpr int DaysInWeek = 7;
inline constexpr int TmYearBase = 1900;  // what `tm_year` counts from
constexpr int64_t Seconds(int64_t count) { return count * HundredthsPerSecond; }

// A moment on the monotonic clock. 0 has always expired, and TimerSet never returns it.
using TDeadline = int64_t;

TDeadline TimerSet(int64_t hundredths);
bool TimeUp(TDeadline deadline);
int64_t TimeLeft(TDeadline deadline);  // rounded up; 0 once expired
void Pause(int64_t hundredths);

// Sleeps until a descriptor is ready (true), or until the deadline passes or a signal arrives (false).
bool PollUntil(std::span<pollfd> descriptors, TDeadline deadline);
bool PollUntil(int descriptor, short events, TDeadline deadline);

int64_t MonotonicMilliseconds();

time_t Now();
tm LocalTime(time_t moment);
tm LocalNow();

// What ends the names of mail bundles and offline packets, less their digit, by the day of the week as in `tm`
// (Sunday first).
inline constexpr std::string_view DayExtensions[DaysInWeek] = {".su", ".mo", ".tu", ".we", ".th", ".fr", ".sa"};

// A date and time of day in local time, as the message bases and the file base keep them.
struct TLocalTime {
  uint8_t Day = 0;
  uint8_t Month = 0;  // 1-12
  uint16_t Year = 0;  // with its century
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint8_t Second = 0;

  static TLocalTime FromUnixTime(time_t time);
  time_t UnixTime() const;  // fast enough for tossing
  // Takes the fields as they are, with the year counted from TmYearBase and the month from 0.
  static TLocalTime FromFields(const tm &fields);
  tm Fields() const;  // tm_isdst is -1: not known

  bool operator==(const TLocalTime &) const = default;
};

// The days from 1970-01-01 to the date of `moment` on the local calendar, which begins its days at local midnight.
int64_t LocalDayNumber(time_t moment);

// "Jan" to "Dec" for 1 to 12; any other month is "Jan".
const char *MonthName(int month);
// The month that `text` begins with, in any letter case; 0 for none.
int MonthNumber(std::string_view text);

// What the functions above stand on. Tests replace it to make time pass without waiting.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual int64_t Milliseconds();
  virtual time_t WallTime();
  virtual int Poll(std::span<pollfd> descriptors, int milliseconds);
};

// Borrows `clock`; null brings the real one back.
void UseClock(TClock *clock);
