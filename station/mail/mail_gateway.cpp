#include "station/mail/mail_gateway.h"

#include <algorithm>

#include "station/mail/addressing.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int SendingWidth = 79;
// A server may claim any number of messages and hand over none.
constexpr int MostRefusals = 100;

// A first line "To: address" stands for a name too long for the base. False when it is too long here as well.
bool TakeRecipientFromText(TMailStore &message) {
  constexpr std::string_view Prefix = "to:";
  TTextLines &text = message.Text;
  const std::string *first = text.Find(std::not_fn(IsKludge));
  if (!first || !StartsWithNoCase(*first, Prefix) || !Contains(*first, '@')) return true;

  const std::string recipient(Trim(std::string_view(*first).substr(Prefix.size())));
  message.To = recipient;
  text.Remove();
  if (text.Value() && text.Value()->empty()) text.Remove();
  return message.To.View() == recipient;
}

// What may stand in the name's part of an address without quotes, besides the dots between words; in ASCII alone, as
// no server has to take more in an envelope.
bool IsAtomCharacter(char c) { return IsLetterOrDigit(c) || Contains("!#$%&'*+-/=?^_`{|}~", c); }

// Ann.Other@p5.f1.n100.z2.domain. Whatever else the name holds parts words, as a blank does, and each part becomes
// one dot.
std::string GatewayAddress(std::string_view name, const ADDR &from, std::string_view domain) {
  std::string user;
  for (const char c : name) {
    if (IsAtomCharacter(c)) {
      user += c;
    } else if (!user.empty() && !user.ends_with('.')) {
      user += '.';
    }
  }
  if (user.ends_with('.')) user.pop_back();
  if (user.empty()) user = "anonymous";
  const std::string point = from.Point != 0 ? Format("p%u.", from.Point) : "";
  return Format("%s@%sf%u.n%u.z%u.%s", user, point, from.Node, from.Net, from.Zone, domain);
}

void Wrap(TTextLines &text, int width) {
  TTextLines wrapped;
  for (std::string &line : text) AddWrapped(wrapped, std::move(line), width);
  text = std::move(wrapped);
}

// Users and nodes have the same settings.
bool SendsAsOwnAddress(const auto &party) { return party.UseEMailAddress && !party.EMailAddress.empty(); }
bool WantsMailFetched(const auto &party) { return party.ImportEMail && Contains(party.EMailAddress, '@'); }

}  // namespace

TMailGateway::TMailGateway(TMailRun &run) : Run(run), Cfg(*run.Cfg), Users(Cfg.UsersFile), Nodes(Cfg.Nodelist) {
  Smtp.Server = Cfg.MailServer.Str();
  Smtp.HostName = Cfg.HostName.Str();
}

void TMailGateway::Exchange() {
  Run.ClearStatus();
  Run.Note("+Processing Internet Mail");
  SendAll(SpecialBase::EMail);
  SendAll(SpecialBase::NetMail);
  FetchForUsers();
  FetchForNodes();
}

// A server that does not answer is waited for once in a run, not once for each message.
void TMailGateway::SendAll(SpecialBase which) {
  const auto base = OpenMailStore(which, Cfg);
  if (!base) return;
  const bool netmail = which == SpecialBase::NetMail;
  Run.ShowStatus(TMailRun::StepLine, netmail ? "Sending NetMail to %s" : "Sending e-mail to %s", Cfg.MailServer);
  for (uint32_t number = 0; !Smtp.Unreachable && base->Next(number);) {
    if (!base->ReadHeader(number)) continue;
    const bool wanted = !base->Sent && Contains(base->To, '@') && (!netmail || IsOurAddress(base->ToAddress, Cfg));
    Run.ShowWalk(*base, number, wanted);
    // The recipient's line is taken before the text is wrapped, so that a long address stays whole.
    if (wanted && base->Read(number, Unwrapped)) Send(*base, number, which);
  }
  Run.ClearStatus();
}

void TMailGateway::Send(TMailStore &base, uint32_t number, SpecialBase which) {
  const bool addressed = which != SpecialBase::EMail || TakeRecipientFromText(base);
  Wrap(base.Text, SendingWidth);
  Run.Note(":  Msg#: %lu", number);
  Run.Note(":    Fm: %s", base.From);
  Run.Note(":    To: %s", base.To);
  Run.Note(":    Sb: %s", base.Subject);
  if (!addressed) return Run.Note("!Message %lu not sent: the address is too long", number);

  Smtp.Sender = base.Local ? LocalSender(base) : RemoteSender(base, which);
  if (!Smtp.Add(&base)) {
    if (Smtp.Unreachable) return Run.Note("!Cannot reach the mail server %s", Cfg.MailServer);
    return Run.Note("!Message %lu not sent: %s", number,
                    Smtp.LastResponse.empty() ? "bad address or no reply" : Smtp.LastResponse);
  }
  Run.SentCount++;
  const bool reread = base.ReadHeader(number);
  base.Sent = true;
  if (!reread || !base.WriteHeader(number)) Run.Note("!Cannot mark message %lu as sent", number);
}

