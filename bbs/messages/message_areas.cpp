// Opening a message area, and choosing one at the prompt or from a list.
#include <algorithm>
#include <string>
#include <vector>

#include "bbs/messages/list_texts.h"
#include "bbs/messages/message.h"
#include "bbs/messages/navigation.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "bbs/terminal/questions.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// The rows that a heading takes up, from which the count for MoreQuestion() starts.
constexpr int HeaderRows = 3;

using TAreas = std::vector<MESSAGE>;

// In the order of the file. An empty pattern is found in all of them.
TAreas ReadableAreas(const TSessionContext &caller, std::string_view pattern = {}) {
  TAreas found;
  TMsgData area(caller.Cfg->SystemPath);
  // The pattern may stand anywhere in the key, description, echo tag or newsgroup, in upper or
  // lower case.
  const auto has = [&](std::string_view text) { return pattern.empty() || ContainsNoCase(text, pattern); };
  for (bool more = area.First(); more; more = area.Next()) {
    const bool matches = has(area.Key) || has(area.Display) || has(area.EchoTag) || has(area.Newsgroup);
    if (matches && MayRead(*caller.User, area)) found.push_back(area);
  }
  return found;
}

// An area that the caller has no tag for has never been visited, and so has nothing new.
TAreas AreasWithNews(const TSessionContext &caller, std::string_view pattern = {}) {
  TAreas areas = ReadableAreas(caller, pattern);
  TMsgTag &tag = caller.User->MsgTag;
  // Read() must come first, as it loads the tag whose LastRead is then compared. With LastMessage
  // at 42, a pointer of 40 keeps the area and one of 42 drops it. The caller's MsgTag is left on
  // the last area looked up, so later code has to read its own tag again.
  std::erase_if(areas, [&](const MESSAGE &area) { return !tag.Read(area.Key) || tag.LastRead >= area.LastMessage; });
  return areas;
}

void PrintArea(TEmbedded &terminal, const MESSAGE &area) {
  terminal.Printf(TText::MessageAreaList, area.Key, area.ActiveMsgs, area.Display);
}

enum class Pages { RunOn, EachOnItsOwn };

// The row count runs through MoreQuestion(), whose answer decides before the next row whether to
// stop or to begin a page. With RunOn the heading is printed once; otherwise each new page clears
// the screen and repeats it.
void PrintAreas(TEmbedded &terminal, const TAreas &areas, Pages pages) {
  const auto beginPage = [&] {
    if (pages == Pages::EachOnItsOwn) terminal.ClearScreen();
    terminal.Printf(TText::MessageAreaHeader);
    return HeaderRows;
  };
  int count = beginPage();
  for (const MESSAGE &area : areas) {
    if (count == MoreStop || terminal.AbortSession()) break;
    if (count == MoreNewPage && pages == Pages::EachOnItsOwn) count = beginPage();
    PrintArea(terminal, area);
    count = terminal.MoreQuestion(count);
  }
}

void PrintMatches(TEmbedded &terminal, const TAreas &areas) {
  if (areas.empty()) {
    terminal.Printf(TText::ConferenceNotAvailable);
  } else {
    PrintAreas(terminal, areas, Pages::RunOn);
  }
}

// Empty when the session aborts.
std::string AskArea(TEmbedded &terminal) {
  terminal.Printf(TText::MessageAreaRequest);
  const std::string answer = terminal.Input(decltype(MESSAGE::Key)::MaxLength, InputField);
  return terminal.AbortSession() ? std::string() : answer;
}

// The answer must not be empty. Its first character alone decides, so a longer answer that begins
// with the help key also asks for the list.
bool AsksForList(std::string_view answer, const TLanguage &language) {
  return AsciiUpper(answer.front()) == AsciiUpper(language.HelpKey);
}

class TMsgAreaListing : public TListingsOf<MESSAGE> {
 public:
  TMsgAreaListing(TMessage &reader, TAreas areas) : TListingsOf(reader), Reader(reader) { Items = std::move(areas); }

  // Runs the list, and opens the area that the caller picks.
  bool Choose() {
    // OpenArea() tries the picked key first, but falls back on the first readable area if that one
    // can no longer be opened.
    if (Run()) Reader.OpenArea(Item().Key);
    return Selected;
  }

 private:
  void Begin() override {
    // The bar starts on the open area when the list contains it; otherwise Current is left alone.
    const auto open = std::ranges::find_if(Items, [&](const MESSAGE &area) { return area.Key == Reader.MsgData.Key; });
    if (open != Items.end()) Current = open - Items.begin();
  }

  void PrintTitles() override {
    Embedded->ClearScreen();
    Embedded->Printf(TText::MessageAreaHeader);
    Embedded->PrintfAt(FooterRow(), 1, TText::MessageAreaSeparator);
    Embedded->Printf(TText::MessageAreaDescription1);
    Embedded->Printf(TText::MessageAreaDescription2);
  }

  void PrintLine() override { PrintArea(*Embedded, Item()); }
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, TText::MessageAreaCursor, Item().Key); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, TText::MessageAreaKey, Item().Key); }

  TMessage &Reader;
};

