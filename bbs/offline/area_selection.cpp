// Choosing the areas that go into packets, and the date of the oldest message.
#include <algorithm>

#include "bbs/offline/offline.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "vesk_api/config.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestTagAnswer = 31;
// Room for a day and month of two digits and a year of four, such as 31-12-2024.
constexpr size_t LongestDate = 10;
constexpr int AreaHeaderCount = 4;
constexpr int ConferenceHeaderCount = 3;

// Walks the area file with an object of its own, so a record that the caller has loaded elsewhere
// stays in place. What is stored is a copy of the MESSAGE part, which remains valid as the walk
// moves on.
std::vector<MESSAGE> AreasOnOffer(const TSessionContext &caller) {
  std::vector<MESSAGE> areas;
  TMsgData area(caller.Cfg->SystemPath);
  for (bool more = area.First(); more; more = area.Next()) {
    if (IsOnOffer(*caller.User, area)) areas.push_back(area);
  }
  return areas;
}

void SetTagged(TUser &user, std::string_view key, bool tagged) {
  TMsgTag &tag = user.MsgTag;
  // An area without a tag record gets one first, even when it is being untagged. The flag is then
  // set and written the same way for old and new records. This leaves user.MsgTag on the record of
  // this key, so a walk through MsgTag must not call it midway.
  if (!tag.Read(key)) {
    tag.New();
    tag.Area = key;
    tag.Add();
  }
  tag.Tagged = tagged;
  tag.Update();
}

// The widths match PrintArea: a mark, 15 columns of key, a mark and a blank, 5 of count, two
// blanks and 54 of description, 79 in all.
void PrintAreaRule(TEmbedded &terminal) { terminal.Printf(WHITE " " RULE "%c  " RULE "%c  " RULE "%c\n", 15, 5, 54); }

void PrintAreaHeader(TEmbedded &terminal) {
  terminal.Printf("\f\n" WHITE " Area             Msgs   Description\n");
  PrintAreaRule(terminal);
}

void PrintArea(const TSessionContext &caller, const MESSAGE &area) {
  // Both wordings take 18 columns, so the counts line up whether or not the area is tagged.
  caller.Embedded->Printf(
      IsTagged(*caller.User, area.Key) ? YELLOW "*" LIGHT_MAGENTA "%-15.15s" YELLOW "* " : LIGHT_MAGENTA " %-15.15s  ",
      area.Key);
  caller.Embedded->Printf(GREEN "%5ld  " CYAN "%.54s\n", area.ActiveMsgs, area.Display);
}

void ListAreas(const TSessionContext &caller) {
  TEmbedded &terminal = *caller.Embedded;
  PrintAreaHeader(terminal);
  int count = AreaHeaderCount;
  bool turned = false;
  for (const MESSAGE &area : AreasOnOffer(caller)) {
    if (count == MoreStop || terminal.AbortSession()) break;
    // The new page is started only once another area is there to print; a list that ends at a page
    // break gets no empty header.
    if (count == MoreNewPage) {
      PrintAreaHeader(terminal);
      count = AreaHeaderCount;
      turned = true;
    }
    PrintArea(caller, area);
    count = terminal.MoreQuestion(count);
  }
  // A list of one page needs no closing pause. After a page turn there is one, unless the last
  // answer was itself a page break, where the caller has just been asked.
  if (turned && count > MoreNewPage) terminal.MoreQuestion(MoreFullPage);
  terminal.Printf("\n" YELLOW "Areas marked with an \"*\" are currently tagged.\n");
}

void PrintConferenceHeader(TEmbedded &terminal) {
  terminal.Printf("\n" LIGHT_GREEN "Conference       Msgs   Description\n");
  terminal.Printf(WHITE RULE "%c  " RULE "%c  " RULE "%c\n", 15, 5, 55);
}

void PrintConference(TEmbedded &terminal, const MESSAGE &area) {
  terminal.Printf(LIGHT_CYAN "%-15.15s  " YELLOW "%5ld  %.55s\n", area.Key, area.ActiveMsgs, area.Display);
}

