// The calling side: offers the handshakes until the system that answered takes one.
#include "bbs/mailer/detect.h"
#include "bbs/mailer/emsi_packet.h"
#include "bbs/mailer/hello.h"
#include "vesk_api/config.h"

namespace {

std::string Offer(const TConfig &config) {
  std::string offer;
  if (config.Emsi) offer = Format("\r%s%s", EmsiInquiry, EmsiInquiry);
  if (config.Wazoo) offer += char(YOOHOO);
  return offer + char(TSYNC);
}

}  // namespace

TDetect::Result TDetect::RemoteMailer() {
  Calling = true;
  if (!Address.Empty()) Dialled = Address.Main();
  if (Status != nullptr) Status->Clear();

  const bool connected = Begin();
  bool emsiTried = false;
  bool yooHooTried = false;
  for (int pass = 0; connected && pass < Passes && !AbortSession(); ++pass) {
    Send(" \r \r");
    if (AnswerOffers(TimerSet(PassLength), emsiTried, yooHooTried)) return Remote;
    if (!AbortSession()) Send(Offer(*Cfg));
  }
  Log->Write("*Sensor doesn't report intelligent life");
  return Remote;
}

// True once a session has run. A call stays with the kind of handshake that it tried first.
bool TDetect::AnswerOffers(TDeadline deadline, bool &emsiTried, bool &yooHooTried) {
  for (int previous = 0, byte; (byte = ReadBefore(deadline)) != NoByte; previous = byte) {
    if (byte == ENQ && !emsiTried && Cfg->Wazoo) {
      yooHooTried = true;
      if (WaZOOSender()) return true;
    } else if (byte == '*' && previous == '*') {
      byte = 0;
      if (CheckEMSIPacket() != Sequence::Req || yooHooTried || !Cfg->Emsi) continue;
      emsiTried = true;
      Send(EmsiInquiry);
      if (EMSISender()) return true;
    }
  }
  return false;
}
