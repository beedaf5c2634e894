// softmodem LINK PORT: a modem for machines that have none. See docs/softmodem.md.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "softmodem/modem.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/usage.h"

namespace {

constexpr char Usage[] =
    "Usage: softmodem LINK PORT\n"
    "       softmodem -h | --help\n"
    "Offers a modem as the device LINK; calls to 127.0.0.1:PORT ring it. See softmodem(1).\n";

int Fail(const std::string &subject) {
  std::perror(("softmodem: " + subject).c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char **argv) {
  const std::span<const char *const> words(argv + 1, argv + argc);
  const std::optional<uint32_t> number = words.size() == 2 ? ParseNumber(words[1]) : std::nullopt;
  if (const auto status = ShowUsage(Usage, Asked(words, number && *number <= UINT16_MAX))) return *status;
  const std::string link = argv[1];
  IgnoreWriteSignals();
  CatchShutdownSignals();
  // The mask applies to files made from here on, so it must precede Publish, which makes the side
  // channel's socket.
  umask(S_IRWXG | S_IRWXO);  // nobody else may reach the side channel

  TExchange exchange;
  // The port is opened before the link is published, so a failure here leaves no link behind.
  if (!exchange.Open(static_cast<uint16_t>(*number))) return Fail("port " + std::to_string(*number));
  TSerialPort port{TPseudoTerminal()};
  if (!port.Publish(link)) return Fail(link);
  // With PORT 0 the number printed is the one the system chose; the flush gets the line out at
  // once even when stdout is a pipe.
  std::printf("Modem %s answers on 127.0.0.1:%u\n", link.c_str(), unsigned{exchange.Port()});
  std::fflush(stdout);

  // Borrows port and exchange, so it is declared after them and destroyed first.
  TSoftModem modem(port, exchange);
  while (!ShutdownRequested()) modem.Step();
  return EXIT_SUCCESS;
}
