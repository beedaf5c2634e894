// The byte channel that modem driver, protocols, sessions and Internet clients talk through.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "vesk_api/support/clock.h"

// Holds the received bytes and the send queue; a derived class supplies the device. Whoever creates a channel owns it.
//
// Sending returns when the device has taken the bytes, and takes input meanwhile, so two ends may send at once. It
// gives up and discards when the carrier goes, when the program is asked to shut down, or when the peer takes
// nothing for a minute; `Carrier` then tells. A channel that had no carrier to begin with, such as a modem taking
// commands, is sent to as long as it takes its bytes.
// Input that is held stays readable after the carrier has gone.
class TCom {
 public:
  static constexpr size_t TxQueueSize = 512;

  bool Abort = false;  // set by the owner: give up queuing and waiting
  size_t RxBytes = 0;  // received and not yet read; only the channel changes it
  size_t TxBytes = 0;  // queued and not yet sent; only the channel changes it

  TCom() = default;
  TCom(const TCom &) = delete;
  TCom &operator=(const TCom &) = delete;
  virtual ~TCom() = default;

  // Whether the connection stands; never once the program was asked to shut down. Cheap, and so up to 20 ms late.
  bool Carrier();

  // Whether input is held, after one try to fetch some if there was none. Never waits.
  virtual bool BytesReady();
  // Sleep until input is held (true), or else the time is up, the carrier is gone or `Abort` is set (false). Input
  // comes first, so a loop that must end however much the peer sends tests its deadline itself.
  [[nodiscard]] bool WaitInput(int64_t hundredths) {
    return (RxBytes != 0 && !Abort) || WaitInputUntil(TimerSet(hundredths));
  }
  [[nodiscard]] bool WaitInputUntil(TDeadline deadline) { return WaitAnyUntil({this}, deadline); }
  // The same for several channels: true when any holds input, false at once when any has lost its carrier.
  [[nodiscard]] static bool WaitAnyUntil(std::initializer_list<TCom *> channels, TDeadline deadline);
  // For a modem in command mode, which talks without carrier: only input or a shutdown ends the wait early.
  [[nodiscard]] bool WaitOfflineUntil(TDeadline deadline);
  // What to `poll` for input in a wait of one's own, when none is held; -1 if there is nothing to poll.
  virtual int Descriptor() const { return -1; }

  // The next byte, or 0 when there is none. Without input only the TCP and console channels wait.
  virtual uint8_t ReadByte();
  // Takes up to `size` bytes and returns their count. Without input only the TCP channel waits.
  virtual size_t ReadBytes(void *bytes, size_t size);
  // The input that is held, left unread; fetches nothing. Valid until the next call that fetches, waits or sends.
  std::string_view PeekBytes() const { return {RxBuffer.data() + ReadIndex, RxBytes}; }
  // Consumes `count` of the bytes that `PeekBytes` showed.
  void SkipBytes(size_t count);
  // Discards the input that is held, but not what still waits in the device.
  void ClearInbound() { SkipBytes(RxBytes); }

  // Queue output. A full queue goes out by itself; a long block goes out in one piece, but for its tail.
  virtual void BufferByte(uint8_t byte);
  virtual void BufferBytes(const void *bytes, size_t size);
  void BufferBytes(std::string_view text) { BufferBytes(text.data(), text.size()); }
  // Sends the queue, which is empty afterwards whatever happened.
  virtual void UnbufferBytes();
  virtual void ClearOutbound() { TxBytes = 0; }
  // Bytes that the device has taken and not yet put on the line; nothing when it does not tell.
  [[nodiscard]] virtual std::optional<size_t> OutputWaiting() const { return std::nullopt; }

  // Send at once, ahead of whatever is still queued.
  void SendByte(uint8_t byte) { SendBytes(&byte, 1); }
  void SendBytes(const void *bytes, size_t size) { Transmit({static_cast<const char *>(bytes), size}); }
  void SendBytes(std::string_view text) { SendBytes(text.data(), text.size()); }

  // The status row of a local session; other channels have none.
  virtual void SetName(std::string_view) {}
  virtual void SetCity(std::string_view) {}
  virtual void SetLevel(std::string_view) {}
  virtual void SetTimeLeft(uint32_t /*seconds*/) {}
  virtual void SetTime(time_t) {}

 protected:
  // No descriptor tells of a lost carrier, so a wait sleeps only this long before it looks again.
  static TDeadline NextCarrierCheck(TDeadline deadline);

  virtual bool Connected() = 0;
  // Passes what has arrived to `Hold`, without waiting.
  virtual void Fetch() = 0;
  virtual void Transmit(std::string_view bytes) = 0;
  // Sleeps until there may be something to fetch. May end early.
  virtual void Sleep(TDeadline deadline) { PollUntil(Descriptor(), POLLIN, deadline); }

  // Appends to the input that is held.
  void Hold(std::string_view bytes);

 private:
  static void SleepOnAll(std::initializer_list<TCom *> channels, TDeadline deadline);

  std::string RxBuffer;  // its last RxBytes bytes, from ReadIndex on, are unread
  size_t ReadIndex = 0;
  std::array<char, TxQueueSize> TxBuffer{};
};
