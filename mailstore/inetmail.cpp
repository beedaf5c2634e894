#include "mailstore/inetmail.h"

#include <algorithm>

#include "mailstore/address_line.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint16_t SmtpPort = 25;
constexpr uint16_t Pop3Port = 110;

enum SmtpReply : uint16_t { Ready = 220, Done = 250, WillForward = 251, SendData = 354 };

// What stands for an end of the message: its name when that holds an at sign, else its address.
std::string_view EndText(std::string_view name, std::string_view address) {
  return Contains(name, '@') ? name : address;
}

std::string EnvelopeAddress(std::string_view line) {
  return SplitAddressLine(line).Address.value_or(std::string(Trim(line)));
}

// Every address of the list. An entry without an at sign is taken for a part of a name that holds a comma without
// quotes, as in "Doe, Jane <jane@example.org>".
std::vector<std::string> EnvelopeAddresses(std::string_view list) {
  std::vector<std::string> addresses;
  for (const std::string_view entry : SplitAddressList(list)) {
    if (Contains(entry, '@')) addresses.push_back(EnvelopeAddress(entry));
  }
  return addresses;
}

std::string AddressLine(std::string_view name, std::string_view address) {
  return Contains(name, '@') ? std::string(name) : NameAndAddress(name, address);
}

// A message that not every recipient can have is sent to none, so that sending it again later gives nobody a copy
// twice.
bool Deliver(TServerLink &smtp, std::string_view from, const std::vector<std::string> &to, const TWireLines &message) {
  if (smtp.Ask(Format("MAIL FROM:<%s>", from)) != Done) return false;
  for (const std::string &recipient : to) {
    const uint16_t reply = smtp.Ask(Format("RCPT TO:<%s>", recipient));
    if (reply != Done && reply != WillForward) return false;
  }
  return smtp.Ask("DATA") == SendData && smtp.SendMessage(message) == Done;
}

}  // namespace

INETMAIL::INETMAIL(std::string_view server, std::string_view user, std::string_view password) : INETMAIL() {
  Open(server, user, password);
}

bool INETMAIL::Open(std::string_view server, std::string_view user, std::string_view password) {
  Close();
  if (!Mailbox.Connect(server, Pop3Port) || !Mailbox.GetStatus() || !Mailbox.AskStatus(Format("USER %s", user)) ||
      !Mailbox.AskStatus(Format("PASS %s", password))) {
    Mailbox.Drop();
    return false;
  }
  if (Mailbox.AskStatus("STAT")) Count = Mailbox.NumberInReply(1);
  return IsOpen();
}

bool INETMAIL::Quit() {
  const bool confirmed = Mailbox.AskStatus("QUIT");
  Mailbox.Drop();
  Count = 0;
  return confirmed;
}

bool INETMAIL::Read(uint32_t number, TTextLines &lines, int width) {
  lines.Clear();
  New();
  const auto message = Mailbox.AskStatus(Format("RETR %lu", number)) ? Mailbox.ReceiveMessage() : std::nullopt;
  if (!message) return false;
  TakeInternetMessage(*message, *this, Text, width);
  if (&lines != &Text) {
    lines = Text;
    lines.RemoveIf(IsKludge);
    Text.RemoveIf(std::not_fn(IsKludge));
  }
  Current = Id = number;
  return true;
}

bool INETMAIL::Delete(uint32_t number) { return Mailbox.AskStatus(Format("DELE %lu", number)); }

bool INETMAIL::Next(uint32_t &number) {
  if (number >= Count) return false;
  number++;
  return true;
}

bool INETMAIL::Previous(uint32_t &number) {
  if (number <= Lowest()) return false;
  number--;
  return true;
}

bool INETMAIL::Add(const TTextLines &lines) {
  LastResponse.clear();
  Unreachable = false;
  const std::string from = Sender.empty() ? EnvelopeAddress(EndText(From, FromAddress)) : Sender;
  const std::vector<std::string> to = EnvelopeAddresses(EndText(To, ToAddress));
  if (!IsSafeAddress(from) || to.empty() || !std::ranges::all_of(to, IsSafeAddress) || HasControls(HostName)) {
    return false;
  }

  TServerLink smtp;
  const uint16_t greeting = smtp.Connect(Server, SmtpPort) ? smtp.GetResponse() : 0;
  Unreachable = greeting == 0;
  if (greeting == Ready) smtp.Ask("HELO " + HostName);
  const bool accepted = greeting == Ready && Deliver(smtp, from, to, Compose(lines));
  LastResponse = smtp.LastLine;
  if (greeting == Ready) smtp.Ask("QUIT");
  return accepted;
}

TWireLines INETMAIL::Compose(const TTextLines &lines) const {
  TOutgoingMessage message(lines, {"From", "To", "Subject", "X-Mailreader", "In-Reply-To", "Sender"});
  if (!Sender.empty()) message.Supply("From", Contains(From, '@') ? Sender : NameAndAddress(From, Sender));
  message.Supply("From", AddressLine(From, FromAddress));
  message.Supply("To", AddressLine(To, ToAddress));
  message.Supply("Subject", Subject);
  message.SupplyDate(Written);
  return message.Lines();
}
