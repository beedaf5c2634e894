#pragma once

#include "softmodem/commands.h"
#include "softmodem/exchange.h"
#include "softmodem/serial_port.h"

// A Hayes-style modem between a serial port and the exchange, both borrowed.
class TSoftModem {
 public:
  TSoftModem(TSerialPort &port, TExchange &exchange) : Port(port), Exchange(exchange) {}

  // Sleeps until something happens or a moment has passed, and deals with it.
  void Step();

 private:
  enum class Line {
    Idle,
    OffHook,  // busy, without a call
    Ringing,  // this and the next four have a Call
    Dialing,  // the network connects
    Calling,  // the far end rings
    Online,
    Escaped,   // takes commands while the call stands
    Clearing,  // the peer has left; the carrier stays until the terminal has read its last bytes
  };

  TSerialPort &Port;
  TExchange &Exchange;
  TExchange::TCall Call;
  Line State = Line::Idle;
  bool Echo = true;
  std::string CommandLine;
  TEscapeDetector Escape;
  TDeadline Timer = 0;     // Ringing: the next ring. Dialing, Calling and Clearing: when to give up
  size_t Undelivered = 0;  // Clearing: as last seen
  bool CalledByModem = false;

  void Enter(Line state);
  void Report(std::string_view result);
  pollfd WatchCall() const;

  void ServeTerminal();
  void ServeCall(short events);
  void ServeSignal();
  void ServeCalling(short events);
  void ServeTimers();
  void DtrDropped();
  void PeerLeft();
  void ClearWhenDelivered();

  void Type(char key);
  void Execute(const std::vector<TAtCommand> &commands);
  void Dial(uint32_t number);
  void Connect();
  void Answer();
  void HangUp();
  void EndCall(std::string_view result);
};
