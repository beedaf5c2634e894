// The channel to the terminal on standard input, which takes the output too.
#pragma once

#include <termios.h>

#include <optional>

#include "comm/stream.h"

// Output is never queued, and the carrier never drops.
class TStdio : public TStreamCom {
 public:
  // Leaves standard input open, and as `Initialize` found it.
  ~TStdio() override;

  // Keys then arrive one by one, untranslated and unechoed. Always true.
  bool Initialize();

  // Gives only what `BytesReady` or a wait has fetched.
  uint8_t ReadByte() override { return RxBytes != 0 ? TCom::ReadByte() : 0; }
  using TCom::BufferBytes;
  void BufferByte(uint8_t byte) override { SendByte(byte); }
  void BufferBytes(const void *bytes, size_t size) override { SendBytes(bytes, size); }

 protected:
  bool Connected() override { return true; }

 private:
  int SavedFlags = 0;
  std::optional<termios> SavedSettings;
};
