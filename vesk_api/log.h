// The log file of one line. When its name no longer leads to the open file, as after a log rotation moved or removed
// it, the first line written a second or more after the last look goes to a file opened anew under the name; after
// SIGHUP (CatchReopenSignal) the very next line does. Looking costs two system calls, too many for every line of a
// toss.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"

class TLog {
 public:
  bool Display = false;  // a console log also shows each line
  std::string FileName;
  std::string Message;  // the last message
  std::string Line;     // and the line made from it

  virtual ~TLog() = default;

  virtual bool Open(std::string_view name);
  virtual void Resume();
  virtual void Suspend();
  virtual void WriteBlank();

  // Writes exactly one line, whatever the values hold. The first character classifies it: '+' an event or a step,
  // ':' a detail, '!' an error, '*' a session, '#' an external command or a limit, ' ' transfer progress.
  template <typename... Values>
  void Write(std::string_view format, const Values &...values) {
    Composed.clear();
    AppendFormat(Composed, format, values...);
    Record();
  }

 protected:
  // Called after each Write, with `Message`, `Line` and `Stamp` set.
  virtual void Written() {}

  tm Stamp{};  // the local time that the line carries

 private:
  void Record();
  void Append(std::string_view text);
  bool LookDue();

  TFile File;
  int64_t LookedAt = 0;  // when the name was last looked at, on the monotonic clock
  // Where a message is composed; it trades places with `Message`, so a line costs no new string.
  std::string Composed;
};
