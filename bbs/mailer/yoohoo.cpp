// TDetect: the YooHoo handshake.
#include "bbs/mailer/detect.h"
#include "bbs/mailer/hello.h"
#include "common/version.h"
#include "vesk_api/config.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/saturate.h"

namespace {

constexpr int64_t HelloLimit = Seconds(40);
constexpr int64_t TryPatience = Seconds(8);
constexpr int SendAgain = '?';

std::string WithCrc(std::string_view record) { return std::string(record) + Crc16Bytes(StringCrc16(record)); }

HELLO OwnHello(const TConfig &config, std::string_view password, const TTraffic &traffic) {
  const ADDR address = config.Addresses.Main();
  HELLO hello;
  hello.Product = SystemProductCode;
  hello.MajorVersion = SystemVersionMajor;
  hello.MinorVersion = SystemVersionMinor;
  hello.SystemName = config.SystemName.View().substr(0, sizeof hello.SystemName - 1);
  hello.Sysop = config.Sysop.View().substr(0, sizeof hello.Sysop - 1);
  hello.Zone = address.Zone;
  hello.Net = address.Net;
  hello.Node = address.Node;
  hello.Point = address.Point;
  hello.Password = password;
  hello.Mail = traffic.Mail;
  hello.Files = traffic.Files;
  hello.Capabilities =
      TDetect::FastFts1 | TDetect::ZedZip | TDetect::ZedZap | TDetect::FReqs | (config.Janus ? TDetect::Janus : 0);
  hello.Transaction = Now();
  hello.MailBytes = traffic.MailBytes;
  hello.FileBytes = traffic.FileBytes;
  return hello;
}

}  // namespace

bool TDetect::WaZOOReceiver() {
  ShowPhase("YooHoo");
  if (!ReceiveHello()) return false;
  ShowPhase("YooHoo/2U2");
  Remote = Mailer;
  const TDeadline deadline = TimerSet(Seconds(5));
  for (int byte; (byte = ReadBefore(deadline)) != NoByte;) {
    if (byte != ENQ || !SendHello()) continue;
    Receiver();
    return true;
  }
  return false;
}

bool TDetect::WaZOOSender() {
  ShowPhase("YooHoo");
  if (!SendHello()) return false;
  ShowPhase("YooHoo/2U2");
  if (!ReceiveHello()) return false;
  Remote = Mailer;
  Sender();
  return true;
}

// True when it was acknowledged.
bool TDetect::SendHello() {
  const HELLO hello = OwnHello(*Cfg, PasswordToSend(), CountTraffic(*Cfg, Access.Served));
  const TDeadline limit = TimerSet(HelloLimit);
  while (!TimeUp(limit) && !AbortSession()) {
    Send(char(HelloStart) + WithCrc(BytesOf(hello)));
    const TDeadline deadline = TimerSet(TryPatience);
    int answer = 0;
    while (answer != ACK && answer != ENQ && answer != SendAgain && answer != NoByte) answer = ReadBefore(deadline);
    if (answer == ACK) return true;
  }
  return false;
}

bool TDetect::ReceiveHello() {
  const TDeadline limit = TimerSet(HelloLimit);
  while (!TimeUp(limit) && !AbortSession()) {
    Com->SendByte(ENQ);
    const std::optional<std::string> record = ReadHello();
    if (!record) continue;
    EvaluateHello(RecordFrom<HELLO>(*record));
    Send(std::string{char(ACK), char(YOOHOO)});
    return true;
  }
  return false;
}

// One try. Gives nothing but a record that passed its CRC.
std::optional<std::string> TDetect::ReadHello() {
  TDeadline deadline = TimerSet(TryPatience);
  for (int byte; (byte = ReadBefore(deadline)) != HelloStart;) {
    if (byte == NoByte) return std::nullopt;
  }
  deadline = TimerSet(TryPatience);
  std::string received;
  for (int byte; received.size() < sizeof(HELLO) + sizeof(uint16_t); received += char(byte)) {
    if ((byte = ReadBefore(deadline)) == NoByte) return std::nullopt;
  }
  const std::string record = received.substr(0, sizeof(HELLO));
  return received == WithCrc(record) ? std::optional(record) : std::nullopt;
}

void TDetect::EvaluateHello(const HELLO &hello) {
  const bool ownProduct = hello.Product == SystemProductCode;
  ForgetRemote();
  AddRemoteAddress({hello.Zone, hello.Net, hello.Node, hello.Point});
  CheckPassword(hello.Password, sizeof hello.Password);
  Capabilities = hello.Capabilities | FastFts1;
  RemoteSystem = hello.SystemName;
  RemoteSysop = hello.Sysop;
  RemoteProgram = ProgramOf(hello);

  if (MailerStatus != nullptr) {
    MailerStatus->Akas.clear();
    MailerStatus->SystemName = hello.SystemName;
    if (ownProduct) {
      MailerStatus->InboundMail = Saturate<int16_t>(hello.Mail);
      MailerStatus->InboundFiles = Saturate<int16_t>(hello.Files);
      MailerStatus->InboundMailBytes = hello.MailBytes;
      MailerStatus->InboundFileBytes = hello.FileBytes;
    }
    ShowRemote();
  }

  Log->Write("*%s (%s)", hello.SystemName, Address.String);
  Log->Write("*Remote Uses %s", RemoteProgram);
  Log->Write(":SysOp: %s", RemoteSysop);
  LogOffer();
  if (ownProduct && hello.Transaction != 0) {
    Log->Write(":Tranx: %08lX / %08lX", uint32_t(Now()), +hello.Transaction);
  } else {
    Log->Write(":No transaction number presented");
  }
}
