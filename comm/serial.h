// The channel over a serial device with a modem on it: raw, with hardware flow control.
#pragma once

#include <memory>
#include <string>

#include "comm/stream.h"

// `Handle` is inherited by the programs that the station starts. Sending needs no carrier, so modem commands get
// through. Until it is opened the channel has no input and no carrier and discards its output; `Lost` tells that the
// device has hung up or gone and must be opened by a new channel.
class TSerial : public TStreamCom {
 public:
  // What `Initialize` opens and applies.
  std::string Device = "/dev/modem";
  uint32_t Speed = 19200;
  uint16_t DataBits = 8;
  uint16_t StopBits = 1;
  char Parity = 'N';  // or 'E', 'O'

  TSerial();
  // Gives the device its former settings back.
  ~TSerial() override;

  // Opens the device, once, and notes its settings in serial.dbg. False if it cannot be opened or is no terminal.
  [[nodiscard]] bool Initialize();
  // A speed other than the standard ones from 300 to 115200 keeps the present rate. There is always one stop bit.
  bool SetParameters(uint32_t speed, uint16_t dataBits, char parity, uint16_t stopBits);
  void SetDTR(bool on);
  void SetRTS(bool on);

 protected:
  bool Connected() override;
  void Fetch() override;

 private:
  struct TPort;  // keeps the macros of <termios.h> from the users of this header
  std::unique_ptr<TPort> Port;
};
