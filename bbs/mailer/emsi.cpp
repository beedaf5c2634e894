// TDetect: the EMSI handshake between two mailers.
#include <algorithm>

#include "bbs/mailer/detect.h"
#include "bbs/mailer/emsi_packet.h"
#include "common/version.h"
#include "vesk_api/config.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// Field 0 is the word EMSI, so the addresses have index 1. SendEMSIPacket writes its fields in
// this same order; 3 and 5 are sent but not read.
enum DatField : size_t { AddressField = 1, PasswordField, CodesField = 4, NameField = 6, VersionField, SerialField };
enum IdentSubfield : size_t { IdentSystem, IdentCity, IdentSysop };
enum TrafficSubfield : size_t { TrafficMail, TrafficMailBytes, TrafficFiles, TrafficFileBytes };

constexpr std::string_view DatName = "EMSI_DAT";
constexpr size_t CrcDigits = 4;
constexpr size_t AkaLineLength = 64;

// For the sysop to look at. In a damaged body the password could be anywhere, so none of it is kept.
void KeepLastPacket(std::string_view length, std::string_view soundBody, std::string_view crc) {
  // A damaged packet comes with an empty body, so only its length and CRC reach the file. In a
  // sound one the password's field stays as an empty pair of braces.
  const std::string body = TEmsiBody(soundBody).Without(PasswordField, soundBody);
  (void)ReplaceFile("lastemsi.dat", Format("**%s%s", DatName, length).append(body).append(crc));
}

std::string AddressList(const TAddress &addresses) {
  std::string list;
  for (const ADDR &address : addresses) list += (list.empty() ? "" : " ") + AddressText(address);
  return list;
}

// The addresses after the first, each followed by a blank, in lines of at most that length.
std::vector<std::string> AkaLines(const TAddress &addresses, size_t length) {
  std::vector<std::string> lines;
  for (const ADDR &address : addresses) {
    if (&address == &*addresses.begin()) continue;
    const std::string text = AddressText(address) + ' ';
    // The trailing blank counts towards the length. With a limit of 64 and texts of 12 characters,
    // five fill 60 and the sixth opens a new line. A text longer than the limit gets a line to
    // itself.
    if (lines.empty() || lines.back().size() + text.size() > length) lines.emplace_back();
    lines.back() += text;
  }
  return lines;
}

uint16_t CapabilitiesOf(std::string_view codes) {
  return (Contains(codes, "DZA") || Contains(codes, "ZMO") ? TDetect::ZedZip : 0) |
         (Contains(codes, "ZAP") ? TDetect::ZedZap : 0) | (Contains(codes, "JAN") ? TDetect::Janus : 0);
}

void ShowAnnouncedTraffic(const TEmsiBody &body, TMailerStatus &panel) {
  const size_t traffic = body.FindExtra("MTX#");
  if (traffic == 0) return;
  const auto number = [&](size_t subfield) { return LeadingNumber(body.Subfield(traffic, subfield)); };
  panel.InboundMail = Saturate<int16_t>(number(TrafficMail));
  panel.InboundMailBytes = Saturate<uint32_t>(number(TrafficMailBytes));
  panel.InboundFiles = Saturate<int16_t>(number(TrafficFiles));
  panel.InboundFileBytes = Saturate<uint32_t>(number(TrafficFileBytes));
}

}  // namespace

// The caller's packet has to be parsed before ours is built: CheckPassword fills the Access from
// which the password to send and the traffic count are taken. Remote stays Mailer even when no ACK
// comes.
bool TDetect::EMSIReceiver() {
  if (!ReceiveEMSIPacket()) return false;
  Remote = Mailer;
  ParseEMSIPacket();

  const TDeadline limit = TimerSet(Seconds(60));
  while (!TimeUp(limit) && !AbortSession()) {
    SendEMSIPacket();
    // Not beyond the overall limit: 55 seconds in, the wait is 5 seconds and not 10.
    const TDeadline resend = std::min(TimerSet(Seconds(10)), limit);
    Sequence answer = AwaitSequence(resend);
    // Other sequences, such as a repeated DAT, are passed over under the same deadline, so they
    // neither trigger a resend nor lengthen the wait. NAK or silence leads back to SendEMSIPacket.
    while (answer != Sequence::None && answer != Sequence::Ack && answer != Sequence::Nak) {
      answer = AwaitSequence(resend);
    }
    if (answer == Sequence::Ack) {
      Receiver();
      return true;
    }
  }
  return false;
}

bool TDetect::EMSISender() {
  constexpr int64_t AnswerPatience = Seconds(5);
  SendEMSIPacket();
  const TDeadline limit = TimerSet(Seconds(30));
  TDeadline answerDue = TimerSet(AnswerPatience);
  bool nakSent = false;  // until then a request merely crossed our packet
  while (true) {
    const Sequence sequence = AwaitSequence(std::min(answerDue, limit));
    // A DAT that fails ends in the last branch, which leaves answerDue alone; ReceiveEMSIPacket
    // has sent a NAK if the packet was whole. An ACK takes that branch too, since only the other
    // side's packet completes the handshake.
    if (sequence == Sequence::Dat && ReceiveEMSIPacket()) break;
    if (TimeUp(limit) || AbortSession()) return false;

    // Nothing came before answerDue. After this NAK a REQ is no longer ignored but answered with
    // an inquiry and our packet.
    if (sequence == Sequence::None) {
      Send(EmsiNak);
      nakSent = true;
    } else if (sequence == Sequence::Nak || (sequence == Sequence::Req && nakSent)) {
      if (sequence == Sequence::Req) Send(EmsiInquiry);
      SendEMSIPacket();
    } else {
      continue;
    }
    answerDue = TimerSet(AnswerPatience);
  }
  Remote = Mailer;
  ParseEMSIPacket();
  Sender();
  return true;
}

