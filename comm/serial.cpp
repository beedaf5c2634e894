/*
 * Opens a serial device, puts it into raw mode and adds the modem's lines to the stream channel.
 * Initialize saves the settings it finds and the destructor restores them. Connected combines the
 * stream's own state with carrier detect, whose "up" reading is reused briefly; Fetch cancels that
 * reading when input arrives.
 */
#include "comm/serial.h"

#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <tuple>

#include "comm/modem_lines.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"

namespace {

// In hundredths of a second, so the line is read at most about fifty times a second while the
// carrier is up.
constexpr int64_t CarrierReadingLife = 2;

struct TRate {
  uint32_t Speed;
  speed_t Code;
};
constexpr TRate Rates[] = {{300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},    {9600, B9600},
                           {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// Never B0, which would hang up.
speed_t RateFor(uint32_t speed, speed_t present) {
  const TRate *rate = std::ranges::find(Rates, speed, &TRate::Speed);
  if (rate != std::end(Rates)) return rate->Code;
  return present != B0 ? present : B19200;
}

// Any size other than 5, 6 or 7 means 8 bits, and any parity other than 'E' or 'O' means none.
tcflag_t Framing(uint16_t dataBits, char parity) {
  const tcflag_t size = dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
  return size | (parity == 'E' ? PARENB : parity == 'O' ? PARENB | PARODD : 0);
}

bool Apply(int handle, termios settings, speed_t rate, tcflag_t framing) {
  cfsetspeed(&settings, rate);
  // The size is a bit field, so the old value must be cleared: CS7 merged into CS8 would still be
  // CS8.
  settings.c_cflag &= ~(CSIZE | PARENB | PARODD);
  settings.c_cflag |= framing | CRTSCTS | HUPCL | CREAD;
  return tcsetattr(handle, TCSANOW, &settings) == 0;
}

termios MakeRaw(termios settings) {
  settings.c_iflag = settings.c_oflag = settings.c_lflag = 0;
  // This also drops the rate kept in the control flags, which is why Initialize takes the present
  // rate from the settings it found.
  settings.c_cflag = CRTSCTS;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

std::string Describe(const char *title, const termios &settings) {
  return Format("%s\n  c_iflag=%04o\n  c_oflag=%04o\n  c_cflag=%04o\n  c_lflag=%04o\n", title, settings.c_iflag,
                settings.c_oflag, settings.c_cflag, settings.c_lflag);
}

}  // namespace

// Members are destroyed in reverse order, so Lines goes before the Device whose handle it may
// borrow.
struct TSerial::TPort {
  TDescriptor Device;
  termios Saved;
  std::unique_ptr<TModemLines> Lines;
  // Only "up" is remembered: a session starts the moment CONNECT arrives and must find the carrier there.
  TDeadline CarrierKnownUp = 0;
};

// Defined here because the unique_ptr needs the complete TPort.
TSerial::TSerial() = default;

TSerial::~TSerial() {
  if (!Port) return;
  // A pseudo-terminal would keep unread result lines for the next opening, and closing waits for unsent output.
  tcflush(Handle, Stalled ? TCIOFLUSH : TCIFLUSH);
  // The device is still open here; it closes when Port is destroyed after this body.
  tcsetattr(Handle, TCSANOW, &Port->Saved);
}

bool TSerial::Initialize() {
  if (Port) return true;
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the controlling terminal.
  TDescriptor device(open(Device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  termios found{};
  if (!device.IsOpen() || tcgetattr(device.Get(), &found) != 0) return false;
  Handle = device.Get();
  // Lines is opened through Handle because the descriptor has already been moved by then.
  Port = std::make_unique<TPort>(TPort{std::move(device), found, TModemLines::Open(Handle, Device)});

  const termios raw = MakeRaw(found);
  Apply(Handle, raw, RateFor(Speed, cfgetospeed(&found)), Framing(DataBits, Parity));
  // The file is only a diagnostic aid, so failing to write it does not fail the opening.
  std::ignore = ReplaceFile("serial.dbg", Describe("Before", found) + Describe("After", raw));
  return true;
}

bool TSerial::SetParameters(uint32_t speed, uint16_t dataBits, char parity, uint16_t /*stopBits*/) {
  // Starting from the present settings leaves all but rate, framing and the flags that Apply sets
  // as they are.
  termios settings{};
  return tcgetattr(Handle, &settings) == 0 &&
         Apply(Handle, settings, RateFor(speed, cfgetospeed(&settings)), Framing(dataBits, parity));
}

void TSerial::SetDTR(bool on) {
  if (Port) Port->Lines->SetDTR(on);
}

void TSerial::SetRTS(bool on) {
  if (Port) Port->Lines->SetRTS(on);
}

bool TSerial::Connected() {
  // Port is used below without a test, so this must be false until Initialize has succeeded.
  if (!TStreamCom::Connected()) return false;
  if (!TimeUp(Port->CarrierKnownUp)) return true;
  if (!Port->Lines->Carrier()) return false;
  Port->CarrierKnownUp = TimerSet(CarrierReadingLife);
  return true;
}

// New input may be the modem's "NO CARRIER", which must not pass for something that the caller typed.
void TSerial::Fetch() {
  TStreamCom::Fetch();
  if (RxBytes != 0) Port->CarrierKnownUp = 0;
}
