/*
 * Converts both ways between the lines on the wire and our stored text. Coming in,
 * TakeInternetMessage stores each header line as a kludge up to the first empty line, reads From,
 * Subject and Date back out of those kludges, and wraps the rest as the body. Going out,
 * TOutgoingMessage sorts stored lines into kludges and body when it is built, the Supply calls
 * fill in absent fields, and Lines joins the two parts. Both directions rely on FieldValue to
 * decide what counts as a header field.
 */
#include "mailstore/internet_message.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "vesk_api/support/clock.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

// Two-digit years from here up are 19xx and lower ones 20xx: 98 gives 1998, 79 gives 2079. From
// 100 on, a year is taken as written.
constexpr int FirstTwoDigitYear = 80;

// FidoNet's own list of the systems passed, which is no news header.
constexpr std::string_view FidoPathPrefix = "\001PATH:";

// Takes two digits off the text, and the colon before them; leaves the number alone when they are missing.
void TakeTwoDigits(std::string_view &text, uint8_t &number) {
  if (text.starts_with(':')) text.remove_prefix(1);
  // One digit is enough: "9:03" gives 9 and leaves ":03" for the next call.
  const size_t length = text.size() > 1 && IsDigit(text[1]) ? 2 : 1;
  const auto digits = ParseNumber(text.substr(0, length));
  if (!digits) return;
  number = static_cast<uint8_t>(*digits);
  text.remove_prefix(length);
}

struct TZoneName {
  std::string_view Name;
  int Hours;  // east of UTC
};
constexpr TZoneName ZoneNames[] = {{"UT", 0},   {"UTC", 0},  {"GMT", 0},  {"Z", 0},    {"EST", -5}, {"EDT", -4},
                                   {"CST", -6}, {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};

// Minutes east of UTC, from "+0200", "-0530" or a name; nothing for what is none of them.
std::optional<int> ZoneOffset(std::string_view zone) {
  constexpr int HhmmBase = 100;
  if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
    const auto hhmm = ParseNumber(zone.substr(1));
    if (!hhmm) return std::nullopt;
    // "-0530" parses as 530, and 530 / 100 * 60 + 530 % 100 = 330, so the result is -330.
    const int minutes = static_cast<int>(*hhmm / HhmmBase * MinutesPerHour + *hhmm % HhmmBase);
    return zone[0] == '-' ? -minutes : minutes;
  }
  const auto *named =
      std::ranges::find_if(ZoneNames, [&](const TZoneName &name) { return EqualsNoCase(name.Name, zone); });
  if (named == std::end(ZoneNames)) return std::nullopt;
  return named->Hours * MinutesPerHour;
}

// From the time of that zone to ours.
MDATE InLocalTime(const MDATE &date, int zoneMinutes) {
  tm fields = date.Fields();
  // timegm reads the fields as UTC, so the zone's offset must come off to reach the true moment:
  // 14:03 at +0200 is 12:03 UTC.
  return MDATE::FromUnixTime(timegm(&fields) - time_t{zoneMinutes} * SecondsPerMinute);
}

// "[Tue,] 5 May 1998 14:03[:22] [zone]", in our own time when the zone is known. What is missing stays as it was.
void ParseDate(std::string_view text, MDATE &date) {
  std::string_view day = TakeWord(text, " ,");
  if (!day.empty() && !IsDigit(day.front())) day = TakeWord(text, " ,");
  TakeTwoDigits(day, date.Day);
  if (const int month = MonthNumber(TakeWord(text))) date.Month = static_cast<uint8_t>(month);
  if (const auto year = ParseNumber(TakeWord(text))) {
    date.Year = static_cast<uint16_t>(*year + (*year < FirstTwoDigitYear ? 2000 : *year < 100 ? 1900 : 0));
  }
  std::string_view time = TakeWord(text);
  if (time.empty()) return;
  // The date comes in holding the present moment, so "14:03" would otherwise keep the current
  // second.
  date.Second = 0;
  for (uint8_t *number : {&date.Hour, &date.Minute, &date.Second}) TakeTwoDigits(time, *number);
  if (const auto zone = ZoneOffset(TakeWord(text))) date = InLocalTime(date, *zone);
}

