// The driver of a Hayes-compatible modem. On a direct cable it plays the modem for the other end instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "comm/serial.h"
#include "station/console/pane.h"

class TLog;

enum class ModemResult { Nothing, Ok, Error, Ring, Connect, NoCarrier, Fax };

// What an address is worth when no node is known by it.
enum class UnknownAddress { DialAsTyped, Refuse };

// Whether what is to be dialled is a FidoNet address rather than a number.
inline bool IsAddress(std::string_view target) { return target.find_first_of(":/") != target.npos; }

class TModem {
 public:
  std::string Device;
  std::string NodelistPath = "./nodes";  // the nodes and cost.cfg
  std::string DialFormat = "ATDT%s";
  std::string RingString = "RING";
  bool LockSpeed = false;
  bool Emulation = false;
  uint32_t Speed = 0;  // of the port, and after CONNECT of the call
  std::string Line;    // the last result line
  TLog *Log = nullptr;
  std::unique_ptr<TSerial> Port = std::make_unique<TSerial>();  // never null; unopened it discards what is sent

  TModem();
  ~TModem();

  // Closes the port and opens it anew.
  [[nodiscard]] bool Initialize();
  // Whether the port is open and its device still there.
  bool Usable() const { return Port->Descriptor() != -1; }

  // '^' raises DTR and 'v' drops it, '~' waits half a second and '`' a tenth, '|' is a carriage return.
  void SendCommand(std::string_view text) { Send(text, {}); }
  // The first line that means something among those that have arrived. Never waits for input.
  ModemResult GetResponse();
  // Dials an address or a number. False, with the reason logged, when there is no number fit to dial.
  [[nodiscard]] bool Poll(std::string_view target, UnknownAddress unknown = UnknownAddress::DialAsTyped);

 private:
  void Send(std::string_view text, std::string_view number);
  void SendCode(char code);
  bool Collect(char byte);
  ModemResult TakeLine();
  ModemResult Classify();
  bool PlayModem();

  template <typename... Values>
  void Note(std::string_view format, const Values &...values);

  TPane Window;
  std::string Collected;
};
