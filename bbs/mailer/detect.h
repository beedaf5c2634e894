// One connection as the mailer sees it: finds out what is at the other end and, when that is a mailer, runs the whole
// mail session. An object serves one call, through one of its two entry points.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "bbs/mailer/remote_access.h"
#include "bbs/transfer/link.h"
#include "vesk_api/address.h"

class TConfig;
struct HELLO;

// The creator sets `Com`, `Cfg`, `Log` and `Speed`, and the three displays if it has them. All are borrowed.
class TDetect : public TTransferLink {
 public:
  enum Result : uint16_t { Nothing = 0, Human = 1, Mailer = 2, MailReceived = 3, Ppp = 4 };

  uint16_t Task = 0;  // for the PPP command
  TConfig *Cfg = nullptr;
  TMailerStatus *MailerStatus = nullptr;
  TStatus *Status = nullptr;
  TAddress Address;  // of the remote: whoever dials a FidoNet address adds it, and the handshake adds those announced

  Result Remote = Nothing;
  time_t StartTime = 0;

  // A human caller's terminal.
  bool Ansi = false;
  bool Avatar = false;
  bool Rip = false;

  // An IEMSI login. Nothing here has checked the password.
  bool IEMSI = false;
  TFixedText<48> IEMSIName;
  TFixedText<48> IEMSIAlias;
  TFixedText<48> IEMSILocation;
  TFixedText<48> IEMSIPassword;
  bool FullScreenEditor = false;
  bool MorePrompt = false;
  bool IbmCharacters = false;
  bool HotKeys = false;
  bool ScreenClear = false;
  bool MailCheck = false;
  bool FileCheck = false;

  // A mailer.
  enum Capability : uint16_t { FastFts1 = 0x0001, ZedZip = 0x0004, ZedZap = 0x0008, Janus = 0x0010, FReqs = 0x8000 };
  uint16_t Capabilities = 0;
  TFixedText<48> RemoteSystem;
  TFixedText<48> RemoteSysop;
  TFixedText<48> RemoteLocation;
  TFixedText<48> RemoteProgram;
  std::string Inbound;          // where its files go
  uint32_t LastPacketTime = 0;  // see NextPacketName

  TDetect() { Speed = 57600; }
  TDetect(const TDetect &) = delete;
  TDetect &operator=(const TDetect &) = delete;

  // For a call that was answered. A mail session or the PPP command is over when it returns; a human is still there.
  void Terminal();
  // For a call that was dialled. Gives `Nothing`, `Mailer` or `MailReceived`.
  Result RemoteMailer();

 private:
  static constexpr int Passes = 5;  // of sensing, on either side
  static constexpr int64_t PassLength = Seconds(4);

  class TSensor;
  class TExchange;
  enum class Sequence { None, Ack, Nak, Ici, Inq, Req, Dat };

  // A packet of EMSI or IEMSI as far as it arrived.
  struct TEmsiFrame {
    std::string Length;
    std::string Body;
    std::string Crc;
    bool Whole = false;
  };

  bool Begin();
  int TimedRead() { return TTransferLink::TimedRead(Seconds(1)); }
  int ReadBefore(TDeadline deadline);
  void ShowPhase(std::string_view phase) const;
  bool AnswerOffers(TDeadline deadline, bool &emsiTried, bool &yooHooTried);

  // The handshakes. The four that are named for a side give true when they succeeded, and have then run the exchange.
  Sequence CheckEMSIPacket();
  Sequence AwaitSequence(TDeadline deadline);
  std::string ReadText(size_t size, TDeadline deadline);
  TEmsiFrame ReadFrame(size_t crcDigits);
  void SendFrame(std::string_view text, std::string_view crc);
  bool ReceiveEMSIPacket();
  void SendEMSIPacket();
  void ParseEMSIPacket();
  void LogAddresses() const;
  bool EMSIReceiver();
  bool EMSISender();

  bool ReceiveIEMSIPacket();
  void SendIEMSIPacket();
  void ParseIEMSIPacket();
  void IEMSIReceiver();

  bool SendHello();
  bool ReceiveHello();
  std::optional<std::string> ReadHello();
  void EvaluateHello(const HELLO &hello);
  bool WaZOOReceiver();
  bool WaZOOSender();

  void ForgetRemote();
  void AddRemoteAddress(ADDR address);
  void CheckPassword(std::string_view presented, size_t significant = std::string_view::npos);
  std::string PasswordToSend() const;
  void ShowRemote() const;
  void LogOffer() const;

  // The exchange of files, on the answering and on the calling side.
  void Receiver();
  void Sender();

  TLog NoLog;  // stands in for a missing one
  std::string RxPacket;
  bool Calling = false;
  std::optional<ADDR> Dialled;
  TRemoteAccess Access;
};
