/*
 * Runs one search over the message areas. Query settles the open questions, then First gathers the
 * area keys and looks for the first match; reading and listing both move on from there with Step.
 * Scan walks the messages of the open base, ScanAreas walks the areas and enters them one by one,
 * and KeyIndex and Current together remember the last match. Msg belongs to the area entered last
 * and can be null, so it must be tested before View is used. Stop, once set, also prevents later
 * scans.
 */
#include "bbs/messages/inquire.h"

#include <algorithm>
#include <utility>

#include "bbs/messages/list_texts.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t TextLength = 63;
constexpr size_t ComparedLineLength = 127;
constexpr uint32_t MessagesPerKeyCheck = 16;

}  // namespace

TInquire::TInquire(const TSessionContext &context, TMsgData &currentArea, InquireKind kind)
    : TSessionContext(context), Kind(kind), CurrentArea(currentArea), Areas(Cfg->SystemPath) {}

void TInquire::Query() {
  if (Range == InquireRange::Ask && !SearchRange()) return;
  if (Action == InquireAction::Ask && !SearchAction()) return;
  if (Kind == InquireKind::Text && !AskText()) return;

  if (!First()) {
    Embedded->Printf(TText::EndOfMessages);
  } else if (Action == InquireAction::Read) {
    ReadMatches();
  } else {
    ListMatches();
  }
}

// The questions

// One of the keys, the first for Enter alone, or 'X', which a lost session gives too. Nothing for any other.
std::optional<char> TInquire::AskOption(std::string_view keys) {
  const char key = Embedded->InputKey(InputHotKey);
  // Tested before the empty key, or a lost session could pass for Enter and choose the first
  // option.
  if (key == 'X' || Embedded->AbortSession()) return 'X';
  if (key == '\0') return keys.front();
  return Contains(keys, key) ? std::optional(key) : std::nullopt;
}

bool TInquire::SearchRange() {
  std::optional<char> key;
  while (!key) {
    Embedded->Printf("\n" LIGHT_GREEN "Which Conferences would you like included in the list of search?\n\n");
    Embedded->Printf("  " LIGHT_CYAN "C " YELLOW "... Current Conference (%s)\n", CurrentArea.Key);
    Embedded->Printf("  " LIGHT_CYAN "T " YELLOW "... Tagged Conferences\n");
    Embedded->Printf("  " LIGHT_CYAN "A " YELLOW "... All Conferences\n\n");
    Embedded->Printf(LIGHT_CYAN "Select an option, X to exit, or RETURN for the current Conference: ");
    key = AskOption("CTA");
  }
  Range = key == 'A' ? InquireRange::All : key == 'T' ? InquireRange::Tagged : InquireRange::Current;
  return key != 'X';
}

bool TInquire::SearchAction() {
  std::optional<char> key;
  while (!key) {
    Embedded->Printf("\n" LIGHT_GREEN "How do you like to display the messages?\n\n");
    Embedded->Printf("  " LIGHT_CYAN "R " YELLOW "... Read (show entire message)\n");
    Embedded->Printf("  " LIGHT_CYAN "L " YELLOW "... List (one per line)\n\n");
    Embedded->Printf(LIGHT_CYAN "Select an option, X to exit, or RETURN for read: ");
    key = AskOption("RL");
  }
  Action = key == 'L' ? InquireAction::List : InquireAction::Read;
  return key != 'X';
}

bool TInquire::AskText() {
  Embedded->Printf("\n" LIGHT_CYAN "Enter the text to search, ? for help, or RETURN to exit.\n: ");
  Text = Embedded->Input(TextLength);
  return !Text.empty() && !Embedded->AbortSession();
}

// The search

std::vector<std::string> TInquire::KeysInRange() {
  // The keys are copied out because Enter reuses Areas to load one area at a time, and ScanAreas
  // needs a list that it can walk both ways.
  std::vector<std::string> keys;
  if (Range == InquireRange::All) {
    for (bool more = Areas.First(); more; more = Areas.Next()) keys.push_back(Areas.Key.Str());
  } else if (Range == InquireRange::Tagged) {
    for (const MSGTAG &tag : User->MsgTag) {
      if (tag.Tagged) keys.push_back(tag.Area.Str());
    }
  } else if (!CurrentArea.Key.empty()) {
    keys.push_back(CurrentArea.Key.Str());
  }
  return keys;
}

// False for an area that is gone or forbidden. One that keeps no messages is entered without a base.
bool TInquire::Enter(size_t index) {
  // Closed first, so that a refused area leaves Msg null instead of the base of the area before
  // it.
  Msg.reset();
  if (Range != InquireRange::Current && !Areas.Read(Keys[index])) return false;
  if (!MayRead(*User, Area())) return false;
  Msg = OpenAreaBase(Area(), *this);
  return true;
}

void TInquire::ShowProgress(bool onNewLine) {
  Embedded->Printf(onNewLine ? "\n" : "\r");
  Embedded->Printf(LIGHT_GREEN "Searching area %s ...                ", Area().Key);
  Embedded->UnbufferBytes();
}

