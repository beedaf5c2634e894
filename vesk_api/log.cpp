#include "vesk_api/log.h"

#include <algorithm>
#include <utility>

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

void TLog::Record() {
  if (Composed.empty()) Composed = ' ';
  if (Composed.size() > LongestLine) Composed.resize(LongestLine);
  std::ranges::replace_if(Composed, IsControl, ' ');
  std::swap(Message, Composed);
  Stamp = LocalNow();
  Line.clear();
  AppendFormat(Line, "%c %02d %3s %02d:%02d:%02d %s %s", Message[0], Stamp.tm_mday, MonthName(Stamp.tm_mon + 1),
               Stamp.tm_hour, Stamp.tm_min, Stamp.tm_sec, "VESK", std::string_view(Message).substr(1));
  if (Line.size() > LongestLine) Line.resize(LongestLine);
  Line += '\n';  // so that the line and its end reach the file in one write
  Append(Line);
  Line.pop_back();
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
