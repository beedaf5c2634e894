// Reading, deleting and writing in the mailbox.
#include "bbs/messages/email.h"

#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"

namespace {

constexpr char LastReadKey[] = "EMail";
constexpr std::string_view Spinner = "-\\|/";
constexpr uint32_t MessagesPerSpin = 10;
constexpr size_t CommandLength = 10;

// The text between the quotes of the last such option; empty for none.
std::string_view OptionValue(std::string_view arguments, std::string_view opening) {
  const size_t start = ToUpper(arguments).rfind(opening);
  if (start == std::string::npos) return {};
  arguments.remove_prefix(start + opening.size());
  return arguments.substr(0, arguments.find('"'));
}

}  // namespace

uint32_t TEMail::NextToCaller(TMailStore &base, uint32_t after, bool all) const {
  return FindMessage(base, after, true,
                     [&](const TMessageHeader &mail) { return (all || !mail.Received) && IsAddressedTo(*this, mail); });
}

void TEMail::CheckUnread() {
  const auto base = OpenMailboxBase(*this);
  Embedded->Printf("\n" LIGHT_GREEN "Checking your mailbox ...  ");
  Embedded->UnbufferBytes();
  size_t turns = 0;
  const auto unread = [&](const TMessageHeader &mail) {
    if (base->Id % MessagesPerSpin == 0) Embedded->BufferBytes(std::string{'\b', Spinner[turns++ % Spinner.size()]});
    return !mail.Received && IsAddressedTo(*this, mail);
  };
  const uint32_t first = base ? FindMessage(*base, 0, true, unread) : 0;
  Embedded->BufferBytes(" \b\r\n");

  if (first != 0) return ReadingLoop(*base, first, false);
  Embedded->Printf("\n" GREY "Sorry, but you have no mail waiting.\n" PAUSE PAUSE);
}

void TEMail::ReadMessages(bool all) {
  const auto base = OpenMailboxBase(*this);
  if (!base) return;
  if (const uint32_t first = NextToCaller(*base, 0, all)) return ReadingLoop(*base, first, all);
  Embedded->Printf("\n" LIGHT_RED "Sorry, you have no mail waiting.\n" PAUSE PAUSE);
}

// Every step goes by the number and reads it afresh, whatever the base has loaded.
void TEMail::ReadingLoop(TMailStore &base, uint32_t number, bool all) {
  for (bool show = true; number != 0;) {
    if (show) DisplayCurrent(base, number);
    Embedded->Printf("\n" WHITE "Next Msg [Y)es, N)o, A)gain, R)eply, K)ill, U)nreceive, !)Kludges]: ");
    const std::string answer = Embedded->Input(CommandLength, InputHotKey);
    if (Embedded->AbortSession()) return;

    const char key = answer.empty() ? 'Y' : AsciiUpper(answer.front());
    show = Contains("YA!", key);
    switch (key) {
      case 'N': return;
      case 'Y': number = NextToCaller(base, number, all); break;
      case '!': ShowKludges = !ShowKludges; break;
      case 'R': Reply(base, number); break;
      case 'K':
        show = Kill(base, number);
        if (show) number = NextToCaller(base, number, false);
        break;
      case 'U':
        if (SetReceived(*this, base, number, false)) Embedded->Printf("\n" WHITE "Done!\n");
        break;
      default: break;
    }
  }
  Embedded->Printf("\n" LIGHT_RED "No more mail waiting.\n");
}

void TEMail::DisplayCurrent(TMailStore &base, uint32_t number) {
  if (!base.Read(number, DisplayWidth) || !IsOwn(*this, base)) return Embedded->Printf(NotAvailableText);
  Viewer(base).Display(MailboxTitle);
}

TMessageViewer TEMail::Viewer(TMailStore &base) const {
  TMessageViewer viewer(*this, base, ViewedIn::Mailbox);
  viewer.ShowKludges = ShowKludges;
  return viewer;
}

void TEMail::ReadNearest(TMailStore &base, uint32_t from, bool forward) {
  const uint32_t number =
      FindMessage(base, from, forward, [&](const TMessageHeader &mail) { return IsOwn(*this, mail); });
  if (number == 0) return Embedded->Printf(TText::EndOfMessages);
  DisplayCurrent(base, number);
  // Also when it could not be shown: a damaged message would bar the way to the rest.
  StoreLastRead(*User, LastReadKey, number);
}

void TEMail::ReadNext() {
  if (const auto base = OpenMailboxBase(*this)) ReadNearest(*base, LastReadIn(*User, LastReadKey), true);
}

void TEMail::ReadPrevious() {
  if (const auto base = OpenMailboxBase(*this)) ReadNearest(*base, LastReadIn(*User, LastReadKey), false);
}

void TEMail::Read(uint32_t position) {
  if (const auto base = OpenMailboxBase(*this)) ReadNearest(*base, NumberBefore(*base, position), true);
}

void TEMail::ReadNonStop() {
  const auto base = OpenMailboxBase(*this);
  if (!base) return;
  Embedded->ClearScreen();
  const auto readable = [&](const TMessageHeader &mail) {
    return IsOwn(*this, mail) && base->Read(base->Id, DisplayWidth);
  };
  uint32_t number = LastReadIn(*User, LastReadKey);
  while (!Embedded->AbortSession() && (number = FindMessage(*base, number, true, readable)) != 0) {
    Viewer(*base).DisplayText();
    StoreLastRead(*User, LastReadKey, number);
  }
}

bool TEMail::Erase(TMailStore &base, uint32_t number) {
  if (base.ReadHeader(number) && IsOwn(*this, base) && base.Delete(number)) return true;
  Log->Write("!Can't delete e-mail message #%lu", number);
  Embedded->Printf("\n" LIGHT_RED "Sorry, the message could not be erased.\n");
  return false;
}

bool TEMail::Kill(TMailStore &base, uint32_t number) {
  const uint32_t position = base.UidToMsgn(number);
  if (!Erase(base, number)) return false;
  Embedded->Printf("\n" LIGHT_RED "Message #%lu deleted.\n", position);
  return true;
}

void TEMail::Delete() {
  const auto base = OpenMailboxBase(*this);
  const uint32_t position = base ? AskWhichToErase(*Embedded, *base) : 0;
  if (position == 0) return;

  const uint32_t number = base->MsgnToUid(position);
  if (!base->ReadHeader(number) || !IsOwn(*this, *base)) {
    Embedded->Printf("\n" LIGHT_MAGENTA
                     "Sorry, message number %ld is neither FROM you nor a PRIVATE message TO you, so you can't erase "
                     "it.\n" PAUSE PAUSE,
                     position);
  } else if (Erase(*base, number)) {
    Embedded->Printf("\n" YELLOW "<<< CONFIRMED: MESSAGE #%ld ERASED >>>\n" PAUSE PAUSE, position);
  }
}

void TEMail::Write(MailKind kind, std::string_view arguments) {
  TMailEditor editor(*this);
  editor.Kind = kind;
  editor.To = OptionValue(arguments, "/T=\"").substr(0, TMailEditor::NameLength);
  editor.Subject = OptionValue(arguments, "/S=\"").substr(0, TMailEditor::SubjectLength);
  if (editor.Write()) editor.Menu();
}

void TEMail::Reply(TMailStore &base, uint32_t number) {
  TMailEditor editor(*this);
  if (editor.Reply(base, number, ViewedIn::Mailbox)) editor.Menu();
}
