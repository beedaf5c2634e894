/*
 * Has a caller tag areas for offline packets, by typed key and in the full screen list, and
 * restrict them by date. Choose runs a menu command with the given keys and returns its text,
 * while other checks type first and call TOffline directly. The tags are kept in User.MsgTag,
 * which the fixture clears after adding its areas, and Tagged joins the keys of those that are
 * set, with a space after each.
 */
#include <gmock/gmock.h>

#include "bbs/offline/offline.h"
#include "tests/support/offline_caller.h"

namespace {

using enum MenuCommand;
using testing::HasSubstr;
using testing::Not;

class OfflineAreas : public testing::Test, public TOfflineCaller {
 protected:
  OfflineAreas() {
    AddArea("ONE");
    AddArea("HIGH", [](MESSAGE &area) { area.Level = 99; });
    AddArea("ONLINE", [](MESSAGE &area) { area.Offline = 0; });
    AddArea("TWO", [](MESSAGE &area) { area.ActiveMsgs = 7; });
    User.MsgTag.Clear();
  }

  std::string Tagged() const {
    std::string keys;
    for (const MSGTAG &tag : User.MsgTag) keys += tag.Tagged ? tag.Area.Str() + ' ' : "";
    return keys;
  }
};

TEST_F(OfflineAreas, AreTaggedByKeyWhenTheyAreOnOffer) {
  User.Ansi = 0;
  // HIGH fails by its level and ONLINE by its Offline setting. Naming ONE twice tags it and untags
  // it again.
  const std::string text = Choose(TagAreas, "two high online nowhere one one\r?\r\r");
  EXPECT_THAT(text, HasSubstr("Area TWO tagged.\nThat area doesn't exist!.\nArea ONE tagged.\nArea ONE untagged.\n"));
  EXPECT_THAT(text, HasSubstr(" ONE                  0  About ONE\n*TWO            *     7  About TWO\n"));
  EXPECT_THAT(Choose(ViewTaggedAreas),
              testing::AllOf(HasSubstr("TWO                  7  About TWO\n"), Not(HasSubstr("ONE"))));
  EXPECT_THAT(Choose(UntagAreas, "?\rhigh\r"),
              testing::AllOf(HasSubstr("About TWO"), HasSubstr("There is no such Conference")));
  Choose(TagAreas, "-\r\r");
  EXPECT_EQ(Tagged(), "");

  Embedded.FollowUser();
  Type("?\ronline\rone\r");
  TOffline(Context()).AddConference();
  EXPECT_THAT(Text(), HasSubstr("Sorry, no such Conference"));
  EXPECT_EQ(Tagged(), "ONE ");
}

TEST_F(OfflineAreas, AreTaggedInTheFullScreenList) {
  Type("?\r\x18 ");
  TOffline(Context()).ManageTagged();
  EXPECT_EQ(Screen().Row(4), " ONE                  0  About ONE");
  EXPECT_EQ(Screen().Row(5), "*TWO            *     7  About TWO");
  EXPECT_EQ(Tagged(), "TWO ");

  // Enter picks an area, which then is tagged, and stays so.
  for (int pick = 0; pick < 2; pick++) {
    Type("?\r\r\r");
    TOffline(Context()).ManageTagged();
    EXPECT_EQ(Tagged(), "TWO ONE ");
  }
  EXPECT_THAT(Text(), HasSubstr("Area ONE tagged."));
}

TEST_F(OfflineAreas, TheOldestDateIsAMidnightAndABadOneChangesNothing) {
  User.LastCall = MDATE{3, 1, 1998, 17, 30}.UnixTime();
  Choose(TagAreas, "one\r\r");
  // An empty line takes the day of the last call without its time, 17:30. Of the short years, 98
  // means 1998 and 05 means 2005. An empty optional stands for input that is refused, such as 30
  // February or a date without a year.
  const std::pair<std::string, std::optional<MDATE>> cases[] = {{"", MDATE{3, 1, 1998}},
                                                                {"1-2-98", MDATE{1, 2, 1998}},
                                                                {"1-2-05", MDATE{1, 2, 2005}},
                                                                {"1-2-1998", MDATE{1, 2, 1998}},
                                                                {"30-2-98", {}},
                                                                {"1-13-98", {}},
                                                                {"0-1-98", {}},
                                                                {"1-2", {}},
                                                                {"soon", {}}};
  for (const auto &[typed, day] : cases) {
    // The 5 shows whether a field was touched: a date that is accepted sets LastRead to 0, and a
    // bad one leaves both fields at 5.
    User.MsgTag.LastRead = User.MsgTag.OldestDate = 5;
    User.MsgTag.Update();
    EXPECT_THAT(Choose(RestrictDate, typed + "\r"), HasSubstr("for 3-01-98: "));
    EXPECT_EQ(+User.MsgTag.OldestDate, day ? day->UnixTime() : 5) << typed;
    EXPECT_EQ(+User.MsgTag.LastRead, day ? 0U : 5U) << typed;
  }
}

}  // namespace
