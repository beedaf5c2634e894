#include "station/line/line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "station/console/outbound_view.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/line/calls.h"
#include "station/line/scheduler.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"

namespace {

constexpr int64_t OkTimeout = Seconds(5);
constexpr int64_t IdleTimeout = Seconds(600);
constexpr int64_t AnswerTimeout = Seconds(45);
constexpr int64_t ReopenInterval = Seconds(5);
// The call delay grows by a random part of up to this share of itself.
constexpr int64_t CallDelaySpread = 2;  // a half

TDeadline nextOpen = 0;
bool failureLogged = false;

void Enter(LineState state, int64_t timeout = 0) {
  Status = state;
  TimeOut = TimerSet(timeout);
}

void Reinitialise() {
  Current = 0;
  Enter(STATUS_INIT);
}

void OpenPort() {
  Modem->Speed = Cfg->BaudRate;
  const bool opened = Modem->Initialize();
  // The reason tells a device that is not there from one that the station's user may not open.
  if (!opened && !failureLogged) Log->Write("!Unable to open %s: %s", Modem->Device, strerror(errno));
  failureLogged = !opened;
  nextOpen = TimerSet(ReopenInterval);
  Reinitialise();
}

// What a device said before it went is still read.
bool PortGone() { return !Modem->Usable() && Modem->Port->RxBytes == 0; }

void AwaitPort() {
  if (Status == STATUS_DIAL) ArmCallDelay();
  Reinitialise();
  if (TimeUp(nextOpen)) OpenPort();
}

// Moves `Current` past the empty strings. Empty when none is left.
std::string_view InitString() {
  const std::array strings{Cfg->Init1.View(), Cfg->Init2.View(), Cfg->Init3.View()};
  while (Current < strings.size() && strings[Current].empty()) Current++;
  return Current < strings.size() ? strings[Current] : "";
}

void SendInitThread() { Modem->SendCommand(InitString()); }

void Start() {
  RenewModem();
  RebuildOutbound();
}

void Initialise() {
  Modem->Emulation = InitString().empty();
  if (Modem->Emulation) return Enter(STATUS_IDLE, IdleTimeout);
  SendInitThread();
  Enter(STATUS_WAITOK, OkTimeout);
}

void AwaitOk() {
  if (Modem->GetResponse() == ModemResult::Ok) {
    Unanswered = 0;
    Current++;
    InitString().empty() ? Enter(STATUS_IDLE, IdleTimeout) : Enter(STATUS_INIT);
  } else if (TimeUp(TimeOut)) {
    Log->Write("!Modem doesn't report 'Ok'");
    Unanswered++;
    Enter(STATUS_INIT);
  }
}

void RunCall(void (*call)()) {
  call();
  Enter(STATUS_RESET);
}

void GiveUpWhenDue(std::string_view message) {
  if (!TimeUp(TimeOut)) return;
  Log->Write(message);
  Enter(STATUS_RESET);
}

void AwaitCall() {
  switch (Modem->GetResponse()) {
    case ModemResult::Ring: Modem->SendCommand(Cfg->AnswerCommand); return Enter(STATUS_ANSWER, AnswerTimeout);
    case ModemResult::Connect: return RunCall(BbsThread);
    case ModemResult::Fax: return RunCall(FaxReceiveThread);
    default:
      if (TimeUp(TimeOut)) Reinitialise();
  }
}

void AwaitAnswered() {
  switch (Modem->GetResponse()) {
    case ModemResult::Connect: return RunCall(BbsThread);
    case ModemResult::Fax: return RunCall(FaxReceiveThread);
    case ModemResult::Nothing:
    case ModemResult::Ring: return GiveUpWhenDue("!Answer timer expired");
    default: return Reinitialise();
  }
}

void AwaitDialled() {
  switch (Modem->GetResponse()) {
    case ModemResult::Connect: return RunCall(MailerThread);
    case ModemResult::Nothing: return GiveUpWhenDue("!Dialing timer expired");
    default: ArmCallDelay(); return Reinitialise();
  }
}

void Reset() {
  OpenPort();
  ArmCallDelay();
}

}  // namespace

void ModemTimer() {
  if (Status != STATUS_START && Status != STATUS_RESET && PortGone()) return AwaitPort();
  switch (Status) {
    case STATUS_START: return Start();
    case STATUS_INIT: return Initialise();
    case STATUS_WAITOK: return AwaitOk();
    case STATUS_IDLE: return AwaitCall();
    case STATUS_ANSWER: return AwaitAnswered();
    case STATUS_RESET: return Reset();
    case STATUS_DIAL: return AwaitDialled();
  }
}

TDeadline NextModemStep() {
  if (!Modem || Status == STATUS_RESET || Modem->Port->RxBytes != 0) return 0;
  if (PortGone()) return Status == STATUS_INIT ? nextOpen : 0;
  return TimeOut;
}

bool Dial(std::string_view target, UnknownAddress unknown) {
  const bool emulated = std::exchange(Modem->Emulation, false);
  Modem->NodelistPath = Cfg->Nodelist.Str();
  Modem->DialFormat = Cfg->Dialing.Str();
  if (!Modem->Poll(target, unknown)) {
    Modem->Emulation = emulated;
    return false;
  }
  PollNode = target;
  Enter(STATUS_DIAL, Seconds(Cfg->DialTimeout));
  return true;
}

void AnswerNow() {
  Modem->Port->SendBytes("ATA\r");
  Enter(STATUS_ANSWER, AnswerTimeout);
}

// Two stations that call each other and began together would otherwise dial at the same moment every time, and each
// find the other busy. The scheduler is woken when the delay ends, so that its rounds do not bring them back in step.
void ArmCallDelay() {
  static std::mt19937_64 random{std::random_device{}()};
  const int64_t delay = Seconds(RunningEvent().CallDelay);
  CallDelay = TimerSet(delay + std::uniform_int_distribution<int64_t>(0, delay / CallDelaySpread)(random));
  EventsT = std::min(EventsT, CallDelay);
}

void RenewModem() {
  ReleaseModem();
  Modem = std::make_unique<TModem>();
  Modem->Log = Log;
  Modem->Device = Cfg->ModemPort.Str();
  Modem->LockSpeed = Cfg->LockSpeed;
  if (!Cfg->RingMessage.empty()) Modem->RingString = Cfg->RingMessage.Str();
  OpenPort();
}

void ReleaseModem() {
  Modem.reset();
  failureLogged = false;
  Unanswered = 0;
  Enter(STATUS_START);
}
