// TDetect: what both sides and all handshakes share.
#include "bbs/mailer/detect.h"

#include "vesk_api/config.h"
#include "vesk_api/support/saturate.h"

// False when there is no line to sense.
bool TDetect::Begin() {
  StartTime = Now();
  if (Log == nullptr) Log = &NoLog;
  if (Cfg == nullptr || Com == nullptr) return false;
  ForgetRemote();
  Com->ClearInbound();
  return true;
}

// The next byte; `NoByte` when the line is gone or the time is up, however much input waits.
int TDetect::ReadBefore(TDeadline deadline) {
  return TimeUp(deadline) ? NoByte : TTransferLink::TimedRead(TimeLeft(deadline));
}

void TDetect::ShowPhase(std::string_view phase) const {
  if (Status != nullptr) Status->SetLine(TStatus::CallerLine, "%s", phase);
}

// Nothing that a failed handshake established may count for the next one.
void TDetect::ForgetRemote() {
  Inbound = Cfg->NormalInbound;
  Address.Clear();
  Access = {};
  if (!Dialled) return;
  AddRemoteAddress(*Dialled);
  Dialled = Address.Main();
  Access.Served = {*Dialled};
}

// The outbound reads zone 0 as our own, so the password check has to as well.
void TDetect::AddRemoteAddress(ADDR address) {
  if (address.Zone == 0) address.Zone = HomeZone(*Cfg);
  Address.Add(address);
  Address.First();
}

void TDetect::CheckPassword(std::string_view presented, size_t significant) {
  Access = JudgeRemote(*Cfg, Address, Dialled, presented, significant);
  if (Access.Unchecked) Log->Write("!Can't read the node records in %s", Cfg->Nodelist);
  if (Access.Known) Inbound = Cfg->KnownInbound;
  if (!Access.Password.empty()) Inbound = Cfg->ProtectedInbound;
}

// A password goes only to the system that we dialled, or to a caller who has shown that it knows it.
std::string TDetect::PasswordToSend() const {
  if (!Calling) return Access.Password;
  return Dialled ? SessionPassword(*Cfg, *Dialled) : std::string();
}

// Completes the panel with what every handshake knows, and shows it.
void TDetect::ShowRemote() const {
  const TTraffic traffic = CountTraffic(*Cfg, Access.Served);
  MailerStatus->OutboundMail = Saturate<int16_t>(traffic.Mail);
  MailerStatus->OutboundFiles = Saturate<int16_t>(traffic.Files);
  MailerStatus->OutboundMailBytes = traffic.MailBytes;
  MailerStatus->OutboundFileBytes = traffic.FileBytes;
  MailerStatus->Address = Address.String;
  MailerStatus->SysopName = RemoteSysop;
  MailerStatus->MailerName = RemoteProgram;
  MailerStatus->Speed = Speed;
  MailerStatus->Update();
}

void TDetect::LogOffer() const {
  const auto offered = [&](Capability bit, const char *name) { return (Capabilities & bit) != 0 ? name : ""; };
  Log->Write(":Offer: %s%s%s%s", offered(FReqs, "FReqs "), offered(ZedZip, "ZedZIP "), offered(ZedZap, "ZedZAP "),
             offered(Janus, "Janus "));
}
