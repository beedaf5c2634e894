#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "comm/tcpip.h"
#include "tests/support/process.h"

// A running software modem on a free port, ready when the constructor returns and gone with the object.
class TTestModem {
 public:
  std::string Device;  // absolute, and short enough for the modem port setting
  uint16_t Port = 0;
  std::unique_ptr<TProcess> Process;

  TTestModem();
  ~TTestModem();

  // Rings the modem, trying again while it is busy. The channel has no carrier if it stays so.
  std::unique_ptr<TTcpip> Call() const;

 private:
  std::string Directory = "/tmp/modemXXXXXX";
};
