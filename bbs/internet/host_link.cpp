/*
 * Gives the clients a server connection that also heeds the caller's session. ReadToEnd is the
 * bulk path: it passes block after block to its taker until input fails to come, then closes by
 * way of GiveUp.
 */
#include "bbs/internet/host_link.h"

#include <tuple>

#include "bbs/terminal/embedded.h"
#include "comm/line_reader.h"
#include "vesk_api/log.h"

THostLink::THostLink(const TSessionContext &context) : Terminal(*context.Embedded), Log(*context.Log) {
  Abandoned = [this] { return Terminal.AbortSession(); };
}

bool THostLink::Open(std::string_view host, uint16_t port) {
  Terminal.UnbufferBytes();
  if (ConnectServer(host, port)) return true;
  Log.Write("!Unable to connect to %s", host);
  return false;
}

void THostLink::Close() {
  ClosePort();
  Lost = true;
}

void THostLink::GiveUp() {
  if (Carrier()) {
    Terminal.Printf("\n" LIGHT_RED "The server does not answer.\n");
    Log.Write("!The server does not answer");
  }
  Close();
}

bool THostLink::Online() { return !Terminal.AbortSession() && (BytesReady() || Carrier()); }

void THostLink::WaitForEither() {
  Terminal.Idle();
  Terminal.UnbufferBytes();
  std::ignore = WaitAnyUntil({this, Terminal.Com}, TimerSet(Seconds(1)));
}

bool THostLink::ReadToEnd(const std::function<void(std::string_view)> &take) {
  for (Terminal.UnbufferBytes(); WaitInput(ReplyTime); Terminal.UnbufferBytes()) {
    if (Terminal.AbortSession()) return false;
    // The block is a view of bytes still held, so they are skipped only after the taker has used
    // them.
    const std::string_view block = PeekBytes().substr(0, BlockSize);
    take(block);
    SkipBytes(block.size());
  }
  // Lost has to be read before GiveUp, whose Close sets it: afterwards a silent server would look
  // like one that had closed.
  const bool closed = Lost && !Terminal.AbortSession();
  GiveUp();
  return closed;
}
