// Reading, writing and erasing in the current area.
#include "bbs/messages/message.h"

#include "bbs/messages/navigation.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/config.h"

TMessage::TMessage(const TSessionContext &context) : TSessionContext(context), MsgData(Cfg->SystemPath) {}

uint32_t TMessage::LastReadNumber() const { return LastReadIn(*User, MsgData.Key); }

// Shown holds a number, but MsgData.LastRead a position, which TryArea put there, so it is turned
// back into a number here. The base must be open.
uint32_t TMessage::CurrentNumber() const { return Shown != 0 ? Shown : Msg->MsgnToUid(MsgData.LastRead); }

uint32_t TMessage::FindVisible(uint32_t from, bool forward) const {
  return FindMessage(*Msg, from, forward, [this](const TMessageHeader &header) { return MaySee(*this, header); });
}

// Shown moves after a successful load, so a message that cannot be loaded does not become the one
// that Reply() or Unreceive() works on.
bool TMessage::Show(uint32_t number) {
  if (!View().Load(number)) return false;
  Shown = number;
  View().Display();
  return true;
}

void TMessage::DisplayCurrent() {
  if (!Msg || !View().LoadOrRefuse(CurrentNumber())) return;
  Shown = Msg->Id;
  View().Display();
}

void TMessage::ReadMessages() {
  if (!Msg) return;
  uint32_t lastRead = LastReadNumber();
  if (Msg->Number() != 0) {
    const TReadingStart start = AskWhereToStart(*this, *Msg, lastRead < Msg->Highest(), InputHotKey | InputNumber);
    if (!Embedded->AbortSession()) {
      // Enter alone leaves From empty, and reading goes on above the last-read number. After L,
      // Forward is false: if the highest number is 40, the search starts at 41 and goes down, and
      // the Next key goes down as well.
      const uint32_t last = ReadingLoop(FindVisible(start.From.value_or(lastRead), start.Forward), start.Forward);
      if (last != 0) lastRead = last;
    }
  }
  // This runs even when nothing was shown. It then writes the old value back, which gives a first
  // visit its tag; without a tag AreasWithNews() leaves the area out.
  StoreLastRead(*User, MsgData.Key, lastRead);
}

// Returns the last message that it showed; 0 for none.
uint32_t TMessage::ReadingLoop(uint32_t first, bool forward) {
  uint32_t place = 0;
  uint32_t last = 0;
  bool atEnd = false;
  // At the end, place stays on the last message tried, so Previous and Reread still have a
  // starting point, and Next can find a message that has arrived meanwhile.
  const auto moveTo = [&](uint32_t number) {
    atEnd = number == 0;
    if (atEnd) return Embedded->Printf(TText::EndOfMessages);
    // A message whose text is damaged is stepped over by the next key.
    place = number;
    if (Show(number)) last = number;
  };

  moveTo(first);
  if (atEnd) return 0;
  for (;;) {
    const TReadingChoice choice = AskReadingMenu(*this, atEnd);
    switch (choice.Key) {
      case ReadingKey::Position:
        // The typed position is loaded before moveTo(), so a failed load leaves place and atEnd as
        // they were.
        if (View().Load(Msg->MsgnToUid(choice.Position))) moveTo(Msg->Id);
        break;
      case ReadingKey::Next: moveTo(FindVisible(place, forward)); break;
      case ReadingKey::Previous: moveTo(FindVisible(place, !forward)); break;
      case ReadingKey::Reread: moveTo(place); break;
      case ReadingKey::Reply:
        if (View().MayWriteHere()) View().Reply(place);
        break;
      case ReadingKey::MailReply: View().ReplyByMail(place); break;
      case ReadingKey::Exit: return last;
      case ReadingKey::Other: break;
    }
  }
}

void TMessage::ReadNearest(bool forward) {
  if (!Msg) return;
  uint32_t number = LastReadNumber();
  // Messages that cannot be shown are passed over. If the search runs out, the stored pointer
  // keeps its value.
  while ((number = FindVisible(number, forward)) != 0) {
    if (Show(number)) return StoreLastRead(*User, MsgData.Key, number);
  }
  Embedded->Printf(TText::EndOfMessages);
}

void TMessage::Read(uint32_t number) {
  if (!Msg) return;
  if (!Show(number)) Embedded->Printf(RefusedReadingText);
  // After a failed Show(), Shown still names the earlier message, and the pointer is set to that
  // one.
  if (Shown != 0) StoreLastRead(*User, MsgData.Key, Shown);
}

void TMessage::FollowLink(uint32_t TMessageHeader::*link) {
  if (!Msg) return;
  // The message last shown is loaded again because a search may have left another header in the
  // base.
  if (View().Load(Shown) && Msg->Header().*link != 0) {
    Read(Msg->Header().*link);
  } else {
    Embedded->Printf(NotAvailableText);
  }
}

void TMessage::ReadNonStop() {
  if (!Msg) return;
  Embedded->ClearScreen();
  for (uint32_t number = LastReadNumber(); !Embedded->AbortSession() && Msg->Next(number);) {
    if (!View().Load(number)) continue;
    View().DisplayText();
    Shown = number;
    // The pointer is stored after each text, so a session that aborts resumes behind the last
    // message displayed.
    StoreLastRead(*User, MsgData.Key, number);
  }
}

void TMessage::Unreceive() {
  if (Msg) SetReceived(*this, *Msg, CurrentNumber(), false);
}

void TMessage::Write() {
  if (Msg) View().Write();
}

void TMessage::Reply() {
  if (Msg) View().Reply(CurrentNumber());
}

void TMessage::Delete() {
  // Erase() is given a position, not a number; 0 means that there is nothing to erase.
  const uint32_t position = Msg ? AskWhichToErase(*Embedded, *Msg, PAUSE PAUSE) : 0;
  if (position != 0) View().Erase(position);
}
