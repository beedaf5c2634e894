// The station: one process for each telephone line. See docs/station.md.
#include <cstdlib>

#include "station/line/station.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/usage.h"

int main(int argc, char **argv) {
  const auto commandLine = ParseCommandLine({argv + 1, argv + argc});
  const TAsked asked = !commandLine ? TAsked::Refused : commandLine->Help ? TAsked::Help : TAsked::Run;
  // The last line dereferences commandLine, which is empty when the arguments were refused, so it
  // relies on ShowUsage giving a status for Refused and ending the program here.
  if (const auto status = ShowUsage(StationUsage, asked)) return *status;
  IgnoreWriteSignals();
  CatchShutdownSignals();
  CatchReopenSignal();
  return RunStation(*commandLine) ? EXIT_SUCCESS : EXIT_FAILURE;
}
