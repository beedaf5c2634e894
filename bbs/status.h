// The displays that sessions and transfers fill and the station's console draws. These base classes show nothing.
// Whoever creates one owns it, and every user accepts a null pointer in its place.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/support/format.h"

// The status lines of a session.
class TStatus {
 public:
  enum Line : uint16_t {
    CallerLine = 0,  // the session's phase, or the caller
    AccessLine = 1,  // the caller's level and time
  };

  virtual ~TStatus() = default;

  virtual void Clear() {}

  template <typename... Values>
  void SetLine(uint16_t line, std::string_view format, const Values &...values) {
    ShowLine(line, Format(format, values...));
  }

 protected:
  virtual void ShowLine(uint16_t /*line*/, std::string_view /*text*/) {}
};

// The file being received or sent.
class TProgress {
 public:
  enum Direction : uint16_t { Idle = 0, Receiving = 1, Sending = 2 };

  Direction Type = Idle;
  uint16_t RxBlockSize = 0;  // of the last block
  uint16_t TxBlockSize = 0;
  TFixedText<128> RxFileName;
  TFixedText<128> TxFileName;
  uint32_t RxSize = 0;
  uint32_t RxPosition = 0;
  uint32_t TxSize = 0;
  uint32_t TxPosition = 0;

  virtual ~TProgress() = default;

  virtual void Begin() {}  // `Type`, the name and the size are set
  virtual void End() {}
  virtual void Update() {}  // after each block, which may be thousands of times a second
};

// The remote system of a mail session.
class TMailerStatus {
 public:
  static constexpr int16_t Unknown = -1;

  TFixedText<64> SystemName;
  TFixedText<64> SysopName;
  TFixedText<64> Location;
  TFixedText<48> Address;
  TFixedText<128> Akas;  // each followed by a blank
  TFixedText<48> MailerName;
  int16_t InboundMail = Unknown;  // what the remote holds for us
  int16_t InboundFiles = Unknown;
  int16_t OutboundMail = 0;  // and we for it
  int16_t OutboundFiles = 0;
  uint32_t InboundMailBytes = 0;
  uint32_t InboundFileBytes = 0;
  uint32_t OutboundMailBytes = 0;
  uint32_t OutboundFileBytes = 0;
  uint32_t Speed = 57600;

  virtual ~TMailerStatus() = default;

  virtual void Update() {}  // the fields have changed
};
