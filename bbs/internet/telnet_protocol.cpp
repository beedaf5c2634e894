/*
 * Splits the mixed stream from the server into text for the caller and commands to answer, and
 * turns the caller's keys into bytes for the server. FromServer feeds Take one byte at a time, and
 * the result becomes the next State, so a command cut between two calls resumes where it stopped.
 * Answers and keys share ForServer in the order in which they arise.
 */
#include "bbs/internet/telnet_protocol.h"

namespace {

enum TelnetCommand : uint8_t { Se = 240, Sb = 250, Will, Wont, Do, Dont, Iac };
enum TelnetOption : uint8_t { Binary = 0, Echo = 1, SuppressGoAhead = 3, TerminalType = 24 };
enum TerminalTypeVerb : uint8_t { TypeIs = 0, TypeSend = 1 };

// Enough to recognise the one request that is answered, 24 then 1. Whatever follows is dropped, so
// a long subnegotiation takes no more room.
constexpr size_t ParametersKept = 2;

}  // namespace

// The two count as on from here, so the server's agreement is no change and is not answered.
TTelnetProtocol::TTelnetProtocol() {
  Send({Iac, Do, Echo, Iac, Do, Binary});
  Offered.set(Echo).set(Binary);
}

void TTelnetProtocol::FromServer(std::string_view bytes) {
  for (const char byte : bytes) State = Take(static_cast<uint8_t>(byte));
}

void TTelnetProtocol::FromCaller(uint8_t key) {
  Send({key});
  if (key == Iac) Send({Iac});
  // A return goes out as CR LF unless the server's last word on binary was DO.
  if (key == '\r' && !Requested[Binary]) Send({'\n'});
}

TTelnetProtocol::States TTelnetProtocol::Take(uint8_t byte) {
  switch (State) {
    case States::Data: return byte == Iac ? States::Command : TakeData(byte);
    case States::Command: return TakeCommand(byte);
    case States::Option:
      Verb == Will || Verb == Wont ? AnswerOffer(byte, Verb == Will) : AnswerRequest(byte, Verb == Do);
      break;
    case States::Subnegotiation: return byte == Iac ? States::SubnegotiationCommand : TakeParameter(byte);
    case States::SubnegotiationCommand:
      if (byte != Se) return TakeParameter(byte);
      AnswerSubnegotiation();
      break;
  }
  return States::Data;
}

TTelnetProtocol::States TTelnetProtocol::TakeData(uint8_t byte) {
  ForCaller += static_cast<char>(byte);
  if (byte == '\n') ForCaller += '\r';
  return States::Data;
}

TTelnetProtocol::States TTelnetProtocol::TakeCommand(uint8_t byte) {
  if (byte == Iac) return TakeData(byte);
  Verb = byte;
  Parameters.clear();
  if (byte == Sb) return States::Subnegotiation;
  // Here 251 to 254 wait for an option byte, as 255 was handled above; a lower command such as 241
  // is already complete.
  return byte >= Will ? States::Option : States::Data;
}

TTelnetProtocol::States TTelnetProtocol::TakeParameter(uint8_t byte) {
  if (Parameters.size() < ParametersKept) Parameters += static_cast<char>(byte);
  return States::Subnegotiation;
}

void TTelnetProtocol::AnswerOffer(uint8_t option, bool offered) {
  // WILL Echo right after the constructor finds its bit set and gets no reply, whereas a first
  // WILL 3 is refused with DONT 3. WONT is only recorded.
  if (Offered[option] == offered) return;
  Offered[option] = offered;
  if (offered) Send({Iac, option == Binary || option == Echo ? Do : Dont, option});
}

void TTelnetProtocol::AnswerRequest(uint8_t option, bool requested) {
  if (Requested[option] == requested) return;
  Requested[option] = requested;
  if (option == TerminalType) {
    Send({Iac, requested ? Will : Wont, option});
  } else if (requested && option != Binary && option != Echo && option != SuppressGoAhead) {
    Send({Iac, Wont, option});
  }
}

void TTelnetProtocol::AnswerSubnegotiation() {
  if (Parameters != std::string{TerminalType, TypeSend}) return;
  Send({Iac, Sb, TerminalType, TypeIs});
  ForServer += "VT100";
  Send({Iac, Se});
}
