// DTR, RTS and carrier detect of an open serial device.
#pragma once

#include <memory>
#include <string_view>

class TModemLines {
 public:
  // The device's own lines, or on a pseudo-terminal, which has none:
  //  - those of the software modem, if its side channel is found beside `device`;
  //  - else a carrier that is up until the other end closes, and a DTR and RTS that do nothing.
  // `handle` is only borrowed.
  static std::unique_ptr<TModemLines> Open(int handle, std::string_view device);

  virtual ~TModemLines() = default;
  virtual bool Carrier() = 0;
  virtual void SetDTR(bool) {}
  virtual void SetRTS(bool) {}
};