bool TInquire::Matches(uint32_t number) {
  if (Kind != InquireKind::Text) {
    // The header must be read first, since the other tests look at what it loaded. Personal takes
    // the caller's messages whether received or not, Unreceived only those without the Received
    // mark.
    return Msg->ReadHeader(number) && IsAddressedTo(*this, *Msg) && (Kind == InquireKind::Personal || !Msg->Received);
  }
  // Each field and line is tested alone and only in its first 127 characters, so a phrase that
  // runs over a line break does not match.
  const auto has = [&](std::string_view text) { return ContainsNoCase(text.substr(0, ComparedLineLength), Text); };
  return View().Load(number) &&
         (has(Msg->From) || has(Msg->To) || has(Msg->Subject) || std::ranges::any_of(Msg->Text, has));
}

bool TInquire::Stopped(uint32_t examined) {
  // Scan counts from 1, so the keyboard is looked at before the 16th, 32nd and later messages of a
  // scan, while the session is checked before each one.
  if (examined % MessagesPerKeyCheck == 0 && Embedded->KBHit()) {
    const char key = AsciiUpper(static_cast<char>(Embedded->GetRawKey().value_or(0)));
    if (key == Ctrl('C') || key == 'C' || key == 'S') Stop = true;
  }
  return Stop || Embedded->AbortSession();
}

// Within the open base.
bool TInquire::Scan(uint32_t from, bool forward) {
  bool found = false;
  Msg->Lock();
  for (uint32_t examined = 1; !found && !Stopped(examined); examined++) {
    // The search starts beside the number given, so a Scan from Current does not find the last
    // match again. Current changes only on a hit and thus survives a scan that runs out of
    // messages.
    if (!(forward ? Msg->Next(from) : Msg->Previous(from))) break;
    found = Matches(from);
  }
  Msg->UnLock();
  if (found) Current = from;
  return found;
}

// Going backwards ends when the index wraps round.
bool TInquire::ScanAreas(size_t index, bool forward, bool onNewLine) {
  for (; index < Keys.size() && !Stop && !Embedded->AbortSession(); forward ? index++ : index--) {
    if (!Enter(index)) continue;
    if (Range != InquireRange::Current) ShowProgress(std::exchange(onNewLine, false));
    // Forward starts below the first number, backward just above the highest: with a highest of 40
    // the search goes back from 41 and meets 40 first. The addition saturates because a wrap to 0
    // would leave nothing to go back to.
    if (Msg && Scan(forward ? 0 : SaturatingAdd(Msg->Highest(), 1), forward)) {
      KeyIndex = index;
      return true;
    }
  }
  return false;
}

bool TInquire::First() {
  Keys = KeysInRange();
  return ScanAreas(0, true, true);
}

// To the next or the previous match. When there is none, the last one stays current.
bool TInquire::Step(bool forward) {
  ShowProgress(forward && Action == InquireAction::Read);
  if (!forward) Embedded->Printf("\r");
  if (Msg && Scan(Current, forward)) return true;
  if (ScanAreas(forward ? KeyIndex + 1 : KeyIndex - 1, forward, false)) return true;
  // ScanAreas may have left Areas and Msg at another area or at none. Reading goes on from the
  // last match, so its area is entered again; a list ends here and does not need it.
  if (Action == InquireAction::Read) Enter(KeyIndex);
  return false;
}

// The matches

void TInquire::DisplayCurrent() {
  if (!Msg) return Embedded->Printf(NotAvailableText);
  if (View().LoadOrRefuse(Current)) View().Display();
}

void TInquire::ReadMatches() {
  bool atEnd = false;
  DisplayCurrent();
  for (;;) {
    const ReadingKey key = AskReadingMenu(*this, atEnd).Key;
    if (key == ReadingKey::Exit) return;
    if (key == ReadingKey::Next || key == ReadingKey::Previous || key == ReadingKey::Reread) {
      // Reread clears atEnd without a search, which makes the replies below available again for
      // the message shown.
      atEnd = key != ReadingKey::Reread && !Step(key == ReadingKey::Next);
      if (atEnd) {
        Embedded->Printf(TText::EndOfMessages);
      } else {
        DisplayCurrent();
      }
    } else if (!atEnd && Msg) {
      if (key == ReadingKey::Reply && View().MayWriteHere()) View().Reply(Current);
      if (key == ReadingKey::MailReply) View().ReplyByMail(Current);
    }
  }
}

// The scan leaves the header of its match loaded.
void TInquire::ListMatches() {
  ShowFoundHeading(*Embedded);
  int count = FoundHeadingRows;
  std::optional<size_t> announced;
  do {
    Embedded->Printf("\r" CLEAR_EOL);
    count = Embedded->MoreQuestion(count);
    if (count == MoreNewPage) {
      ShowFoundHeading(*Embedded);
      count = FoundHeadingRows;
    }
    // The empty start value differs from any index, so the first area is announced too; later a
    // line appears only when KeyIndex has moved.
    if (std::exchange(announced, KeyIndex) != KeyIndex) {
      Embedded->Printf("Area %s - %s\n", Area().Key, Area().Display);
      // The area line uses up a row of the page. A stop answer in count must stay unchanged for
      // the loop condition.
      if (count > MoreStop) count++;
    }
    ShowFoundRow(*Embedded, *Msg);
  } while (count != MoreStop && Step(true));

  // Also on a page that has only just begun: its one row would be gone unread.
  Embedded->Printf("\r" CLEAR_EOL);
  Embedded->PressEnter();
}
