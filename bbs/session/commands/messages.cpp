// The menu commands of the message areas.
#include "bbs/messages/inquire.h"
#include "bbs/messages/message.h"
#include "bbs/messages/navigation.h"
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// Binds the menu codes of the message areas to bbs.Message and, for searches, to a TInquire made
// for the one command. Handlers that need the session's TMessage test for it first and do nothing
// without it. OpenMessageAreas creates it from the user's stored settings and shows the terminal
// its current area.
constexpr std::string_view Reading = "Reading messages";
constexpr std::string_view Editing = "Message editor";

template <void (TMessage::*Operation)()>
void Call(TBbs &bbs, std::string_view) {
  if (bbs.Message) (*bbs.Message.*Operation)();
}

// The bool that a selection returns is dropped here, so a failed one has no effect on the menu.
template <bool (TMessage::*Selection)(std::string_view)>
void Select(TBbs &bbs, std::string_view argument) {
  if (bbs.Message) (*bbs.Message.*Selection)(argument);
}

void ReadIndividual(TBbs &bbs, std::string_view) {
  // The caller types a message number, while Read takes a UID, so the number is converted through
  // the open message base; without one there is nothing to convert with, and the command does
  // nothing.
  if (bbs.Message && bbs.Message->Msg) bbs.Message->Read(bbs.Message->Msg->MsgnToUid(TypedPosition(bbs.CommandLine)));
}

void Inquire(TBbs &bbs, InquireKind kind) {
  if (bbs.Message) TInquire(bbs.Context(), bbs.Message->MsgData, kind).Query();
}

void InquirePersonal(TBbs &bbs, std::string_view argument) {
  // "/all" in any letter case, as the whole argument, asks for all personal messages; anything
  // else, an empty argument included, asks for the unreceived ones.
  Inquire(bbs, EqualsNoCase(argument, "/all") ? InquireKind::Personal : InquireKind::Unreceived);
}

void InquireText(TBbs &bbs, std::string_view) { Inquire(bbs, InquireKind::Text); }

void ToggleKludges(TBbs &bbs, std::string_view) {
  // The setting lives in two places: the user's, from which OpenMessageAreas starts, and the one
  // in the open TMessage. Both are changed, so that the toggle works at once.
  bbs.User->ShowKludges = !bbs.User->ShowKludges;
  if (bbs.Message) bbs.Message->ShowKludges = bbs.User->ShowKludges;
}

constexpr TCommand Commands[] = {
    {MenuCommand::ChangeMessageArea, Select<&TMessage::SelectArea>},
    {MenuCommand::ListNewAreas, Select<&TMessage::SelectNewArea>},
    {MenuCommand::ShortMessageList, Call<&TMessage::BriefList>},
    {MenuCommand::VerboseMessageList, Call<&TMessage::TitleList>},
    {MenuCommand::ReadMessages, Call<&TMessage::ReadMessages>, Reading},
    {MenuCommand::ReadMessagesNonStop, Call<&TMessage::ReadNonStop>, Reading},
    {MenuCommand::ReadIndividualMessage, ReadIndividual, Reading},
    {MenuCommand::ReadNextMessage, Call<&TMessage::ReadNext>, Reading},
    {MenuCommand::ReadPreviousMessage, Call<&TMessage::ReadPrevious>, Reading},
    {MenuCommand::ReadOriginalMessage, Call<&TMessage::ReadOriginal>, Reading},
    {MenuCommand::ReadReplyMessage, Call<&TMessage::ReadReply>, Reading},
    {MenuCommand::ReadCurrentMessage, Call<&TMessage::DisplayCurrent>, Reading},
    {MenuCommand::WriteMessage, Call<&TMessage::Write>, Editing},
    {MenuCommand::ReplyToMessage, Call<&TMessage::Reply>, Editing},
    {MenuCommand::UnreceiveMessage, Call<&TMessage::Unreceive>},
    {MenuCommand::KillMessage, Call<&TMessage::Delete>},
    {MenuCommand::InquirePersonal, InquirePersonal},
    {MenuCommand::InquireMessages, InquireText},
    {MenuCommand::ToggleKludges, ToggleKludges},
};

}  // namespace

void OpenMessageAreas(TBbs &bbs) {
  bbs.Message = std::make_shared<TMessage>(bbs.Context());
  bbs.Message->ShowKludges = bbs.User->ShowKludges;
  bbs.Message->OpenArea(bbs.User->LastMsgArea);
  // The terminal is given the address of a member of Message, so the session clears MsgData before
  // it resets Message.
  bbs.Embedded->MsgData = &bbs.Message->MsgData;
}

TCommands MessageCommands() { return Commands; }
