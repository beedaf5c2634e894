// The channel of a local session: the sysop's console stands in for a caller's ANSI terminal.
#pragma once

#include "comm/ansi_display.h"
#include "comm/com.h"
#include "plyx/keyboard.h"

// Output goes into a window over rows 0-23, unqueued; row 24 shows the status. The cursor keys arrive as a terminal's
// sequences. The carrier goes with Alt-H, which is seen when input is polled or awaited, or with the keyboard itself.
// The kit must have been started.
class TScreen : public TCom {
 public:
  // Closes the windows and hides the cursor.
  ~TScreen() override;

  // Opens the windows and turns the carrier on.
  bool Initialize();

  // Takes every key that is waiting, even when input is held already.
  bool BytesReady() override;
  // Without input, waits for a key and gives its character untranslated.
  uint8_t ReadByte() override;
  int Descriptor() const override;

  using TCom::BufferBytes;
  void BufferByte(uint8_t byte) override;
  void BufferBytes(const void *bytes, size_t size) override;
  // Brings the terminal up to date.
  void UnbufferBytes() override;

  void SetName(std::string_view name) override;
  void SetCity(std::string_view city) override;
  void SetLevel(std::string_view level) override;
  void SetTimeLeft(uint32_t seconds) override;
  void SetTime(time_t moment) override;

 protected:
  bool Connected() override;
  void Fetch() override;
  void Transmit(std::string_view bytes) override;
  void Sleep(TDeadline deadline) override;

 private:
  int Window = 0;
  int StatusWindow = 0;
  bool CarrierOn = false;
  unsigned OutputCount = 0;
  TAnsiDisplay Display;
  plyx::TTypingScope Typing;  // the keys are the caller's
};
