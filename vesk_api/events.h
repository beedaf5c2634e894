// A line's schedule. The events file is a plain sequence of EVENT records, in the order of their end times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"

inline constexpr int MinutesPerDay = 24 * 60;
inline constexpr uint16_t EveryWeekDay = 0x7F;

struct [[gnu::packed]] EVENT {
  static constexpr uint16_t NeverStarted = 0xFFFF;

  TFixedText<32> Title;
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  uint16_t WeekDays = 0;            // bit 0 is Sunday
  uint16_t Length = 1;              // minutes; an event ends at midnight at the latest
  uint16_t LastDay = NeverStarted;  // the day of the year, from 0, on which it last started
  uint8_t Dynamic = 0;
  uint8_t Forced = 0;
  uint8_t MailOnly = 0;        // no human callers
  uint8_t ForcedPoll = 0;      // ReservedFor is polled at the start
  TFixedText<32> ReservedFor;  // the only address that is called
  uint8_t SendNormal = 0;
  uint8_t SendCrash = 0;
  uint8_t SendDirect = 0;
  uint8_t SendImmediate = 0;
  uint16_t CallDelay = 30;  // seconds between calls
  uint8_t StartImport = 0;
  uint8_t StartExport = 0;
  uint8_t ExportMail = 0;  // after a mail session, like the three imports
  uint8_t ImportNormal = 0;
  uint8_t ImportKnown = 0;
  uint8_t ImportProtected = 0;
  TFixedText<64> RouteTag;  // stored only
  TFixedText<128> Command;  // run at the start
  uint16_t MaxTry = 0;
  uint16_t MaxFailed = 0;
  uint8_t AllowFileRequests = 0;
  uint8_t MakeFileRequests = 0;
  uint8_t ProcessTic = 0;
  uint8_t Spare = 0;
  uint8_t Reserved[128] = {};

  int StartMinute() const { return Hour * 60 + Minute; }
  int EndMinute() const { return StartMinute() + Length; }
  bool RunsOn(int weekDay) const { return WeekDays >> weekDay & 1; }
};
static_assert(sizeof(EVENT) == 416);

// The inherited fields are the current event. Only loading and saving touch the file.
class TEvents : public EVENT {
 public:
  size_t Number = 0;     // of the current event, from 1; 0 for none
  bool Started = false;  // set by SetCurrent

  // Set by TimeToNext.
  size_t NextNumber = 0;  // 0 for none today or tomorrow
  TFixedText<32> NextTitle;
  uint16_t NextMinutes = 0;  // at most a day

  std::string FileName;

  // ".dat" is added to a name that has no dot anywhere. Without a name it is events.dat.
  explicit TEvents(std::string_view name = {});

  // True when there is an event. Save writes the file that was loaded, wherever the working directory has gone; an
  // event that the file has as started today (by another line, since Load) stays so.
  bool Load();
  [[nodiscard]] bool Save() const;
  // Stores only which events have started today, so that what another line has edited since Load stays.
  [[nodiscard]] bool SaveStarts() const;

  void New();
  // These change nothing when there is no such event.
  bool First() { return Read(1); }
  bool Next() { return Read(Number + 1); }
  bool Previous() { return Read(Number - 1); }
  bool Read(size_t number);

  // The event goes to its place by end time, and stays current.
  void Add();
  bool Update();
  bool Delete();

  // Makes the running event current and marks it as started today; `Started` says whether the mark is new.
  bool SetCurrent();
  // The running event, or null, without any change. Valid until the list changes.
  const EVENT *Running() const;
  void TimeToNext();

 private:
  bool HasEvent(size_t number) const { return number >= 1 && number <= List.size(); }

  std::vector<EVENT> List;
};

// The event of that file that is running now, for a look without a schedule of one's own.
std::optional<EVENT> RunningEvent(std::string_view fileName);
