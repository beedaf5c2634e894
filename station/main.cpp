// The station: one process for each telephone line. See docs/station.md.
#include <cstdio>
#include <cstdlib>

#include "station/line/station.h"
#include "vesk_api/support/signals.h"

int main(int argc, char **argv) {
  const auto commandLine = ParseCommandLine({argv + 1, argv + argc});
  if (!commandLine) {
    fprintf(stderr, "%s\n", StationUsage);
    return EXIT_SUCCESS;
  }
  IgnoreWriteSignals();
  CatchShutdownSignals();
  return RunStation(*commandLine) ? EXIT_SUCCESS : EXIT_FAILURE;
}