// Empty when the name is the sender: only the sysop can write under a name that is no user's.
std::string TMailGateway::LocalSender(const TMailStore &message) {
  const bool byUser = Users.GetData(message.From);
  if (!byUser && Contains(message.From, '@')) return {};
  if (byUser && SendsAsOwnAddress(Users)) return Users.EMailAddress.Str();
  return Format("%s@%s", byUser && !Users.MailBox.empty() ? Users.MailBox.View() : "anonymous", Cfg.HostName);
}

// Also takes from the message whatever else would name a sender.
std::string TMailGateway::RemoteSender(TMailStore &message, SpecialBase which) {
  message.Text.RemoveIf([](const std::string &line) { return IsField(line, {"From", "Sender"}); });
  const ADDR from = FullAddress(message.FromAddress, Cfg);
  if (!FindNode(Nodes, from, Cfg) || !SendsAsOwnAddress(Nodes)) return GatewayAddress(message.From, from, Cfg.HostName);
  if (which == SpecialBase::NetMail) message.From = Nodes.EMailAddress;
  return Nodes.EMailAddress.Str();
}

void TMailGateway::FetchForUsers() {
  const auto base = OpenMailStore(SpecialBase::EMail, Cfg);
  if (!base) return;
  const auto readdress = [&](TMessageHeader &header) {
    header.To = Users.Name.View();
    header.FromAddress = header.ToAddress = AddressText(Cfg.Addresses.Main());
    header.Sent = header.Private = true;
  };
  for (bool found = Users.First(); found; found = Users.Next()) {
    if (!WantsMailFetched(Users)) continue;
    Fetch({Users.Name.Str(), Users.EMailAddress.Str(), Users.Pop3Password.Str(), readdress}, *base);
  }
  Run.ClearStatus();
}

void TMailGateway::FetchForNodes() {
  const auto base = OpenMailStore(SpecialBase::NetMail, Cfg);
  if (!base) return;
  const auto readdress = [&](TMessageHeader &header) {
    const ADDR node = FullAddress(Nodes.Address, Cfg);
    header.To = Nodes.SysopName.View();
    header.ToAddress = AddressText(node);
    header.FromAddress = AddressText(Cfg.Addresses.BestForZone(node.Zone));
    header.Private = true;
  };
  for (bool found = Nodes.First(); found; found = Nodes.Next()) {
    if (!WantsMailFetched(Nodes)) continue;
    Fetch({Nodes.Address.Str(), Nodes.EMailAddress.Str(), Nodes.Pop3Password.Str(), readdress}, *base);
  }
  Run.ClearStatus();
}

// No POP3 reply is logged: it might repeat the password.
void TMailGateway::Fetch(const TMailbox &mailbox, TMailStore &base) {
  Run.ShowStatus(TMailRun::StepLine, "Receiving e-mail for %s (%s)", mailbox.Owner, mailbox.Address);
  const size_t at = mailbox.Address.rfind('@');
  INETMAIL source(mailbox.Address.substr(at + 1), mailbox.Address.substr(0, at), mailbox.Password);
  if (!source.IsOpen()) return Run.Note("!Cannot open the mailbox %s", mailbox.Address);
  if (source.Number() == 0) return;

  Run.Note("+Receiving e-mail for %s (%s)", mailbox.Owner, mailbox.Address);
  int refusals = 0;
  for (uint32_t number = 0; source.IsOpen() && refusals < MostRefusals && source.Next(number);) {
    Run.ShowStatus(TMailRun::ProgressLine, "%6lu / %-6lu", number, source.Number());
    if (!Store(source, number, mailbox, base)) refusals++;
  }
  if (!source.Quit()) Run.Note("!Lost the connection to the mailbox %s", mailbox.Address);
}

bool TMailGateway::Store(INETMAIL &source, uint32_t number, const TMailbox &mailbox, TMailStore &base) {
  if (!source.Read(number, GatewayWidth)) {
    Run.Note("!Cannot fetch message %lu of %s", number, mailbox.Address);
    return false;
  }
  Run.Note(":  Msg#: %lu", number);
  Run.Note(":    Fm: %s", source.From);
  Run.Note(":    Sb: %s", source.Subject);
  mailbox.Readdress(source);
  if (!base.Add(&source)) {
    Run.Note("!Cannot store the mail for %s", mailbox.Owner);
    return false;
  }
  Run.MessageCount++;
  if (!source.Delete(number)) Run.Note("!Cannot delete message %lu of %s", number, mailbox.Address);
  return true;
}
