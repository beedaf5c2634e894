/*
 * Runs the modem as a state machine that Step drives, one poll and one round of handlers at a
 * time. Terminal bytes go to Type as commands or, when Online, to Call; bytes from Call go to
 * Port.Data. While Online, either source is left unread as long as the other side's buffer is
 * Full. State changes through Enter, which keeps the exchange and the carrier in step with it, and
 * the other methods rely on Call being set from Ringing to Escaped and null in the remaining
 * states.
 */
#include "softmodem/modem.h"

#include <limits>
#include <utility>

#include "comm/socket.h"

namespace {

constexpr int64_t Tick = 5;
constexpr int64_t IdleTick = 50;
constexpr int64_t RingInterval = Seconds(1);
constexpr int64_t DialTime = Seconds(30);
constexpr int64_t DeliveryTime = Seconds(2);  // for a terminal that has stopped reading
constexpr int64_t CarrierLossDelay = 10;      // lets the terminal act on the last bytes that it has read

constexpr size_t CommandLineLimit = 255;
constexpr short PeerGone = POLLRDHUP | POLLHUP | POLLERR;

}  // namespace

void TSoftModem::Step() {
  enum { Lines, Terminal, Peer, NewCall };
  // The entries must stand in the order of the enum, with the released calls behind them. A
  // descriptor of -1 makes poll skip an entry.
  std::vector<pollfd> watched{Port.WatchLines(), Port.Data.Watch(State != Line::Online || !Call->Full()), WatchCall(),
                              State == Line::Idle ? Exchange.WatchForCalls() : pollfd{-1, 0, 0}};
  Exchange.WatchReleased(watched);
  PollUntil(watched, TimerSet(State == Line::Idle ? IdleTick : Tick));

  if (watched[Peer].revents) ServeCall(watched[Peer].revents);
  if (watched[NewCall].revents && (Call = Exchange.Accept())) {
    CalledByModem = false;
    Enter(Line::Ringing);
    Timer = 0;
  }
  if (watched[Lines].revents && Port.ServeLines()) DtrDropped();
  if (watched[Terminal].revents & POLLOUT) Port.Data.Flush();
  if (watched[Terminal].revents & POLLIN) ServeTerminal();
  ServeTimers();
  Exchange.ServeReleased();
}

void TSoftModem::Enter(Line state) {
  State = state;
  // In Clearing the port listens again already, though Step accepts no call before Idle.
  Exchange.SetBusy(state != Line::Idle && state != Line::Clearing);
  Port.SetCarrier(state == Line::Online || state == Line::Escaped || state == Line::Clearing);
}

// With nobody reading the port, results are lost rather than piled up.
void TSoftModem::Report(std::string_view result) {
  if (!Port.Data.Full()) Port.Data.Send("\r\n" + std::string(result) + "\r\n");
}

pollfd TSoftModem::WatchCall() const {
  if (!Call) return {-1, 0, 0};
  // Data that arrives while Ringing or Escaped stays in the socket until the call is Online.
  pollfd watch = Call->Watch(State == Line::Online && !Port.Data.Full());
  if (State == Line::Calling) watch.events = POLLIN;
  watch.events |= State == Line::Dialing ? POLLOUT : POLLRDHUP | POLLPRI;
  return watch;
}

void TSoftModem::ServeTerminal() {
  const std::string bytes = Port.Data.Read();
  // One block can hold both: after "ATA\r" has answered, what follows is sent as data. In Clearing
  // the input is dropped.
  for (size_t i = 0; i < bytes.size() && State != Line::Clearing; ++i) {
    if (State == Line::Online) {
      const std::string_view data = std::string_view(bytes).substr(i);
      Escape.FromTerminal(data);
      return Call->Send(data);
    }
    Type(bytes[i]);
  }
}

void TSoftModem::ServeCall(short events) {
  if (State == Line::Dialing) {
    if (!ConnectSucceeded(Call->Handle.Get())) return EndCall("BUSY");
    TExchange::Send(Call, TExchange::Signal::ModemCalls);
    // Timer is left alone, so DialTime covers connecting and ringing together.
    return Enter(Line::Calling);
  }
  // A signal may connect the call, and the checks below then treat it as Online.
  if (events & POLLPRI) ServeSignal();
  if (State == Line::Calling) return ServeCalling(events);
  if (events & PeerGone) return PeerLeft();
  if (events & POLLOUT) Call->Flush();
  if (events & POLLIN) {
    const std::string data = Call->Read();
    Escape.FromCall(data);
    Port.Data.Send(data);
  }
}

// A caller's signal may come only after the call was answered.
void TSoftModem::ServeSignal() {
  const auto signal = TExchange::TakeSignal(Call);
  if (signal == TExchange::Signal::Answered && State == Line::Calling) return Connect();
  if (signal != TExchange::Signal::ModemCalls) return;
  CalledByModem = true;
  if (State == Line::Online || State == Line::Escaped) TExchange::Send(Call, TExchange::Signal::Answered);
}

