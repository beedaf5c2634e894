#include "vesk_api/log.h"

#include "vesk_api/support/clock.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestLine = 511;
constexpr int64_t LookEveryMilliseconds = 1000;

}  // namespace

bool TLog::Open(std::string_view name) {
  FileName = name;
  LookedAt = MonotonicMilliseconds();
  return File.Open(FileName, FileMode::Append);
}

void TLog::Resume() {
  if (!File.IsOpen()) Open(FileName);
}

void TLog::Suspend() { (void)File.Close(); }

void TLog::WriteBlank() { Append("\n"); }

void TLog::Record(std::string_view message) {
  Message = ReplaceControls(message.empty() ? " " : message.substr(0, LongestLine), ' ');
  const tm now = LocalNow();
  Line = Format("%c %02d %3s %02d:%02d:%02d %s %s", Message[0], now.tm_mday, MonthName(now.tm_mon + 1), now.tm_hour,
                now.tm_min, now.tm_sec, "VESK", Message.substr(1))
             .substr(0, LongestLine);
  Append(Line + '\n');
  Written();
}

// A log that cannot be written has nowhere to say so. One that cannot be opened anew goes on in the old file.
void TLog::Append(std::string_view text) {
  if (!File.IsOpen()) return;
  if (TakeReopenRequest() || (LookDue() && File.Replaced())) {
    TFile fresh;
    if (fresh.Open(FileName, FileMode::Append)) File = std::move(fresh);
  }
  (void)File.Write(text);
}

bool TLog::LookDue() {
  const int64_t now = MonotonicMilliseconds();
  if (now - LookedAt < LookEveryMilliseconds) return false;
  LookedAt = now;
  return true;
}
