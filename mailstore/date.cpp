#include "mailstore/date.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int Century = 100;
constexpr size_t NameLength = 3;  // of a weekday or a month

constexpr std::array<std::string_view, 7> Weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Takes up to two digits off the text, and the blanks or the colon before them.
uint8_t TakeNumber(std::string_view &text) {
  text = TrimLeft(text, " :");
  uint8_t number = 0;
  for (int digits = 0; digits < 2 && !text.empty() && IsDigit(text.front()); digits++) {
    number = number * 10 + (text.front() - '0');
    text.remove_prefix(1);
  }
  return number;
}

// Three characters as one number, the first in the low byte, for comparing names in one step.
constexpr uint32_t NameKey(std::string_view name) {
  return static_cast<uint8_t>(name[0]) | static_cast<uint8_t>(name[1]) << 8U | static_cast<uint8_t>(name[2]) << 16U;
}
constexpr uint32_t LowerCaseBits = 0x202020;
constexpr std::array MonthKeys{NameKey("jan"), NameKey("feb"), NameKey("mar"), NameKey("apr"),
                               NameKey("may"), NameKey("jun"), NameKey("jul"), NameKey("aug"),
                               NameKey("sep"), NameKey("oct"), NameKey("nov"), NameKey("dec")};

// The date in the low half, the time in the high half.
struct TDosStamp {
  uint32_t Day : 5;
  uint32_t Month : 4;
  uint32_t Year : 7;
  uint32_t HalfSecond : 5;
  uint32_t Minute : 6;
  uint32_t Hour : 5;
};
constexpr uint16_t FirstDosYear = 1980;
constexpr uint16_t LastDosYear = 2107;

std::string_view TakeName(std::string_view &text) {
  text = TrimLeft(text);
  const std::string_view name = text.substr(0, NameLength);
  text.remove_prefix(name.size());
  return name;
}

bool IsWeekday(std::string_view name) { return std::ranges::find(Weekdays, name) != Weekdays.end(); }

// As MonthNumber reads it, in any letter case; 0 for none. A bit that makes a letter small turns nothing else into one.
int MonthOf(std::string_view name) {
  if (name.size() != NameLength) return 0;
  const auto found = std::ranges::find(MonthKeys, NameKey(name) | LowerCaseBits);
  return found == MonthKeys.end() ? 0 : static_cast<int>(found - MonthKeys.begin()) + 1;
}

constexpr int64_t MonthsInYear = 12;
constexpr int64_t SecondsPerHour = int64_t{MinutesPerHour} * SecondsPerMinute;

constexpr int64_t FloorDivide(int64_t dividend, int64_t divisor) {
  return (dividend >= 0 ? dividend : dividend - divisor + 1) / divisor;
}

// From 1 January 1970 to the first of the month (1-12) in the proleptic Gregorian calendar. The year is counted from
// March, so that a leap day ends it, in cycles of 400 years (146,097 days).
constexpr int64_t DaysSince1970(int64_t year, int64_t month) {
  constexpr int64_t YearsInCycle = 400, DaysInCycle = 146'097, CycleStartTo1970 = 719'468;
  year -= month <= 2 ? 1 : 0;
  const int64_t cycle = FloorDivide(year, YearsInCycle);
  const int64_t yearOfCycle = year - cycle * YearsInCycle;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const int64_t dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
  return cycle * DaysInCycle + dayOfCycle - CycleStartTo1970;
}

// The year of the last two digits that is not before `firstYear`.
int FullYear(int lastDigits, int firstYear) {
  const int year = firstYear - firstYear % Century + lastDigits;
  return year < firstYear ? year + Century : year;
}

// " 5 Jan 97  12:34:56" as packets carry it, read in one step; nothing for any other text, which FromFidoText reads.
std::optional<MDATE> FromUsualFidoText(std::string_view text, int firstYear) {
  constexpr std::string_view Layout = "dd Mon yy  hh:mm:ss";
  if (text.size() < Layout.size()) return std::nullopt;
  const auto digit = [text](size_t at) { return text[at] - '0'; };
  const auto number = [&](size_t at, bool blankFirst) {
    const bool leadingBlank = blankFirst && text[at] == ' ';
    const bool valid = (leadingBlank || IsDigit(text[at])) && IsDigit(text[at + 1]);
    return valid ? (leadingBlank ? 0 : 10 * digit(at)) + digit(at + 1) : -1;
  };
  const int day = number(0, true), year = number(7, false), hour = number(11, true);
  const int minute = number(14, false), second = number(17, false);
  const int month = MonthOf(text.substr(3, NameLength));
  const bool separated =
      text[2] == ' ' && text[6] == ' ' && text[9] == ' ' && text[10] == ' ' && text[13] == ':' && text[16] == ':';
  if (!separated || month == 0 || std::min({day, year, hour, minute, second}) < 0) return std::nullopt;
  return MDATE{{static_cast<uint8_t>(day), static_cast<uint8_t>(month),
                static_cast<uint16_t>(FullYear(year, firstYear)), static_cast<uint8_t>(hour),
                static_cast<uint8_t>(minute), static_cast<uint8_t>(second)}};
}

}  // namespace

MDATE MDATE::Now() { return FromUnixTime(::Now()); }

MDATE MDATE::FromWallClock(int64_t seconds) {
  const time_t time = seconds;
  tm fields{};
  gmtime_r(&time, &fields);
  return {FromFields(fields)};
}

// As timegm counts, fields out of their ranges carrying over, but without its locks: a toss asks for every message.
int64_t MDATE::WallClock() const {
  const int64_t months = int64_t{Year} * MonthsInYear + Month - 1;
  const int64_t year = FloorDivide(months, MonthsInYear);
  const int64_t month = months - year * MonthsInYear + 1;
  return (DaysSince1970(year, month) + Day - 1) * SecondsPerDay + Hour * SecondsPerHour + Minute * SecondsPerMinute +
         Second;
}

MDATE MDATE::FromFidoText(std::string_view text, int firstYear) {
  if (const auto usual = FromUsualFidoText(text, firstYear)) return *usual;
  const bool weekdayForm = IsWeekday(text.substr(0, NameLength));
  if (weekdayForm) text.remove_prefix(std::min(text.size(), NameLength + 1));

  MDATE date;
  date.Day = TakeNumber(text);
  date.Month = std::max(MonthOf(TakeName(text)), 1);
  date.Year = FullYear(TakeNumber(text), firstYear);
  date.Hour = TakeNumber(text);
  date.Minute = TakeNumber(text);
  if (!weekdayForm) date.Second = TakeNumber(text);
  return date;
}

std::string MDATE::FidoText() const {
  return Format("%2d %s %02d  %02d:%02d:%02d", Day % Century, MonthName(Month), Year % Century, Hour % Century,
                Minute % Century, Second % Century);
}

MDATE MDATE::FromDosStamp(uint32_t stored) {
  const auto stamp = std::bit_cast<TDosStamp>(stored);
  MDATE date;
  date.Day = stamp.Day;
  date.Month = stamp.Month >= 1 && stamp.Month <= 12 ? stamp.Month : 1;
  date.Year = FirstDosYear + stamp.Year;
  date.Hour = stamp.Hour;
  date.Minute = stamp.Minute;
  date.Second = stamp.HalfSecond * 2;
  return date;
}

uint32_t MDATE::DosStamp() const {
  const uint32_t year = std::clamp(Year, FirstDosYear, LastDosYear) - FirstDosYear;
  return std::bit_cast<uint32_t>(TDosStamp{Day, Month, year, Second / 2U, Minute, Hour});
}