// A far end that is no modem sends no signal, and its first bytes answer the call.
void TSoftModem::ServeCalling(short events) {
  if (events & POLLIN) return Connect();
  if (events & PeerGone) EndCall("NO CARRIER");
}

void TSoftModem::ServeTimers() {
  if (State == Line::Idle) {
    Exchange.SetBusy(false);  // in case listening again has failed
  } else if (State == Line::Ringing && TimeUp(Timer)) {
    Report("RING");
    Timer = TimerSet(RingInterval);
  } else if (State == Line::Dialing && TimeUp(Timer)) {
    EndCall("NO CARRIER");
  } else if (State == Line::Calling && TimeUp(Timer)) {
    EndCall("NO ANSWER");
  } else if (State == Line::Online && !Call->Full() && Escape.Escaped()) {
    // While Call is Full the terminal is not read, and its silence would prove nothing.
    Enter(Line::Escaped);
    Report("OK");
  } else if (State == Line::Clearing) {
    ClearWhenDelivered();
  }
}

void TSoftModem::DtrDropped() {
  CommandLine.clear();
  // Falling through would turn a ringing caller away.
  if (State == Line::Idle || State == Line::Ringing) return;
  if (State == Line::OffHook) return HangUp();
  if (State == Line::Online) Call->Send(Port.Data.ReadRest());  // it was written before DTR went off
  EndCall("NO CARRIER");
}

void TSoftModem::PeerLeft() {
  if (State == Line::Ringing) return HangUp();
  if (State == Line::Escaped) return EndCall("NO CARRIER");
  Port.Data.Send(Call->ReadRest());
  Call.reset();
  Enter(Line::Clearing);
  // A value no real count will equal, so the first look sets Timer even when nothing is left; the
  // old deadline would otherwise decide.
  Undelivered = std::numeric_limits<size_t>::max();
}

void TSoftModem::ClearWhenDelivered() {
  const size_t left = Port.Undelivered();
  // Progress earns more time: a drop from 300 to 120 allows DeliveryTime again, and reaching 0
  // allows CarrierLossDelay.
  if (std::exchange(Undelivered, left) != left) Timer = TimerSet(left == 0 ? CarrierLossDelay : DeliveryTime);
  if (TimeUp(Timer)) EndCall("NO CARRIER");
}

void TSoftModem::Type(char key) {
  if (State == Line::Dialing || State == Line::Calling) {
    // The line feed of "ATD5000\r\n" arrives when dialling has begun and must not abort it.
    if (key != '\n') EndCall("NO CARRIER");
    return;
  }
  if (Echo && !Port.Data.Full()) Port.Data.Send({&key, 1});
  if (key == '\r') {
    if (const auto commands = ParseCommandLine(std::exchange(CommandLine, {}))) Execute(*commands);
  } else if (key == '\b' || key == '\x7F') {
    if (!CommandLine.empty()) CommandLine.pop_back();
  } else if (CommandLine.size() < CommandLineLimit) {
    CommandLine += key;
  }
}

void TSoftModem::Execute(const std::vector<TAtCommand> &commands) {
  // A, O and D end the line and report for themselves; the others share the OK below.
  for (const auto [letter, value] : commands) {
    switch (letter) {
      case 'A': return Call ? Answer() : EndCall("NO CARRIER");
      case 'O': return State == Line::Escaped ? Connect() : Report("NO CARRIER");
      case 'D': return State == Line::Escaped ? Report("ERROR") : Dial(value);
      case 'E': Echo = value != 0; break;
      case 'Z':
        Echo = true;
        if (State != Line::Ringing) HangUp();
        break;
      case 'H':
        // ATH leaves a ringing call alone, while ATH1 turns it away.
        if (value == 0 && State != Line::Ringing) HangUp();
        if (value != 0 && State != Line::Escaped) {
          HangUp();
          Enter(Line::OffHook);
        }
        break;
      default: break;
    }
  }
  Report("OK");
}

void TSoftModem::Dial(uint32_t number) {
  if (number == 0 || number > std::numeric_limits<uint16_t>::max()) return EndCall("NO CARRIER");
  // The listener is shut before connecting, so a modem that dials its own port is refused.
  Enter(Line::Dialing);
  Timer = TimerSet(DialTime);
  Call = TExchange::Dial(static_cast<uint16_t>(number));  // turns away a call that was ringing
  if (!Call) EndCall("BUSY");
}

// The carrier is up before the terminal can read the result.
void TSoftModem::Connect() {
  Enter(Line::Online);
  // After ATO the three pluses would still count, and lead out of the call again at once.
  Escape = {};
  Port.Data.Send("\r\nCONNECT 115200\r\n");
}

void TSoftModem::Answer() {
  if (State == Line::Ringing && CalledByModem) TExchange::Send(Call, TExchange::Signal::Answered);
  Connect();
}

void TSoftModem::HangUp() {
  Enter(Line::Idle);
  if (Call) Exchange.Release(std::move(Call));
}

void TSoftModem::EndCall(std::string_view result) {
  // Report gives up when Port.Data is Full, so unread call data makes way first.
  if (State == Line::Online || State == Line::Clearing) Port.Data.Discard();
  HangUp();
  Report(result);
}
