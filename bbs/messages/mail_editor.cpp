/*
 * Writes private mail of three kinds: to a user of this system, over FidoNet, or to the Internet.
 * Write expects Kind to be set, while Reply derives it from the original's address; it then
 * decides how To is checked, whether an address is asked and what AddressMail adds. Both ways end
 * in Edit, whose Store calls Save. Save puts the mail into the mailbox first and, for FidoNet, a
 * second copy into the netmail area.
 */
#include "bbs/messages/mail_editor.h"

#include "bbs/terminal/embedded.h"
#include "mailstore/compose.h"
#include "mailstore/factory.h"
#include "mailstore/kludges.h"
#include "mailstore/msgid.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int QuoteWidth = 68;
constexpr size_t AddressLength = 63;

// By MailKind.
constexpr const char *Whereabouts[] = {
    "on " LIGHT_MAGENTA "this " LIGHT_RED "system.\n\n",
    "on another " LIGHT_MAGENTA "FidoNet " LIGHT_RED "BBS.\n\n",
    "on another " LIGHT_MAGENTA "Internet " LIGHT_RED "site.\n\n",
};

}  // namespace

// Gives null when the base cannot be opened. That is logged here, so callers only have to test the
// pointer.
std::unique_ptr<TMailStore> OpenMailboxBase(const TSessionContext &context) {
  auto base = OpenMailStore(SpecialBase::EMail, *context.Cfg);
  if (!base) context.Log->Write("!Invalid e-mail storage type");
  return base;
}

TMailEditor::TMailEditor(const TSessionContext &context) : TLetterEditor(context, MailboxTitle) {
  Address = AddressText(Cfg->Addresses.Main());
}

uint32_t TMailEditor::NextPosition() {
  const auto mailbox = OpenMailboxBase(*this);
  // A mailbox with 12 messages gives 13; when it cannot be opened, the screen shows 1.
  return (mailbox ? mailbox->Number() : 0) + 1;
}

bool TMailEditor::Write() {
  Embedded->Printf("\n" LIGHT_RED "You are entering a message into an " LIGHT_MAGENTA "E-MAIL " LIGHT_RED
                   "area to someone\n");
  Embedded->Printf(Whereabouts[static_cast<size_t>(Kind)]);
  ShowField("From", From);
  if (!To.empty()) {
    ShowField("To", To);
  } else if (!InputTo()) {
    return Abort();
  }
  if (Kind == MailKind::FidoNet && !InputAddress()) return Abort();
  if (Embedded->AbortSession()) return false;

  Subject.empty() ? InputSubject() : ShowField("Subject", Subject);
  Clear();
  return !Embedded->AbortSession() && Edit();
}

bool TMailEditor::InputTo() {
  do {
    // The refusals in AcceptAddressee end without a line break, so the next round has to start a
    // new line.
    if (!To.empty()) Embedded->Printf("\n");
    To = AskField("To", NameLength, Kind == MailKind::Local ? unsigned{InputCapitalize} : 0);
    if (To.empty() || Embedded->AbortSession()) return false;
  } while (!AcceptAddressee());
  return true;
}

// Internet mail needs an at sign in To, and local mail a name that is in the users file. After
// that, a colon or slash is taken for a network address typed in place of a name; InputAddress
// asks for the address separately.
bool TMailEditor::AcceptAddressee() {
  if (Kind == MailKind::Internet) {
    if (Contains(To, '@')) return true;
    Embedded->Printf(LIGHT_RED "Please write the destination Internet address in the form user@host.domain.");
  } else if (Kind == MailKind::Local && !TUser(Cfg->UsersFile).Find(To)) {
    Embedded->Printf(LIGHT_RED "The user %s doesn't exists on this system.", To);
  } else if (Contains(To, ':') || Contains(To, '/')) {
    Embedded->Printf(LIGHT_RED "Please write the destination user name.");
  } else {
    return true;
  }
  return false;
}

// What the text leaves out is as in our main address.
ADDR TMailEditor::Destination(std::string_view address) const {
  const ADDR main = Cfg->Addresses.Main();
  ADDR destination = ParseAddress(address);
  // A zone or net of 0 counts as left out. With a main address in zone 2, "10/5" becomes zone 2,
  // net 10, node 5.
  if (destination.Zone == 0) destination.Zone = main.Zone;
  if (destination.Net == 0) destination.Net = main.Net;
  return destination;
}

bool TMailEditor::InputAddress() {
  TNodes nodes(Cfg->Nodelist);
  while (!Embedded->AbortSession()) {
    if (!ToAddress.empty()) Embedded->Printf("\n");
    Embedded->Printf(YELLOW "Enter destination address ([zone:]net/node[.point]).\n");
    const std::string address = AskField("Address", AddressLength);
    if (address.empty() || Embedded->AbortSession()) break;

    const bool listed = nodes.Read(Destination(address), true);
    if (listed) {
      Embedded->Printf(WHITE "%s, %s (%s)\nIs this correct", nodes.Address, nodes.SystemName, nodes.Location);
    } else {
      Embedded->Printf(LIGHT_RED
                       "The node %s was not found in the nodelist on this system\n"
                       "Do you want to write the message anyway",
                       address);
    }
    // A node that is not listed can still be written to, but then the default answer is no.
    // ToAddress keeps the text as typed, and AddressNetmail completes it through Destination.
    if (Embedded->GetAnswer(listed ? DefaultYes : DefaultNo) == AnswerYes) {
      ToAddress = address;
      return true;
    }
  }
  return false;
}

