// The frame of FBUTIL, MBUTIL and UBUTIL: banner, usage, the steps in their fixed order, closing line, exit status.
#pragma once

#include <ctime>
#include <functional>
#include <span>
#include <string_view>

#include "tools/common/options.h"
#include "tools/common/report.h"
#include "vesk_api/config.h"
#include "vesk_api/support/indexed_file.h"

struct TUtility {
  std::string_view Name;
  std::string_view Subject;  // "File", as in "File maintenance utility"
  std::string_view LineEnd;
  std::span<const std::string_view> Usage;  // the lines about the options
  std::string_view Letters;                 // those of the options, in capitals
  // Runs the steps that the options select; false when there are none.
  std::function<bool(const TOptions &, TReport &)> RunSteps;
};

// The whole of `main`. Without words, or with -h or --help, it shows the usage; an unknown option is an error, shown
// with the usage. Returns 1 when a failure was reported, else 0.
int RunUtility(const TUtility &utility, int argc, const char *const *argv);

// Loads the configuration and enters its system directory. After a failure, which is reported, nothing may be touched.
[[nodiscard]] bool EnterSystem(TConfig &config, const TOptions &options, TReport &report);

// The number of times that the date has changed since `moment`, by the local calendar, which is the sysop's.
int64_t DaysSince(time_t moment);

// Reports a database that is out of reach or has lost its index, which a walk would take for an empty one. One that
// has lost only some records is reported too, and its walk goes on past them.
template <typename Record, typename Entry>
[[nodiscard]] bool CheckDatabase(const std::string &name, TReport &report) {
  TIndexedFile<Record, Entry> files(name);
  const auto lock = files.Open();
  const auto rows = lock ? files.LiveRows() : std::nullopt;
  if (!rows) {
    report.Fail("Cannot read %s.dat and %s.idx", name, name);
    return false;
  }
  if (files.RecordsLost(*rows)) report.Fail("%s.idx names records that %s.dat has lost", name, name);
  return true;
}
