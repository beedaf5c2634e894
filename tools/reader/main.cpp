// The sysop's message reader. See docs/man/reader.1.
#include <cstdio>
#include <cstdlib>

#include "station/widgets/widgets.h"
#include "tools/common/configuration.h"
#include "tools/reader/reader.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/signals.h"

int main(int argc, char **argv) {
  IgnoreWriteSignals();
  CatchShutdownSignals();
  const std::string exportPath = AbsolutePath("reader.out");

  TConfig config;
  LoadConfiguration(config, argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  if (const std::string *unreadable = config.UnreadableFile()) {
    fprintf(stderr, "reader: cannot read %s\n", unreadable->c_str());
    return EXIT_FAILURE;
  }
  if (!config.EnterSystemDirectory()) {
    perror(Format("reader: cannot enter the system directory %s", config.SystemPath).c_str());
    return EXIT_FAILURE;
  }

  plyx::videoinit();
  TReader(config, exportPath).Run();
  ClearScreen();
  return EXIT_SUCCESS;
}
