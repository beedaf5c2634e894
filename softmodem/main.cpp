// softmodem LINK PORT: a modem for machines that have none. See docs/softmodem.md.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "softmodem/modem.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"

namespace {

int Fail(const std::string &subject) {
  std::perror(("softmodem: " + subject).c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char **argv) {
  const std::optional<uint32_t> number = argc == 3 ? ParseNumber(argv[2]) : std::nullopt;
  if (!number || *number > UINT16_MAX) {
    std::fputs("Usage: softmodem LINK PORT\nOffers a modem as the device LINK; calls to 127.0.0.1:PORT ring it.\n",
               stderr);
    return EXIT_FAILURE;
  }
  const std::string link = argv[1];
  IgnoreWriteSignals();
  CatchShutdownSignals();
  umask(S_IRWXG | S_IRWXO);  // nobody else may reach the side channel

  TExchange exchange;
  if (!exchange.Open(static_cast<uint16_t>(*number))) return Fail("port " + std::to_string(*number));
  TSerialPort port{TPseudoTerminal()};
  if (!port.Publish(link)) return Fail(link);
  std::printf("Modem %s answers on 127.0.0.1:%u\n", link.c_str(), unsigned{exchange.Port()});
  std::fflush(stdout);

  TSoftModem modem(port, exchange);
  while (!ShutdownRequested()) modem.Step();
  return EXIT_SUCCESS;
}
