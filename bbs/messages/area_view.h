// What the reader and the search both do in an area whose base is open: show, write, answer, count.
#pragma once

#include <cstdint>
#include <memory>

#include "bbs/messages/viewer.h"
#include "bbs/terminal/context.h"
#include "vesk_api/msgdata.h"

// Null for an area that keeps no messages, such as a pass-through. Waiting for a news server ends with the session.
std::unique_ptr<TMailStore> OpenAreaBase(const MESSAGE &area, const TSessionContext &caller);

// Borrows the area and its base. Every operation reads its message afresh by number and applies the privacy rule, so
// it never matters which header a scan or an editor left loaded.
class TAreaView : TSessionContext {
 public:
  TAreaView(const TSessionContext &context, TMsgData &area, TMailStore &base, ViewedIn place, bool showKludges = false)
      : TSessionContext(context), Area(area), Msg(base), Place(place), ShowKludges(showKludges) {}

  // Loads the message for display. False, in silence, when it is gone or not for the caller's eyes.
  [[nodiscard]] bool Load(uint32_t number);
  // The same, but tells the caller which of the two it is.
  [[nodiscard]] bool LoadOrRefuse(uint32_t number);

  // These show the message that was just loaded. All but the last move the area's last-read position to it.
  void Display();
  void DisplayText();
  void DisplayFromList();

  // These apply the write rule.
  void Write();
  void Reply(uint32_t number);
  // The answer goes to the mailbox, and so needs no right to write here.
  void ReplyByMail(uint32_t number);
  // Tells the caller when not.
  bool MayWriteHere();

  // Counts the base's messages into the area's record.
  void StoreCounters();

  // Erases a message that is from or to the caller, and says how it went.
  void Erase(uint32_t position);

 private:
  TMessageViewer Viewer() const;
  void LogDisplay();
  bool BeginWriting();

  TMsgData &Area;
  TMailStore &Msg;
  ViewedIn Place;
  bool ShowKludges;
};

enum class ReadingKey { Position, Next, Reread, Previous, Reply, MailReply, Exit, Other };

struct TReadingChoice {
  ReadingKey Key;
  uint32_t Position = 0;
};

// The prompt below a message, or the one at the end of the messages. Exit when the session aborts.
TReadingChoice AskReadingMenu(const TSessionContext &caller, bool atEnd);