// Leaves the body in `RxPacket`, and answers a whole packet with ACK or NAK.
bool TDetect::ReceiveEMSIPacket() {
  ShowPhase("Receiving EMSI Packet");
  const TEmsiFrame frame = ReadFrame(CrcDigits);
  // CheckEMSIPacket has consumed the name, which the CRC covers, so it is put back in front.
  const uint16_t crc = StringCrc16(std::string(DatName) + frame.Length + frame.Body);
  const bool sound = EqualsNoCase(frame.Crc, Format("%04X", crc));
  // Emptied on an error, so that no later step can parse a damaged or an older body.
  RxPacket = sound ? frame.Body : std::string();
  KeepLastPacket(frame.Length, RxPacket, frame.Crc);
  // A packet that broke off gets no reply here. A length that is no number counts as whole and
  // draws a NAK, because its empty CRC cannot match.
  if (!frame.Whole) return false;
  if (!sound) Log->Write(":  CRC Error (%08lX / %08lX)", crc, LeadingNumber(frame.Crc, 16));
  Send(sound ? EmsiAck : EmsiNak);
  return sound;
}

void TDetect::SendEMSIPacket() {
  ShowPhase("Sending EMSI Packet");
  const TTraffic traffic = CountTraffic(*Cfg, Access.Served);
  const std::string body =
      EmsiFields({"EMSI", AddressList(Cfg->Addresses), PasswordToSend(), "8N1,PUA",
                  Cfg->Janus ? "JAN,ZAP,ZMO,ARC,XMA" : "ZAP,ZMO,ARC,XMA", Format("%02X", SystemProductCode),
                  EmsiMailerName(), SystemVersion, "", "IDENT"}) +
      EmsiSubfields({Cfg->SystemName, Cfg->Location, Cfg->Sysop, Cfg->PhoneNumber, "9600", Cfg->Flags}) +
      Format("{TRX#}{[%08lX]}", uint32_t(Now())) +
      Format("{MTX#}{[%u][%lu][%u][%lu]}", traffic.Mail, traffic.MailBytes, traffic.Files, traffic.FileBytes);
  const std::string text = EmsiPacketText(DatName, body);
  // The CRC is taken over the text without the two asterisks, which SendFrame puts in front.
  SendFrame(text, Format("%04X", StringCrc16(text)));
}

void TDetect::ParseEMSIPacket() {
  const TEmsiBody body(RxPacket);
  // Has to come first, as it clears the addresses and puts back the dialled one. The password
  // comes after the addresses, because CheckPassword judges it against those collected so far.
  ForgetRemote();
  Capabilities = CapabilitiesOf(body.Field(CodesField));
  for (const std::string_view text : SplitWords(body.Field(AddressField), " ,")) AddRemoteAddress(ParseAddress(text));
  CheckPassword(body.Field(PasswordField));
  if (const size_t ident = body.FindExtra("IDENT")) {
    RemoteSystem = body.Subfield(ident, IdentSystem);
    RemoteSysop = body.Subfield(ident, IdentSysop);
    RemoteLocation = body.Subfield(ident, IdentCity);
    RemoteProgram = Format(body.Field(SerialField).empty() ? "%s %s" : "%s %s/%s", body.Field(NameField),
                           body.Field(VersionField), body.Field(SerialField));
  }

  // ShowRemote uses the panel without a check of its own, so its call has to stay inside this
  // test.
  if (MailerStatus != nullptr) {
    const std::vector<std::string> akas = AkaLines(Address, MailerStatus->Akas.MaxLength);
    MailerStatus->Akas = akas.empty() ? "" : akas.front();
    MailerStatus->SystemName = RemoteSystem;
    MailerStatus->Location = RemoteLocation;
    ShowAnnouncedTraffic(body, *MailerStatus);
    ShowRemote();
  }

  LogAddresses();
  Log->Write("*Remote Uses %s", RemoteProgram);
  Log->Write(":SysOp: %s", RemoteSysop);
  if (const size_t transaction = body.FindExtra("TRX#")) {
    Log->Write(":Tranx: %08lX / %s", uint32_t(Now()), body.Subfield(transaction, 0));
  } else {
    Log->Write(":No transaction number presented");
  }
  if (!Access.Password.empty()) Log->Write("*Password-protected session");
  LogOffer();
}

void TDetect::LogAddresses() const {
  Log->Write(Address.Empty() ? "*%s" : "*%s (%s)", RemoteSystem, Address.String);
  // Only the first line carries the heading. With a single address AkaLines gives nothing, and no
  // such line is written.
  const char *format = "*Aka(s): %s";
  for (const std::string &line : AkaLines(Address, AkaLineLength)) {
    Log->Write(format, line);
    format = "*        %s";
  }
}