void ListConferences(const TSessionContext &caller) {
  PrintConferenceHeader(*caller.Embedded);
  int count = ConferenceHeaderCount;
  for (const MESSAGE &area : AreasOnOffer(caller)) {
    if (count == MoreStop || caller.Embedded->AbortSession()) break;
    PrintConference(*caller.Embedded, area);
    count = caller.Embedded->MoreQuestion(count);
  }
}

// Empty when the session aborts.
std::string AskConference(TEmbedded &terminal) {
  terminal.Printf("\n" LIGHT_CYAN "Enter the name of the Conference, or ? for a list: " YELLOW_ON_BLUE);
  const std::string answer = terminal.Input(decltype(MESSAGE::Key)::MaxLength, InputField);
  // Callers take an empty name as the end of the dialogue, so whatever was typed before an abort
  // is dropped.
  return terminal.AbortSession() ? std::string() : answer;
}

// Day-month-year. A short year falls in 1990 to 2089.
std::optional<MDATE> ParseDate(std::string_view text) {
  const std::vector<std::string_view> parts = SplitWords(Trim(text), "-");
  if (parts.size() != 3) return std::nullopt;
  const auto day = ParseNumber(parts[0]), month = ParseNumber(parts[1]);
  auto year = ParseNumber(parts[2]);
  // The limits are checked before the casts below narrow the numbers: a day of 257 would otherwise
  // become 1.
  if (!day || !month || !year || *day > 31 || *month > 12 || *year > 9999) return std::nullopt;
  // "89" gives 2089 and "90" gives 1990. A year typed with four digits is taken as it stands.
  if (parts[2].size() < 4) *year += *year < 90 ? 2000 : 1900;

  const MDATE date{static_cast<uint8_t>(*day), static_cast<uint8_t>(*month), static_cast<uint16_t>(*year)};
  // A date that doesn't exist cannot come back from Unix time with the same day and month, so
  // 31-4-2024 is refused although it passes the limits above.
  const MDATE real = MDATE::FromUnixTime(date.UnixTime());
  return real.Day == date.Day && real.Month == date.Month ? std::optional(date) : std::nullopt;
}

// A full-screen list of the areas on offer. The base class runs it and calls these hooks; Begin
// loads the items once, and the tag marks are looked up afresh as each line is printed.
class TMsgAreaSelect : public TListingsOf<MESSAGE> {
 public:
  using TListingsOf::TListingsOf;

 private:
  void Begin() override { Items = AreasOnOffer(*this); }

  void PrintTitles() override {
    PrintAreaHeader(*Embedded);
    // The footer is drawn before the lines, and the cursor then returns to the first list row,
    // where printing goes on.
    Embedded->MoveCursor(FooterRow(), 1);
    PrintAreaRule(*Embedded);
    Embedded->Printf(TText::FileAreaDescription1);
    Embedded->Printf(TText::FileAreaDescription2);
    Embedded->MoveCursor(FirstRow, 1);
  }

  void PrintLine() override { PrintArea(*this, Item()); }
  // Both cursor hooks start in column 2, so the tag mark in column 1 survives as the cursor moves.
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 2, TText::MessageAreaCursor, Item().Key); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 2, TText::MessageAreaKey, Item().Key); }

  void Tag() override {
    const bool tagged = !IsTagged(*User, Item().Key);
    SetTagged(*User, Item().Key, tagged);
    const char *mark = tagged ? "*" : " ";
    // Redraws the line's start in place, with the key inverted because the cursor is still on it,
    // and a mark or a blank on either side.
    Embedded->PrintfAt(Row(), 1, YELLOW "%s" INVERSE "%-15.15s" YELLOW "%s", mark, Item().Key, mark);
  }
};

}  // namespace

// An area without a record counts as untagged. The lookup loads the record into user.MsgTag, so it
// moves that object even though it only asks.
bool IsTagged(TUser &user, std::string_view key) { return user.MsgTag.Read(key) && user.MsgTag.Tagged == 1; }

void TOffline::ChangeTag(std::string_view key, bool tagged) {
  SetTagged(*User, key, tagged);
  Embedded->Printf(YELLOW "Area " LIGHT_GREEN "%s" YELLOW " %s.\n", key, tagged ? "tagged" : "untagged");
}