class TMsgNewAreaListing : public TMsgAreaListing {
 public:
  explicit TMsgNewAreaListing(TMessage &reader) : TMsgAreaListing(reader, AreasWithNews(reader)) {}

 private:
  // The numbers are column widths, passed as repeat counts: 15 + 2 + 5 + 2 + 55 makes 79 columns.
  // The 15 must match the width of the key in PrintCursor() and RemoveCursor().
  void PrintRule() { Embedded->Printf(WHITE REPEAT "=%c  " REPEAT "=%c  " REPEAT "=%c\n", 15, 5, 55); }

  void PrintTitles() override {
    Embedded->Printf("\f\n" LIGHT_GREEN "Conference       Msgs   Description\n");
    PrintRule();
    Embedded->MoveCursor(FooterRow(), 1);
    PrintRule();
    ShowPickListKeys(*Embedded, "an area", "selects");
  }

  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, INVERSE "%-15.15s" YELLOW, Item().Key); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, LIGHT_CYAN "%-15.15s" YELLOW, Item().Key); }
};

}  // namespace

void TMessage::OpenArea(std::string_view key) {
  if (TryArea(key)) return;
  for (const MESSAGE &area : ReadableAreas(*this)) {
    if (TryArea(area.Key)) return;
  }
}

// Opens exactly that area, if the caller may read it.
bool TMessage::TryArea(std::string_view key) {
  // The area is read into a record of its own, so that an unknown or forbidden key leaves the
  // current area and its base untouched. OpenArea() and the prompts rely on this when they try one
  // key after another.
  TMsgData wanted(Cfg->SystemPath);
  if (!wanted.Read(key) || !MayRead(*User, wanted)) return false;

  // MsgData comes first because OpenAreaBase() and LastReadNumber() both work from it. Shown is
  // reset because a number from the former area means nothing in the new base.
  MsgData.Struct2Class(wanted);
  Msg = OpenAreaBase(MsgData, *this);
  Shown = 0;
  Log->Write(":Message Area: %s - %s", MsgData.Key, MsgData.Display);
  // The tag keeps a number, but MsgData.LastRead takes the position: if number 120 is the 37th
  // message, it becomes 37. CurrentNumber() reverses this. An area without a base gets 0 and still
  // becomes the current one.
  MsgData.LastRead = Msg ? Msg->UidToMsgn(LastReadNumber()) : 0;
  if (Msg) View().StoreCounters();

  User->LastMsgArea = MsgData.Key;
  UpdateUser(*this);
  return true;
}

bool TMessage::StepArea(bool forward) {
  TMsgData area(Cfg->SystemPath);
  // This places the search at the current area. It fails while no area is open, and then there is
  // nothing to step from.
  if (!area.Read(MsgData.Key, false)) return false;
  // Steps follow the order of the file, pass over areas that the caller may not read, and do not
  // wrap round at either end.
  while (forward ? area.Next() : area.Previous()) {
    if (MayRead(*User, area) && TryArea(area.Key)) return true;
  }
  return false;
}

bool TMessage::SelectArea(std::string_view argument) {
  const bool fullScreen = User->FullScreenLists && Embedded->HasGraphics();
  // The argument serves as the first answer, and later ones come from the prompt. An empty answer,
  // which an aborted session also gives, ends the loop with false.
  for (std::string answer = argument.empty() ? AskArea(*Embedded) : std::string(argument); !answer.empty();
       answer = AskArea(*Embedded)) {
    if (AsksForList(answer, *Language)) {
      const TAreas areas = ReadableAreas(*this);
      if (fullScreen && TMsgAreaListing(*this, areas).Choose()) return true;
      if (!fullScreen && !areas.empty()) PrintAreas(*Embedded, areas, Pages::EachOnItsOwn);
    } else if (answer == "[" || answer == "]") {
      if (StepArea(answer == "]")) return true;
    } else {
      // An exact key wins over a search, so a key that is also part of other areas' names opens
      // its area at once.
      if (TryArea(answer)) return true;
      const TAreas areas = ReadableAreas(*this, answer);
      if (!fullScreen || areas.empty()) {
        PrintMatches(*Embedded, areas);
      } else if (TMsgAreaListing(*this, areas).Choose()) {
        return true;
      }
      // A command line with a name gets one search and does not fall into the prompt. The list and
      // the bracket keys skip this line, so after them the prompt does appear.
      if (!argument.empty()) break;
    }
  }
  return false;
}

bool TMessage::SelectNewArea(std::string_view argument) {
  for (std::string answer = argument.empty() ? AskArea(*Embedded) : std::string(argument); !answer.empty();
       answer = AskArea(*Embedded)) {
    if (!AsksForList(answer, *Language)) {
      // An exact key opens its area even if nothing is new there; the test for news applies to the
      // lists alone. A failed argument leads to the prompt here, unlike in SelectArea().
      if (TryArea(answer)) return true;
      PrintMatches(*Embedded, AreasWithNews(*this, answer));
    } else if (!Embedded->HasGraphics()) {
      PrintAreas(*Embedded, AreasWithNews(*this), Pages::RunOn);
    } else if (TMsgNewAreaListing(*this).Choose()) {
      return true;
    }
  }
  return false;
}
