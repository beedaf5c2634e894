#include "station/line/calls.h"

#include <fcntl.h>

#include "bbs/mailer/detect.h"
#include "bbs/session/bbs.h"
#include "comm/screen.h"
#include "station/console/displays.h"
#include "station/console/outbound_view.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/line/fax.h"
#include "station/line/line.h"
#include "station/mail/driver.h"
#include "vesk_api/config.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint32_t FaxPortSpeed = 19200;

// The console's displays for one call.
struct TCallDisplays {
  TPMProgress Progress;
  TPMMailStatus MailerStatus;
  TPMStatus Status;

  ~TCallDisplays() { Status.Clear(); }
};

template <typename Session>
void Connect(Session &session, TCallDisplays &displays) {
  session.Task = Cfg->TaskNumber;
  session.Cfg = Cfg;
  session.Log = Log;
  session.Com = Modem->Port.get();
  session.Speed = Modem->Speed;
  if (Daemon) return;
  session.Progress = &displays.Progress;
  session.MailerStatus = &displays.MailerStatus;
  session.Status = &displays.Status;
}

uint16_t RunAnswered() {
  TCallDisplays displays;
  TBbs bbs;
  Connect(bbs, displays);
  bbs.Run();
  return bbs.Remote;
}

uint16_t RunDialled() {
  TCallDisplays displays;
  TDetect detect;
  Connect(detect, displays);
  if (IsAddress(PollNode)) detect.Address.Add(PollNode);
  return detect.RemoteMailer();
}

void HangUp() {
  Modem->SendCommand(Cfg->Hangup);
  if (Modem->Port->Carrier()) Log->Write("!Unable to drop carrier");
}

void RunAfterCall(std::string_view command) {
  if (command.empty()) return;
  Log->Write(":Running %s", command);
  SpawnExternal(command);
}

void FinishCall(uint16_t remote, std::string_view afterCaller) {
  HangUp();
  if (remote == TDetect::Human) RunAfterCall(afterCaller);
  if (remote == TDetect::MailReceived) RunAfterCall(Cfg->AfterMail);
  if (remote == TDetect::Mailer || remote == TDetect::MailReceived) RebuildOutbound();
  Log->WriteBlank();
  if (remote != TDetect::MailReceived) return;
  const EVENT event = RunningEvent();
  MailProcessorThread(ImportFlags(event) | (event.ExportMail ? MP_EXPORT | MP_PACK : 0));
}

// The program shares the open device with us, and expects its reads to wait as they do on a fresh descriptor.
class TBlockingWhileLent {
 public:
  explicit TBlockingWhileLent(int handle) : Handle(handle), Flags(fcntl(handle, F_GETFL)) {
    if (Flags != -1) fcntl(Handle, F_SETFL, Flags & ~O_NONBLOCK);
  }
  ~TBlockingWhileLent() {
    if (Flags != -1) fcntl(Handle, F_SETFL, Flags);
  }
  TBlockingWhileLent(const TBlockingWhileLent &) = delete;
  TBlockingWhileLent &operator=(const TBlockingWhileLent &) = delete;

 private:
  int Handle;
  int Flags;
};

void RunFaxProgram() {
  constexpr size_t ComLength = 3;  // as in "COM2"
  const std::string_view port = Cfg->ModemPort;
  const int64_t number = LeadingNumber(port.substr(std::min(port.size(), ComLength)));
  const int handle = Modem->Port->Handle;
  const std::string command = FormatSetting(Cfg->FaxCommand, {number, uint32_t{Cfg->BaudRate}, handle});
  Log->Write("+Spawning to %s", command);
  {
    const TBlockingWhileLent lent(handle);
    RunExternal(command);
  }
  Log->Write(":Returned from %s", command);
}

void ReceiveFax() {
  Modem->Port->SetParameters(FaxPortSpeed, 8, 'N', 1);
  TFax fax(*Modem->Port, *Log);
  fax.Class20 = EqualsNoCase(Modem->Line, "+FCO");
  fax.faxreceive();
}

void RunLocal() {
  TScreen screen;
  if (!screen.Initialize()) return;
  TBbs bbs;
  bbs.Task = Cfg->TaskNumber;
  bbs.Cfg = Cfg;
  bbs.Log = Log;
  bbs.Com = &screen;
  bbs.Local = true;
  bbs.Run();
}

}  // namespace

void BbsThread() { FinishCall(RunAnswered(), Cfg->AfterCaller); }

void MailerThread() { FinishCall(RunDialled(), {}); }

void FaxReceiveThread() {
  Cfg->FaxCommand.empty() ? ReceiveFax() : RunFaxProgram();
  HangUp();
}

void LocalThread() {
  Log->Write("+Connect Local");
  Log->Display = false;
  RunLocal();
  Log->Display = true;
  Log->WriteBlank();
}
