// The Telnet client: a relay between the caller and the server, and its escape prompt.
#include <utility>

#include "bbs/internet/host_link.h"
#include "bbs/internet/internet.h"
#include "bbs/internet/telnet_protocol.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint8_t EscapeKey = Ctrl(']');
constexpr size_t LongestEscapeCommand = 29;

// An empty line or a lost session ends the prompt; Relay then checks whether the link is still
// online before it carries on.
void EscapePrompt(TEmbedded &terminal, THostLink &control) {
  terminal.Printf("\n");
  while (true) {
    terminal.Printf(LIGHT_CYAN "telnet> ");
    const std::string command = terminal.Input(LongestEscapeCommand);
    if (command.empty() || terminal.AbortSession()) return;
    const bool close = EqualsNoCase(command, "close");
    if (close || EqualsNoCase(command, "quit")) control.Close();
    if (close) terminal.Printf("Connection closed.\n");
  }
}

// Takes the keys that are held, and no later ones, so that the server gets its turn. True at the escape key.
bool TakeKeys(TEmbedded &terminal, TTelnetProtocol &protocol) {
  while (terminal.KBHit()) {
    const std::optional<uint8_t> key = terminal.GetRawKey();
    // The escape key is not passed on, but the keys before it are already in the protocol's text,
    // and Relay sends them before it opens the prompt.
    if (key == EscapeKey) return true;
    if (key) protocol.FromCaller(*key);
    if (!key || terminal.Com->RxBytes == 0) break;
  }
  return false;
}

void Relay(TEmbedded &terminal, THostLink &control) {
  TTelnetProtocol protocol;
  while (control.Online()) {
    protocol.FromServer(control.PeekBytes());
    // The protocol has to take in the peeked bytes before they are cleared.
    control.ClearInbound();
    terminal.BufferBytes(std::exchange(protocol.ForCaller, {}));

    const bool escape = TakeKeys(terminal, protocol);
    // Carries the protocol's answers as well as the keys, and in the first round the requests that
    // its constructor queued. The exchange leaves the text empty, so nothing goes out twice.
    control.SendBytes(std::exchange(protocol.ForServer, {}));
    escape ? EscapePrompt(terminal, control) : control.WaitForEither();
  }
}

}  // namespace

void TInternet::Telnet(std::string_view host, uint16_t port) {
  const std::string name = AskHost(host);
  if (name.empty()) return;
  Embedded->Printf("\nTrying...");
  THostLink control(*this);
  if (!control.Open(name, port)) return;

  // Written only once the link is open, so a failed attempt leaves neither the start nor the end
  // entry.
  Log->Write("+Telnet to %s", name);
  Embedded->Printf("\fConnected to %s.\nEscape character is '^]'\n\n", name);
  Relay(*Embedded, control);
  Log->Write("+End Telnet");
  Embedded->Printf("\n" GREY "Connection closed.\n");
}
