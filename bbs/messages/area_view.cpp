#include "bbs/messages/area_view.h"

#include "bbs/messages/mail_editor.h"
#include "bbs/messages/msg_editor.h"
#include "bbs/messages/navigation.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "mailstore/factory.h"
#include "vesk_api/access.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t MenuAnswerLength = 10;

}  // namespace

std::unique_ptr<TMailStore> OpenAreaBase(const MESSAGE &area, const TSessionContext &caller) {
  if (area.Storage == StoragePassthrough) return nullptr;
  return OpenMailStore(area, *caller.Cfg, [terminal = caller.Embedded] { return terminal->AbortSession(); });
}

bool TAreaView::Load(uint32_t number) { return Msg.Read(number, DisplayWidth) && MaySee(*this, Msg); }

bool TAreaView::LoadOrRefuse(uint32_t number) {
  if (Load(number)) return true;
  Embedded->Printf(MaySee(*this, Msg) ? NotAvailableText : RefusedReadingText);
  return false;
}

TMessageViewer TAreaView::Viewer() const {
  TMessageViewer viewer(*this, Msg, Place);
  viewer.ShowKludges = ShowKludges;
  return viewer;
}

void TAreaView::LogDisplay() {
  Log->Write(":Display Msg. #%lu, area %s (%lu)", Msg.UidToMsgn(Msg.Id), Area.Key, Msg.Id);
}

void TAreaView::Display() {
  Area.LastRead = Msg.UidToMsgn(Msg.Id);
  LogDisplay();
  Viewer().Display(Area.Display);
}

void TAreaView::DisplayText() {
  Area.LastRead = Msg.UidToMsgn(Msg.Id);
  Viewer().DisplayText();
}

void TAreaView::DisplayFromList() {
  LogDisplay();
  TMessageViewer viewer = Viewer();
  viewer.ShowFullHeader(Area.Display);
  const int count = viewer.ShowBody(FullHeaderRows);
  SetReceived(*this, Msg, Msg.Id, true);

  // The list is drawn over the message at once, so only a caller who has stopped it goes without a pause.
  if (count == MoreStop) return;
  if (Embedded->More) {
    Embedded->MoreQuestion(Embedded->ScreenLines);
  } else {
    Embedded->PressEnter();
  }
}

bool TAreaView::MayWriteHere() {
  if (MayWrite(*User, Area)) return true;
  Embedded->Printf(LIGHT_MAGENTA "Sorry, you can't write messages in this Conference.\n" PAUSE PAUSE);
  return false;
}

bool TAreaView::BeginWriting() {
  if (MayWriteHere()) return true;
  Log->Write("!User can't write messages (%s)", User->Level < Area.WriteLevel ? "level" : "flags");
  return false;
}

void TAreaView::Write() {
  if (!BeginWriting()) return;
  Log->Write(":Writing Msg. in area %s", Area.Key);
  TMsgEditor editor(*this, Area, Msg);
  if (editor.Write()) editor.Menu();
  StoreCounters();
}

void TAreaView::Reply(uint32_t number) {
  if (!LoadOrRefuse(number) || !BeginWriting()) return;
  Log->Write(":Reply to Msg. #%lu, area %s", Msg.UidToMsgn(number), Area.Key);
  TMsgEditor editor(*this, Area, Msg);
  if (editor.Reply(number)) editor.Menu();
  Area.LastRead = Msg.UidToMsgn(number);
  StoreCounters();
}

void TAreaView::ReplyByMail(uint32_t number) {
  TMailEditor editor(*this);
  if (editor.Reply(Msg, number)) editor.Menu();
}

void TAreaView::StoreCounters() {
  CountMessages(Area, Msg);
  if (!Area.Update()) Log->Write("!Can't update area %s", Area.Key);
}

void TAreaView::Erase(uint32_t position) {
  const uint32_t number = Msg.MsgnToUid(position);
  // The real name lets a caller read a message, but not erase it.
  if (!Msg.ReadHeader(number) || !IsOwn(*this, Msg) ||
      !(EqualsNoCase(Msg.From, User->Name) || EqualsNoCase(Msg.To, User->Name))) {
    Embedded->Printf("\n" LIGHT_MAGENTA
                     "Sorry, message number %ld is neither FROM you,\n"
                     "nor a PRIVATE message TO you, so you can't erase it.\n" PAUSE PAUSE,
                     position);
    return;
  }
  const uint32_t lastRead = Msg.MsgnToUid(Area.LastRead);
  if (!Msg.Delete(number)) {
    Log->Write("!Can't erase Msg. #%lu, area %s", position, Area.Key);
    return;
  }
  Embedded->Printf("\n" YELLOW "<<< CONFIRMED: MESSAGE #%ld ERASED >>>\n", position);
  Area.LastRead = Msg.UidToMsgn(lastRead);
  StoreCounters();
}

TReadingChoice AskReadingMenu(const TSessionContext &caller, bool atEnd) {
  caller.Embedded->Printf(atEnd ? TText::EndReadMenu : TText::ReadMenu);
  const std::string answer = caller.Embedded->Input(MenuAnswerLength, InputHotKey | InputNumber);
  if (caller.Embedded->AbortSession()) return {ReadingKey::Exit};
  if (answer.empty()) return {ReadingKey::Next};
  if (IsDigit(answer.front())) return {ReadingKey::Position, TypedPosition(answer)};

  // The order matters: a language may give two of these the same letter, as English does.
  const auto is = [&](TText id) { return AsciiUpper(answer.front()) == AsciiUpper(*caller.Language->Text(id)); };
  if (is(TText::NextMessage)) return {ReadingKey::Next};
  if (atEnd && is(TText::RereadMessage)) return {ReadingKey::Reread};
  if (is(TText::PreviousMessage)) return {ReadingKey::Previous};
  if (is(TText::ReplyMessage)) return {ReadingKey::Reply};
  if (!atEnd && is(TText::EMailReplyMessage)) return {ReadingKey::MailReply};
  return {is(TText::ExitReadMessage) ? ReadingKey::Exit : ReadingKey::Other};
}
