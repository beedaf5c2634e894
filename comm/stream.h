// What the serial, TCP and standard-I/O channels share: bytes through one non-blocking descriptor.
#pragma once

#include <sys/types.h>

#include "comm/com.h"

class TStreamCom : public TCom {
 public:
  int Handle = -1;    // opened and closed by the derived class
  bool Lost = false;  // the other end closed or the device failed: only a new connection helps

  int Descriptor() const override { return Usable() ? Handle : -1; }
  // A terminal device drops what it holds unsent too, so that what replaces it goes out without waiting behind it.
  void ClearOutbound() override;
  // Told by a serial device. A socket would count what the peer has not acknowledged yet, and a pseudo-terminal
  // says 0 however much it holds, so neither tells.
  [[nodiscard]] std::optional<size_t> OutputWaiting() const override;

 protected:
  bool Stalled = false;  // the peer took nothing for a minute

  bool Usable() const { return Handle >= 0 && !Lost; }
  bool Connected() override { return Usable() && !Stalled; }
  void Fetch() override;
  void Transmit(std::string_view bytes) override;
  // One `write`, with its result and `errno`.
  virtual ssize_t Write(std::string_view bytes);

 private:
  enum class Arrival { Bytes, Nothing, End };

  Arrival Receive();
  void Fail();
};
