// TDetect: the IEMSI login, in which a terminal program gives its user's name, password and wishes.
#include "bbs/mailer/detect.h"
#include "bbs/mailer/emsi_packet.h"
#include "common/version.h"
#include "vesk_api/config.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

enum IciField : size_t {
  NameField = 0,
  AliasField = 1,
  LocationField = 2,
  PasswordField = 5,
  TerminalField = 7,
  CapabilitiesField = 9,
  RequestsField = 10,
};

constexpr size_t CrcDigits = 8;

constexpr struct {
  IciField Field;
  std::string_view Word;
  bool TDetect::*Flag;
} Options[] = {
    {TerminalField, "AVT0", &TDetect::Avatar},     {TerminalField, "AVT0", &TDetect::Ansi},
    {TerminalField, "ANSI", &TDetect::Ansi},       {TerminalField, "VT52", &TDetect::Ansi},
    {TerminalField, "VT100", &TDetect::Ansi},      {CapabilitiesField, "ASCII8", &TDetect::IbmCharacters},
    {RequestsField, "MORE", &TDetect::MorePrompt}, {RequestsField, "HOT", &TDetect::HotKeys},
    {RequestsField, "CLR", &TDetect::ScreenClear}, {RequestsField, "FSED", &TDetect::FullScreenEditor},
    {RequestsField, "MAIL", &TDetect::MailCheck},  {RequestsField, "FILE", &TDetect::FileCheck},
};

std::string CrcText(std::string_view text) { return Format("%08lX", StringCrc32(text)); }

}  // namespace

void TDetect::IEMSIReceiver() {
  ShowPhase("Receiving IEMSI packet");
  if (!ReceiveIEMSIPacket()) return;
  ShowPhase("Sending IEMSI packet");
  SendIEMSIPacket();
  ParseIEMSIPacket();
}

bool TDetect::ReceiveIEMSIPacket() {
  const TEmsiFrame frame = ReadFrame(CrcDigits);
  if (!frame.Whole) return false;
  if (!EqualsNoCase(frame.Crc, CrcText("EMSI_ICI" + frame.Length + frame.Body))) {
    Send(EmsiNak);
    return false;
  }
  RxPacket = frame.Body;
  return true;
}

void TDetect::SendIEMSIPacket() {
  const std::string program = Format("%s,%s,", EmsiMailerName(), SystemVersion);  // and no serial number
  const std::string time = Format("%08lX", uint32_t(Now()));
  const std::string text = EmsiPacketText(
      "EMSI_ISI", EmsiFields({program, Cfg->SystemName, Cfg->Location, Cfg->Sysop, time, "", "", "", ""}));
  SendFrame(text, CrcText(text));
}

void TDetect::ParseIEMSIPacket() {
  const TEmsiBody body(RxPacket);
  IEMSI = true;
  IEMSIName = body.Field(NameField);
  IEMSIAlias = body.Field(AliasField);
  IEMSILocation = body.Field(LocationField);
  IEMSIPassword = body.Field(PasswordField);
  for (const auto &option : Options) {
    if (ContainsNoCase(body.Field(option.Field), option.Word)) this->*option.Flag = true;
  }
}
