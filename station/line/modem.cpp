#include "station/line/modem.h"

#include <algorithm>

#include "plyx/colors.h"
#include "station/console/screen.h"
#include "station/line/dial_prefix.h"
#include "vesk_api/log.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t ShownWidth = 28;
constexpr size_t LongestLine = 63;
constexpr size_t LongestNumber = 63;
constexpr int64_t ShortPause = 10;
constexpr int64_t LongPause = 50;
constexpr uint32_t PlainConnectSpeed = 300;
constexpr std::string_view ConnectWord = "CONNECT";

// Stands for the number in a dial command, so that the number is never searched for codes. No setting can hold it.
constexpr char NumberPlace = '\0';

struct TResultLine {
  std::string_view Text;
  ModemResult Result;
};

// "Connect 14400/Arq/V32"
std::string Capitalised(std::string_view line) {
  std::string text = ToLower(line);
  for (size_t i = 0; i < text.size(); i++) {
    if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '/') text[i] = AsciiUpper(text[i]);
  }
  return text;
}

// The speed becomes a divisor, and on a direct line the other end can write what it likes.
uint32_t ConnectSpeed(std::string_view line) {
  const auto speed = Saturate<uint32_t>(LeadingNumber(line.substr(ConnectWord.size())));
  return speed != 0 ? speed : PlainConnectSpeed;
}

bool IsPublished(std::string_view number) { return !Trim(number).empty() && !ContainsNoCase(number, "Unpublished"); }

// These would end the dial command, and the rest would be a command of its own.
bool BreaksCommand(std::string_view number) { return HasControls(number) || number.find_first_of("|;") != number.npos; }

}  // namespace

TModem::TModem() : Window(ModemArea, plyx::Cyan, ShownWidth) { Window.StartAtBottom(); }

TModem::~TModem() {
  Port->SetDTR(false);
  Port->SetRTS(false);
}

template <typename... Values>
void TModem::Note(std::string_view format, const Values &...values) {
  if (Log) Log->Write(format, values...);
}

bool TModem::Initialize() {
  Collected.clear();
  Port = std::make_unique<TSerial>();
  Port->Device = Device;
  Port->Speed = Speed;
  if (!Port->Initialize()) return false;
  if (!Port->Carrier()) {
    Port->SetDTR(false);
    Port->SetRTS(true);
  }
  return true;
}

void TModem::Send(std::string_view text, std::string_view number) {
  if (!Emulation) SendCode('^');
  for (const char code : text) code == NumberPlace ? Port->SendBytes(number) : SendCode(code);
  SendCode('|');
}

void TModem::SendCode(char code) {
  switch (code) {
    case '^': Port->SetDTR(true); break;
    case 'v': Port->SetDTR(false); break;
    case '|': Port->SendByte('\r'); break;
    case '`': break;
    case '~': return Pause(LongPause);
    default: return Port->SendByte(code);
  }
  Pause(ShortPause);
}

// Only what has arrived by now is read, so a device that never stops talking cannot hold up the station.
ModemResult TModem::GetResponse() {
  ModemResult result = ModemResult::Nothing;
  for (size_t left = Port->BytesReady() ? Port->RxBytes : 0; left > 0 && result == ModemResult::Nothing; left--) {
    const char byte = static_cast<char>(Port->ReadByte());
    if (Emulation) Port->SendByte(byte);
    if (Collect(byte)) result = TakeLine();
  }
  if (result == ModemResult::Connect && !LockSpeed) Port->SetParameters(Speed, 8, 'N', 1);
  return result;
}

// True when the byte ends a line that is not empty.
bool TModem::Collect(char byte) {
  if (byte == '\r' || Collected.size() == LongestLine) return !Collected.empty();
  if (static_cast<signed char>(byte) >= ' ') Collected += byte;
  return false;
}

ModemResult TModem::TakeLine() {
  Line = std::exchange(Collected, {});
  const ModemResult result = Emulation && PlayModem() ? ModemResult::Connect : Classify();
  if (result == ModemResult::Connect) Speed = ConnectSpeed(Line);
  Window.NewLine(Line);
  if (result >= ModemResult::Ring) Note("+%s", Capitalised(Line));
  return result;
}

ModemResult TModem::Classify() {
  using enum ModemResult;
  const TResultLine results[] = {{"OK", Ok},
                                 {"ERROR", Error},
                                 {RingString, Ring},
                                 {"FAX", Fax},
                                 {"+FCON", Fax},
                                 {"+FCO", Fax},
                                 {"BUSY", NoCarrier},
                                 {"NO CARRIER", NoCarrier},
                                 {"NO ANSWER", NoCarrier}};
  for (const TResultLine &known : results) {
    if (EqualsNoCase(Line, known.Text)) return known.Result;
  }
  return StartsWithNoCase(Line, ConnectWord) ? Connect : Nothing;
}

// Answers the other end's command. True when that has made a connection; `Line` is then the text that said so.
bool TModem::PlayModem() {
  if (!StartsWithNoCase(Line, "ATD") && !EqualsNoCase(Line, "ATA")) {
    if (StartsWithNoCase(Line, "AT")) Port->SendBytes("\r\nOK\r\n");
    return false;
  }
  Window.NewLine(Line);
  Pause(ShortPause);
  Line = Format("CONNECT %lu", Port->Speed);
  Port->SendBytes("\r\n" + Line + "\r\n");
  Port->SetDTR(true);
  return true;
}

bool TModem::Poll(std::string_view target, UnknownAddress unknown) {
  std::string number(target), command = DialFormat;
  if (IsAddress(target)) {
    TNodes node(NodelistPath);
    if (node.Read(target, true)) {
      Note("*Processing %s - %s", node.Address, node.SystemName);
      number = node.Phone.Str();
      if (!node.DialCommand.empty()) command = node.DialCommand.Str();
    } else if (unknown == UnknownAddress::Refuse) {
      number.clear();
    }
  }
  if (!IsPublished(number) || BreaksCommand(number)) {
    Note(IsPublished(number) ? "!Invalid phone number for %s" : "!No phone number for %s", target);
    return false;
  }

  if (number.starts_with('+')) number.erase(0, 1);
  number = TranslatePrefix(number, JoinPath(NodelistPath, "cost.cfg")).substr(0, LongestNumber);
  Note(":Dialing %s", number);
  Send(Emulation ? "RING" : FormatSetting(command, {std::string_view(&NumberPlace, 1)}), number);
  return true;
}
