/*
 * Finds the newest edition of a nodelist and takes it one week forward by applying a nodediff in
 * memory. NewestEdition ranks the dated files, NextDay gives the day of the nodediff to look for,
 * and Patched builds the new text, checking the header line first and the CRC last. The disk
 * changes only after that. One call takes one step at most, so a caller repeats UpdateNodelist
 * until the day stays the same.
 */
#include "station/mail/nodediff.h"

#include "bbs/status.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int DaysBetweenEditions = 7;
constexpr int MostDaysAhead = 14;
constexpr uint32_t HighestDay = 999;
constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view EndOfText = "\x1A";

int DaysIn(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 366 : 365; }

// tm_yday counts from 0, hence the 1. On 5 January the limit is 4 + 1 + 14 = 19, so day 362
// belongs to the year before and day 12 to this one.
int YearOf(int day) {
  const tm today = LocalNow();
  return today.tm_year + TmYearBase - (day > today.tm_yday + 1 + MostDaysAhead ? 1 : 0);
}

// Day 362 leads to 369, which is day 4 after a year of 365 days and day 3 after a leap year.
int NextDay(int day) {
  const int next = day + DaysBetweenEditions;
  const int days = DaysIn(YearOf(day));
  return next > days ? next - days : next;
}

// With its line end.
std::string_view TakeWholeLine(std::string_view &text) {
  const size_t end = text.find('\n');
  // A last line without a line end is taken with npos itself: npos + 1 would wrap to 0, take
  // nothing and keep the caller's loop at the same place.
  const std::string_view line = text.substr(0, end == text.npos ? end : end + 1);
  text.remove_prefix(line.size());
  return line;
}

// Moves lines to the edition, or drops them when there is none. False when the source runs out.
bool MoveLines(std::string_view &source, int64_t count, std::string *edition) {
  for (; count > 0; count--) {
    if (source.empty()) return false;
    const std::string_view line = TakeWholeLine(source);
    if (!edition) continue;
    // The last line of the old list may lack its line end, and the next line would run on from it.
    if (!edition->empty() && edition->back() != '\n') *edition += LineEnd;
    *edition += line;
  }
  return true;
}

// The first line may end in ": 12345", the CRC-16 of the other lines as they were published, with CR LF.
bool CrcHolds(std::string_view edition) {
  const std::string_view header = TakeWholeLine(edition);
  const size_t colon = header.rfind(": ");
  const auto stated = colon == header.npos ? std::nullopt : ParseNumber(Trim(header.substr(colon + 1)));
  if (!stated) return true;

  edition = TrimRight(edition, EndOfText);
  uint16_t crc = 0;
  // Each line is counted with CR LF whatever the file uses, so a list stored with bare LF still
  // matches. The CRC of the text as it stands is accepted too.
  for (const std::string_view line : SplitLines(edition)) crc = StringCrc16(LineEnd, StringCrc16(line, crc));
  return crc == *stated || StringCrc16(edition) == *stated;
}

// Nothing when the nodediff was not made for this list, or is damaged.
std::optional<std::string> Patched(std::string_view list, std::string_view diff, TStatus *status) {
  const size_t size = diff.size();
  // This takes the header line off the nodediff but not off the list, where the commands still
  // have to copy or drop it.
  if (diff.empty() || TrimRight(TakeWholeLine(diff)) != TrimRight(list.substr(0, list.find('\n')))) return std::nullopt;

  std::string edition;
  size_t shown = 0;
  while (!diff.empty()) {
    const std::string_view command = TakeWholeLine(diff);
    const size_t percent = (size - diff.size()) * 100 / size;
    if (status && std::exchange(shown, percent) != percent) status->SetLine(1, "     %02lu%%", percent);
    if (command.size() < 2 || !IsDigit(command[1]) || !Contains("ACD", command[0])) continue;
    // A takes its lines from the nodediff itself, so after A2 and two lines of text the loop reads
    // the next line as a command.
    std::string_view &source = command[0] == 'A' ? diff : list;
    if (!MoveLines(source, LeadingNumber(command.substr(1)), command[0] == 'D' ? nullptr : &edition)) {
      return std::nullopt;
    }
  }
  if (edition.empty() || !CrcHolds(edition)) return std::nullopt;
  return edition;
}

}  // namespace

std::optional<TEdition> NewestEdition(std::string_view directory, std::string_view nodelist) {
  // The year is compared first, so in January day 4 is newer than day 362.
  const auto date = [](int day) { return std::pair(YearOf(day), day); };
  std::optional<TEdition> newest;
  for (const std::string &name : ListDirectory(directory)) {
    if (!StartsWithNoCase(name, Format("%s.", nodelist))) continue;
    const auto day = ParseNumber(std::string_view(name).substr(nodelist.size() + 1));
    if (!day || *day > HighestDay) continue;
    const TEdition edition{name, static_cast<int>(*day)};
    if (!newest || date(edition.Day) > date(newest->Day)) newest = edition;
  }
  return newest;
}

std::optional<TEdition> UpdateNodelist(std::string_view directory, std::string_view nodelist, std::string_view nodediff,
                                       TLog *log, TStatus *status) {
  auto current = NewestEdition(directory, nodelist);
  if (!current || nodediff.empty()) return current;
  const int day = NextDay(current->Day);
  const auto diffName = FindNoCase(directory, Format("%s.%03d", nodediff, day));
  if (!diffName) return current;

  const std::string step = Format("Updating %s.%03d with %s.%03d", nodelist, current->Day, nodediff, day);
  if (log) log->Write(":  %s", step);
  if (status) {
    status->SetLine(0, "%s", step);
    status->SetLine(1, "");
  }

  const auto list = ReadFile(JoinPath(directory, current->Name));
  const auto diff = ReadFile(JoinPath(directory, *diffName));
  const auto edition = list && diff ? Patched(*list, *diff, status) : std::nullopt;
  if (!edition) {
    if (log) log->Write("!%s does not fit %s", *diffName, current->Name);
    return current;
  }

  const TEdition next{Format("%s.%03d", WithoutExtension(current->Name), day), day};
  if (!ReplaceFile(JoinPath(directory, next.Name), *edition, Durability::Synced)) {
    if (log) log->Write("!Cannot write %s", next.Name);
    return current;
  }
  // Deleted only once the new edition is written, so a stop or a failed write leaves an edition to
  // go on from.
  RemoveFile(JoinPath(directory, current->Name));
  RemoveFile(JoinPath(directory, *diffName));
  return next;
}
