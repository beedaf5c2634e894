// Our side of the Telnet protocol (RFC 854), apart from any connection. Data and commands share the stream:
//
//   IAC IAC                        the data byte 255
//   IAC WILL|WONT|DO|DONT option   an offer or a request
//   IAC SB option ... IAC SE       a subnegotiation
//   IAC other                      a command, which is ignored
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// What is due to either end piles up in the two texts; the owner sends and clears them.
class TTelnetProtocol {
 public:
  std::string ForServer;
  std::string ForCaller;

  // Begins by asking the server for its echo and for binary output.
  TTelnetProtocol();

  // The stream may be cut anywhere.
  void FromServer(std::string_view bytes);
  void FromCaller(uint8_t key);

 private:
  enum class States { Data, Command, Option, Subnegotiation, SubnegotiationCommand };

  States Take(uint8_t byte);
  States TakeData(uint8_t byte);
  States TakeCommand(uint8_t byte);
  States TakeParameter(uint8_t byte);
  void AnswerOffer(uint8_t option, bool offered);
  void AnswerRequest(uint8_t option, bool requested);
  void AnswerSubnegotiation();
  void Send(std::initializer_list<uint8_t> bytes) { ForServer.append(bytes.begin(), bytes.end()); }

  States State = States::Data;
  uint8_t Verb = 0;
  std::string Parameters;  // the beginning of the subnegotiation
  // The server's last word on each option. Only a change is answered, so no exchange can go on for ever.
  std::bitset<256> Offered;
  std::bitset<256> Requested;
};
