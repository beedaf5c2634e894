#include "tools/common/utility.h"

#include <cstdlib>

#include "common/version.h"
#include "tools/common/configuration.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/usage.h"

int RunUtility(const TUtility &utility, int argc, const char *const *argv) {
  IgnoreWriteSignals();
  TReport report;
  const TLockWaitReport lockWaits([&](std::string_view sentence) { report.Fail("%s", sentence); });
  const std::string_view end = utility.LineEnd;
  const auto paragraph = [&](std::string_view text) { report.Print("%s%s%s", text, end, end); };

  paragraph(Format("%s%s; %s v%s - %s maintenance utility", end, utility.Name, SystemProductName, SystemVersion,
                   utility.Subject));
  const std::span<const char *const> words(argv + 1, argv + argc);
  const TOptions options(words);
  const auto unknown = options.Unknown(utility.Letters);
  const TAsked asked = Asked(words, !unknown, [](std::string_view) { return false; });
  if (asked == TAsked::Refused) report.Fail("Unknown option -%s", *unknown);
  if (words.empty() || asked != TAsked::Run) {
    paragraph(" * Command-line parameters:");
    for (const std::string_view line : utility.Usage) report.Print("        %s%s", line, end);
    paragraph(Format("%s * Please refer to the documentation for a more complete command summary", end));
    return report.Failed() ? EXIT_FAILURE : EXIT_SUCCESS;
  }

  const bool anyStep = utility.RunSteps(options, report);
  if (report.Failed()) {
    paragraph(" * Ended with errors");
    return EXIT_FAILURE;
  }
  paragraph(anyStep ? " * Done" : " * Nothing to do");
  return EXIT_SUCCESS;
}

bool EnterSystem(TConfig &config, const TOptions &options, TReport &report) {
  if (!LoadConfiguration(config, options.ConfigName)) {
    report.Fail("Cannot read the configuration %s", config.ConfigName);
    return false;
  }
  if (!config.EnterSystemDirectory()) {
    report.Fail("Cannot enter the system directory %s", config.SystemPath);
    return false;
  }
  return true;
}

int64_t DaysSince(time_t moment) { return LocalDayNumber(Now()) - LocalDayNumber(moment); }