void TMailEditor::InputSubject() {
  if (!Subject.empty()) Embedded->Printf("\n");
  Subject = AskField("Subject", SubjectLength);
}

bool TMailEditor::Reply(TMailStore &base, uint32_t number, ViewedIn place) {
  const auto original = LoadOriginal(base, number, QuoteWidth, place);
  if (!original) return false;
  // LoadOriginal has put the writer's name into To, so the mark carries the writer's initials, as
  // in "MA>". This must come before ChooseKindOfReply, which may replace To with an Internet
  // address.
  Quotable = QuoteLines(base.Text, Initials(To) + '>');
  ToAddress = original->FromAddress;
  ChooseKindOfReply();

  ShowField("From", From);
  const std::string_view address = ShownAddress(original->FromAddress);
  ShowField("To", address.empty() ? original->From.Str() : Format("%s (%s)", original->From, address));
  ShowField("Subject", Subject);
  return !Embedded->AbortSession() && Edit();
}

void TMailEditor::ChooseKindOfReply() {
  // A FidoNet address has an at sign too, when it names its domain.
  const bool fidoNet = ParseAddress(ToAddress).Net != 0;
  // Stays Local for one of our own addresses or an empty one, unless To itself holds an at sign. A
  // node elsewhere makes it FidoNet; "user@host" has no net number, so it makes it Internet and
  // moves into To.
  Kind = MailKind::Local;
  if (fidoNet && !Cfg->Addresses.Contains(Destination(ToAddress))) {
    Kind = MailKind::FidoNet;
  } else if (!fidoNet && Contains(ToAddress, '@')) {
    Kind = MailKind::Internet;
    To = ToAddress;
  } else if (Contains(To, '@')) {
    Kind = MailKind::Internet;
  }
}

// Completes the header for the kind of mail, and returns the lines that go in front of the text.
TTextLines TMailEditor::AddressMail(TMessageHeader &header) const {
  if (Kind == MailKind::Internet) return AddressInternetMail(To, header);
  header.To = Capitalized(To, " -.");
  return Kind == MailKind::FidoNet ? AddressNetmail(header) : TTextLines();
}

TTextLines TMailEditor::AddressNetmail(TMessageHeader &header) const {
  const ADDR destination = Destination(ToAddress);
  const std::string origin = AddressText(Cfg->Addresses.BestForZone(destination.Zone));
  header.ToAddress = AddressText(destination);
  // ToAddress is filled in by now, so the mailbox copy and the log name the destination even when
  // the system has no address to send from.
  if (Cfg->Addresses.Empty()) return {};

  header.FromAddress = origin;
  TTextLines kludges = AddressKludges(TEnds::Parse(origin, header.ToAddress));
  kludges.Add(MsgIdKludge(origin, Cfg->SystemPath));
  kludges.Add(PidKludge());
  return kludges;
}

bool TMailEditor::QueueNetmail(const TMessageHeader &header, const TTextLines &lines) {
  // Without an address of ours the base is not even opened, and the null pointer takes the same
  // way out as a failed open or a failed Add.
  const auto netmail = Cfg->Addresses.Empty() ? nullptr : OpenMailStore(SpecialBase::NetMail, *Cfg);
  if (netmail) netmail->Header() = header;
  if (netmail && netmail->Add(lines)) return true;

  Log->Write("!Netmail to %s not queued: %s", header.ToAddress,
             Cfg->Addresses.Empty() ? "the system has no address" : "can't write in the netmail area");
  Embedded->Printf("\n" LIGHT_RED
                   "Sorry, your netmail could not be queued for sending. It is kept in your mailbox.\n" PAUSE PAUSE);
  return false;
}

bool TMailEditor::Save() {
  const auto mailbox = OpenMailboxBase(*this);
  if (!mailbox) return ReportNotStored("the mailbox");

  TMessageHeader header = NewHeader();
  header.Private = true;
  // AddressMail also completes header, so it must run before header is copied into the mailbox.
  TTextLines lines = AddressMail(header);
  for (const std::string &line : WrittenText()) lines.Add(line);
  mailbox->Header() = header;
  // Netmail leaves from the netmail area; the Internet gateway must not send this copy too.
  mailbox->Sent = Kind == MailKind::FidoNet;
  if (!mailbox->Add(lines)) return ReportNotStored("the mailbox");

  Number = mailbox->Highest();
  Log->Write(":Written e-mail message #%lu", Number);
  // Only the mailbox copy was marked Sent, not header, so the queued copy does not carry that mark
  // from here. When queueing fails, QueueNetmail has told the caller and the confirmation is left
  // out. Save still returns true, because the mail is in the mailbox and false would open the
  // menu, where it could be stored a second time.
  if (Kind != MailKind::FidoNet || QueueNetmail(header, lines)) {
    Embedded->Printf("\n" YELLOW "<<< CONFIRMED: E-MAIL MESSAGE #%ld WRITTEN TO DISK >>>\n" PAUSE PAUSE,
                     mailbox->UidToMsgn(Number));
  }
  return true;
}