void TOffline::ManageTagged() {
  Embedded->Printf("\n" WHITE "Please enter the names of the areas to tag/untag.\n");
  for (;;) {
    Embedded->Printf(LIGHT_CYAN "[Enter area(s) to tag, \"?\"=list areas, \"-\"=delete all, <enter>=Quit]\n");
    Embedded->Printf(WHITE "Tag area: ");
    const std::string answer = Embedded->Input(LongestTagAnswer);
    if (answer.empty() || Embedded->AbortSession()) return;

    if (answer[0] == '-') {
      // The keys are fetched once, before SetTagged starts to move MsgTag from record to record.
      // The records stay, with their flag cleared.
      for (const std::string &key : TaggedKeys()) SetTagged(*User, key, false);
      Embedded->Printf(WHITE "Done!\n");
    } else if (answer[0] == '?' && Embedded->HasGraphics()) {
      // The list tells the caller that Enter selects an area, so the one chosen goes into packets.
      TMsgAreaSelect list(*this);
      // The area may have been tagged inside the list already, so Enter adds a tag but doesn't
      // take one away.
      if (list.Run() && !IsTagged(*User, list.Item().Key)) ChangeTag(list.Item().Key, true);
    } else if (answer[0] == '?') {
      ListAreas(*this);
    } else {
      // Each name is toggled on its own: with A tagged and B not, the answer "A B" untags A and
      // tags B.
      for (const std::string_view key : SplitWords(answer)) {
        if (!Areas.Read(key)) {
          Embedded->Printf(LIGHT_RED "That area doesn't exist!.\n");
        } else if (IsOnOffer(*User, Areas)) {
          ChangeTag(Areas.Key, !IsTagged(*User, key));
        }
      }
    }
  }
}

void TOffline::AddConference() {
  if (Embedded->HasGraphics()) {
    TMsgAreaSelect(*this).Run();
    return;
  }
  for (std::string key; !(key = AskConference(*Embedded)).empty();) {
    if (key == "?") {
      ListConferences(*this);
    } else if (ReadOffered(key)) {
      // The key is taken from the area record that ReadOffered has loaded, and one successful
      // choice ends the dialogue.
      return SetTagged(*User, Areas.Key, true);
    } else {
      Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, no such Conference is accessible to you.\n");
    }
  }
}

void TOffline::RemoveArea() {
  std::string key;
  while ((key = AskConference(*Embedded)) == "?") Display();
  // An abort also yields an empty key, and is sorted out here so that it isn't reported as an
  // unknown Conference.
  if (Embedded->AbortSession()) return;
  if (User->MsgTag.Read(key)) return SetTagged(*User, key, false);
  Embedded->Printf("\n" LIGHT_MAGENTA "There is no such Conference in your offline reader configuration.\n");
}

void TOffline::Display() {
  Embedded->Printf("\n" LIGHT_GREEN "You have selected the following Conference(s):\n");
  if (User->MsgTag.First()) PrintConferenceHeader(*Embedded);
  for (const std::string &key : TaggedKeys()) {
    // A tag whose area no longer exists is passed over. Areas is left on the last record read.
    if (Areas.Read(key)) PrintConference(*Embedded, Areas);
  }
  Embedded->Printf("\n");
}

void TOffline::RestrictDate() {
  const MDATE lastCall = MDATE::FromUnixTime(User->LastCall);
  Embedded->Printf("\n" WHITE "Enter date of oldest message to pack, or press <enter> for %d-%02d-%d: ", lastCall.Day,
                   lastCall.Month, lastCall.Year % 100);
  const std::string answer = Embedded->Input(LongestDate);
  if (Embedded->AbortSession()) return;

  const std::optional<MDATE> day =
      answer.empty() ? MDATE{lastCall.Day, lastCall.Month, lastCall.Year} : ParseDate(answer);
  if (!day) return Embedded->Printf("\n" LIGHT_MAGENTA "That is not a date. Please type day-month-year.\n" PAUSE PAUSE);

  TMsgTag &tag = User->MsgTag;
  for (bool more = tag.First(); more; more = tag.Next()) {
    if (tag.Tagged != 1) continue;
    tag.LastRead = 0;
    // The time is kept within 32 unsigned bits: a date before 1970 becomes 0, and one in 2200
    // becomes the largest value.
    tag.OldestDate = std::clamp<time_t>(day->UnixTime(), 0, UINT32_MAX);
    tag.Update();
  }
}
