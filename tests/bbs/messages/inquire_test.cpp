/*
 * Searches four areas for text or for the caller's own mail, and reads the subjects shown to see
 * which messages matched and in what order. One area stores nothing and one starts empty, so the
 * search has to get past both. It begins from the reader's open area but must leave that area and
 * the last-read mark alone.
 */
#include "tests/bbs/messages/area_fixture.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Inquire : public AreaFixture {
 protected:
  Inquire() {
    AddArea("A");
    AddArea("B", [](MESSAGE &area) {
      area.Storage = StorageSquish;
      area.EchoMail = 1;
      area.Address = "3:7/1";
      area.Origin = "Other net";
    });
    AddArea("THROUGH", [](MESSAGE &area) { area.Storage = StoragePassthrough; });
    AddArea("EMPTY");
    Post("A", {{"a1", "Bob Reader", "Ann Miller"}, {.Subject = "a2", .Text = {"x", "A NEEDLE here"}}, {"a3needle"}});
    // The word is only in a control line here, and the text search is expected to find b1 by it.
    Post("B", {{.Subject = "b1", .Text = {"\001PID: Needle"}}, {"b2", "Bob Reader", "ann miller"}});
    Reader.OpenArea("A");
    Embedded.More = false;
  }
};

TEST_F(Inquire, WalksTheMatchesOfTheRangeInBothDirections) {
  // B and GONE are tagged, while A has an entry without a tag. GONE doesn't exist and has to be
  // passed over.
  for (const char *key : {"B", "GONE", "A"}) {
    User.MsgTag.New();
    User.MsgTag.Area = key;
    User.MsgTag.Tagged = User.MsgTag.Area != "A";
    User.MsgTag.Add();
  }
  // In the second case N goes a2, a3needle, b1, end; R shows b1 again; P goes back over a3needle
  // and a2 to the other end, where R shows a2.
  const std::pair<const char *, const char *> cases[] = {
      {"\r\rneedle\r\r\rX", "a2 a3needle end"},
      {"ARneedle\rNNNRPPPRX", "a2 a3needle b1 end b1 a3needle a2 end a2"},
      {"?TRneedle\rNX", "b1 end"},
      {"ARhay\r", "end"},
      {"X", ""},
      {"AX", ""},
      {"AR\r", ""},
  };
  for (const auto &[keys, seen] : cases) EXPECT_EQ(Seen(Search(InquireKind::Text, keys)), seen) << keys;
  EXPECT_THAT(Search(InquireKind::Text, "\r\rneedle\r\r\rX"), HasSubstr("Searching area A ..."));
  EXPECT_EQ(Reader.MsgData.Key, "A");
  EXPECT_EQ(LastReadIn(User, "A"), 0u);
}

TEST_F(Inquire, ShowingAPersonalMessageTakesItOffTheUnreceivedOnes) {
  EXPECT_EQ(Seen(Search(InquireKind::Unreceived, "ARX")), "a1");
  // a1 was shown by the search before, so this one starts at b2. The search for personal mail
  // still finds both.
  EXPECT_EQ(Seen(Search(InquireKind::Unreceived, "ARNX")), "b2 end");
  EXPECT_EQ(Seen(Search(InquireKind::Personal, "ARNNX")), "a1 b2 end");
}

TEST_F(Inquire, TheListNamesEachAreaOnceAndEndsAtNo) {
  Type("ALneedle\r");
  TInquire(Context(), Reader.MsgData, InquireKind::Text).Query();
  EXPECT_THAT(Screen().Text(), HasSubstr("Area A - About A\n"
                                         "    2  Bob Reader              All                    a2\n"
                                         "    3  Bob Reader              All                    a3needle\n"
                                         "Area B - About B\n"
                                         "    1  Bob Reader              All                    b1\n"));
  PostMany("EMPTY", 30);
  Embedded.More = true;
  // The n at the first pause ends the list, so s10 is shown and s20 is not.
  EXPECT_THAT(Search(InquireKind::Text, "ALtext\rn\r"), AllOf(HasSubstr(" s10\n"), Not(HasSubstr(" s20\n"))));
}

TEST_F(Inquire, AKeyStopsTheSearch) {
  PostMany("EMPTY", 40);
  // The last key is already waiting while 40 messages are searched: S stops the search before s40,
  // Z does not.
  EXPECT_EQ(Seen(Search(InquireKind::Text, "ARs40\rS")), "end");
  EXPECT_EQ(Seen(Search(InquireKind::Text, "ARs40\rZ")), "s40");
}

TEST_F(Inquire, AReplyLeavesWithTheAddressAndOriginOfItsArea) {
  // The reader still has A open, so the reply must take its address and origin from B, where b1
  // was found.
  Search(InquireKind::Text, "ARb1\rRYes\r/SAVE\rX");
  EXPECT_THAT(LinesOf(*Base("B"), 3), testing::Contains(" * Origin: Other net (3:7/1)"));
  EXPECT_TRUE(Stored("B").ActiveMsgs == 3);
}

}  // namespace
