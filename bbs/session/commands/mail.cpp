// The menu commands of the private mailbox.
#include "bbs/messages/email.h"
#include "bbs/session/commands/commands.h"

namespace {

// Binds the menu codes of the mailbox to bbs.EMail, which OpenMailbox creates. The templates fix
// the method or the kind of mail at compile time, so that one function body serves several codes.
constexpr std::string_view Reading = "Reading e-mail";

template <void (TEMail::*Operation)()>
void Call(TBbs &bbs, std::string_view) {
  (*bbs.EMail.*Operation)();
}

template <MailKind Kind>
void Write(TBbs &bbs, std::string_view argument) {
  bbs.EMail->Write(Kind, argument);
}

void ReadAll(TBbs &bbs, std::string_view) { bbs.EMail->ReadMessages(true); }

// The position comes from the caller's last answer at the menu prompt, not from the item's
// argument.
void ReadTyped(TBbs &bbs, std::string_view) { bbs.EMail->Read(TypedPosition(bbs.CommandLine)); }

constexpr TCommand Commands[] = {
    {MenuCommand::ReadNextMail, Call<&TEMail::ReadNext>, Reading},
    {MenuCommand::ReadPreviousMail, Call<&TEMail::ReadPrevious>, Reading},
    {MenuCommand::ReadIndividualMail, ReadTyped, Reading},
    {MenuCommand::ReadMailNonStop, Call<&TEMail::ReadNonStop>, Reading},
    {MenuCommand::WriteLocalMail, Write<MailKind::Local>},
    {MenuCommand::WriteInternetMail, Write<MailKind::Internet>},
    {MenuCommand::WriteFidoNetMail, Write<MailKind::FidoNet>},
    {MenuCommand::ReadMail, ReadAll},
    {MenuCommand::KillMail, Call<&TEMail::Delete>},
    {MenuCommand::ListMail, Call<&TEMail::BriefList>},
    {MenuCommand::CheckUnreadMail, Call<&TEMail::CheckUnread>},
};

}  // namespace

// The handlers use EMail without testing it, so this has to come before any of them; the session
// runs CheckUnreadMail soon after logon, even before the first menu.
void OpenMailbox(TBbs &bbs) { bbs.EMail = std::make_shared<TEMail>(bbs.Context()); }

TCommands MailCommands() { return Commands; }