// A line that is no field is kept as a continuation: "TOPT 5" must not readdress the netmail that it ends up in.
std::string HeaderKludge(std::string_view line) {
  const std::string text = ReplaceControls(line, ' ');
  // A failed find gives npos, the largest value. So "Subject:" without a space is a field, while
  // "TOPT 5", without a colon, gets a space in front.
  const bool field = text.starts_with(' ') || text.find(':') < text.find(' ');
  return std::string(1, KludgeMark) + (field ? "" : " ") + text;
}

void AddBodyLine(std::string_view line, TTextLines &lines, int width) {
  const std::string stored = std::string(line) + '\r';
  std::string_view rest = stored;
  for (std::string piece; TakeLine(rest, piece); piece.clear()) {
    // A body line that began with the mark would pass for a kludge.
    std::ranges::replace(piece, KludgeMark, '@');
    AddWrapped(lines, std::move(piece), width);
  }
}

}  // namespace

// The result is a view into the caller's kludge and lives no longer than that text. The colon must
// follow the name at once, and a continuation, which starts with a space, matches no name.
std::optional<std::string_view> FieldValue(std::string_view kludge, std::string_view name) {
  if (!IsKludge(kludge) || kludge.starts_with(FidoPathPrefix)) return std::nullopt;
  kludge.remove_prefix(1);
  if (!StartsWithNoCase(kludge, name) || !kludge.substr(name.size()).starts_with(':')) return std::nullopt;
  return TrimLeft(kludge.substr(name.size() + 1));
}

bool IsField(std::string_view kludge, TFieldNames names) {
  return std::ranges::any_of(names, [&](std::string_view name) { return FieldValue(kludge, name).has_value(); });
}

void TakeInternetMessage(const TWireLines &message, TMessageHeader &header, TTextLines &lines, int width) {
  // ParseDate overwrites only the parts it can read, so a missing Date leaves the time of arrival.
  header.Written = header.Arrived = MDATE::Now();
  auto line = message.begin();
  for (; line != message.end() && !line->empty(); ++line) {
    const std::string &kludge = lines.Add(HeaderKludge(*line));
    if (const auto from = FieldValue(kludge, "From")) header.From = *from;
    if (const auto subject = FieldValue(kludge, "Subject")) header.Subject = *subject;
    if (const auto date = FieldValue(kludge, "Date")) ParseDate(*date, header.Written);
  }
  // Without an empty line there is no body, and the increment below would step past the end.
  if (line == message.end()) return;
  while (++line != message.end()) AddBodyLine(*line, lines, width);
}

std::string NameAndAddress(std::string_view name, std::string_view address) {
  if (name.find_first_of("<>()[]@,;:\\\"") == name.npos) return Format("%s <%s>", name, address);
  std::string quoted;
  // A bare quote would end the quoted name early, and a backslash would swallow the character
  // after it.
  for (const char c : name) quoted.append(c == '"' || c == '\\' ? "\\" : "").push_back(c);
  return Format("\"%s\" <%s>", quoted, address);
}

bool IsSafeAddress(std::string_view address) {
  return !HasControls(address) && address.find_first_of("<>") == address.npos;
}

TOutgoingMessage::TOutgoingMessage(const TTextLines &lines, TFieldNames passedOn) {
  for (const std::string &line : lines) {
    if (IsField(line, passedOn)) Kludges.push_back(line);
    if (!IsKludge(line) && !line.starts_with("SEEN-BY:")) Body.push_back(line);
  }
}

void TOutgoingMessage::Supply(std::string_view name, std::string_view value) {
  // The first value wins, so a field passed on from the message outranks one supplied later.
  if (std::ranges::any_of(Kludges, [&](const std::string &kludge) { return IsField(kludge, {name}); })) return;
  Kludges.push_back(Format("%c%s: %s", KludgeMark, name, value));
}

void TOutgoingMessage::SupplyDate(const MDATE &localTime) {
  const time_t moment = localTime.UnixTime();
  tm utc{};
  gmtime_r(&moment, &utc);
  Supply("Date", Format("%d %s %d %02d:%02d:%02d GMT", utc.tm_mday, MonthName(utc.tm_mon + 1), utc.tm_year + TmYearBase,
                        utc.tm_hour, utc.tm_min, utc.tm_sec));
}

TWireLines TOutgoingMessage::Lines() const {
  TWireLines lines;
  // The mark is itself a control character, so it comes off before the controls become spaces.
  for (const std::string_view kludge : Kludges) lines.push_back(ReplaceControls(kludge.substr(1), ' '));
  lines.emplace_back();
  lines.insert(lines.end(), Body.begin(), Body.end());
  return lines;
}
