// The sysop's message reader. See docs/man/reader.1.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "tools/common/configuration.h"
#include "tools/reader/reader.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/usage.h"
#include "widgets/widgets.h"

namespace {

constexpr char Usage[] =
    "Usage: reader [config [channel]]\n"
    "       reader -h | --help\n"
    "The sysop's message reader, in the system directory that the configuration names. See reader(1).\n";

}  // namespace

int main(int argc, char **argv) {
  const std::span<const char *const> words(argv + 1, argv + argc);
  if (const auto status = ShowUsage(Usage, Asked(words, words.size() <= 2))) return *status;
  IgnoreWriteSignals();
  CatchShutdownSignals();
  // Made absolute before the directory changes below, so the export lands where the program was
  // started.
  const std::string exportPath = AbsolutePath("reader.out");

  TConfig config;
  LoadConfiguration(config, argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
  // Checked before SystemPath is used, which comes from the configuration.
  if (const std::string *unreadable = config.UnreadableFile()) {
    fprintf(stderr, "reader: cannot read %s\n", unreadable->c_str());
    return EXIT_FAILURE;
  }
  if (!config.EnterSystemDirectory()) {
    perror(Format("reader: cannot enter the system directory %s", config.SystemPath).c_str());
    return EXIT_FAILURE;
  }

  // The screen is set up only now, so the messages above reach stderr on an ordinary terminal.
  plyx::videoinit();
  // The reader is a temporary: it is destroyed, and its message base with it, at the end of this
  // statement, before the screen is cleared.
  TReader(config, exportPath).Run();
  ClearScreen();
  return EXIT_SUCCESS;
}
