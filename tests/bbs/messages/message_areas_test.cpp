/*
 * Takes a caller through the ways of choosing a message area and checks which area the reader ends
 * up in. The fixture adds five areas, three of which shut the caller out, so CHAT and CARS are the
 * ones to step through. Select and SelectNew type keys at the prompt, return its output and leave
 * the result in Opened, which keeps its value until the next such call. The area itself is then
 * read from Reader.MsgData.
 */
#include "tests/bbs/messages/area_fixture.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class MessageAreas : public AreaFixture {
 protected:
  MessageAreas() {
    // DENIED bars the bit 0x10 that the caller has, while FLAGGED asks for 0x30, of which the
    // caller lacks 0x20.
    User.AccessFlags = 0x10;
    AddArea("SYSOP", [](MESSAGE &area) { area.Level = 100; });
    AddArea("CHAT");
    AddArea("DENIED", [](MESSAGE &area) { area.DenyFlags = 0x10; });
    AddArea("FLAGGED", [](MESSAGE &area) { area.AccessFlags = 0x30; });
    AddArea("CARS", [](MESSAGE &area) { area.EchoTag = "MOTORS"; });
  }

  std::string Select(std::string_view keys, std::string_view argument = {}) {
    return Do(keys, [&](TMessage &reader) { Opened = reader.SelectArea(argument); });
  }
  std::string SelectNew(std::string_view keys) {
    return Do(keys, [&](TMessage &reader) { Opened = reader.SelectNewArea(); });
  }

  bool Opened = false;
};

TEST_F(MessageAreas, OpeningCountsTheMessagesAndRemembersTheArea) {
  PostMany("CARS", 4);
  ASSERT_TRUE(Base("CARS")->Delete(2));
  StoreLastRead(User, "CARS", 3);
  Reader.OpenArea("cars");

  // The stored pointer is a number, LastRead in memory a position: with number 2 deleted, number 3
  // is the second of 1, 3 and 4.
  EXPECT_EQ(Reader.MsgData.LastRead, 2u);
  const TMsgData area = Stored("CARS");
  EXPECT_EQ(Format("%u %u %u", area.ActiveMsgs, area.FirstMessage, area.LastMessage), "3 1 4");
  EXPECT_THAT(Log.Text(), HasSubstr(":Message Area: CARS - About CARS\n"));
  TUser stored;
  ASSERT_TRUE(stored.GetData("Ann Miller"));
  EXPECT_EQ(stored.LastMsgArea, "CARS");
  EXPECT_EQ(LastReadIn(stored, "CARS"), 3u);
}

TEST_F(MessageAreas, NoRouteLeadsIntoAForbiddenArea) {
  for (const std::string key : {"SYSOP", "DENIED", "FLAGGED"}) {
    Post(key, {{"secret", "Bob Reader", "Ann Miller"}});
    User.MsgTag.New();
    User.MsgTag.Area = key;
    User.MsgTag.Tagged = 1;
    User.MsgTag.Add();
    Reader.OpenArea(key);
    EXPECT_THAT(Select(key + "\r?\r\r"), AllOf(HasSubstr("isn't available"), Not(HasSubstr("About " + key))));
    EXPECT_THAT(SelectNew(key + "\r\r"), HasSubstr("isn't available"));
    EXPECT_EQ(Reader.MsgData.Key, "CHAT");
  }
  for (const char *keys : {"AR", "TR"}) EXPECT_EQ(Seen(Search(InquireKind::Personal, keys)), "end");

  // Loads the record past OpenArea, so the search itself has to refuse the area.
  Reader.MsgData.Read("SYSOP");
  EXPECT_EQ(Seen(Search(InquireKind::Personal, "CR")), "end");
}

TEST_F(MessageAreas, WithoutABaseTheCommandsDoNothing) {
  AddArea("THROUGH", [](MESSAGE &area) { area.Storage = StoragePassthrough; });
  Reader.OpenArea("THROUGH");
  EXPECT_EQ(User.LastMsgArea, "THROUGH");
  for (const auto command : {&TMessage::ReadMessages, &TMessage::ReadNext, &TMessage::ReadReply, &TMessage::ReadNonStop,
                             &TMessage::Write, &TMessage::Reply, &TMessage::DisplayCurrent, &TMessage::Unreceive,
                             &TMessage::Delete, &TMessage::BriefList, &TMessage::TitleList}) {
    EXPECT_EQ(Do("", command), "");
  }
}

TEST_F(MessageAreas, ThePromptStepsSearchesAndTakesAnArgument) {
  Reader.OpenArea("");
  // The steps don't wrap. At CHAT, the first open area, [ finds nothing and the prompt asks again,
  // then ] opens CARS. From there another ] finds nothing, and the empty line leaves.
  Select("[\r]\r");
  EXPECT_TRUE(Opened && Reader.MsgData.Key == "CARS");
  Select("]\r\r");
  EXPECT_FALSE(Opened);

  // The word fits the echo tag MOTORS of CARS. A partial match is listed, not opened.
  EXPECT_THAT(Select("", "motor"), AllOf(HasSubstr("CARS                 0  About CARS\n"), Not(HasSubstr("CHAT")),
                                         Not(HasSubstr("Prior"))));
  EXPECT_FALSE(Opened);
  EXPECT_EQ(Select("", "chat"), "");
  EXPECT_TRUE(Opened && Reader.MsgData.Key == "CHAT");
}

TEST_F(MessageAreas, ListsArePagedAndThePickListOpensOnTheCurrentArea) {
  for (int i = 1; i <= 40; i++) AddArea(Format("A%02d", i));
  EXPECT_THAT(Select("?\rn\r"), AllOf(HasSubstr("About A18"), Not(HasSubstr("About A19"))));

  User.FullScreenLists = 1;
  Reader.OpenArea("A20");
  EXPECT_THAT(Select("\x18\r", "?"), AllOf(HasSubstr("About A17"), Not(HasSubstr("About A16"))));
  EXPECT_EQ(Reader.MsgData.Key, "A21");
  // The part of a key fits A30 to A39, and Enter takes the first.
  Select("a3\r\r");
  EXPECT_EQ(Reader.MsgData.Key, "A30");
  EXPECT_THAT(Select("", "nothing"), HasSubstr("isn't available"));
}

TEST_F(MessageAreas, OnlyAVisitedAreaWithUnreadMessagesHasNews) {
  AddArea("UNSEEN");
  for (const char *key : {"UNSEEN", "CARS", "CHAT"}) {
    PostMany(key, 2);
    Reader.OpenArea(key);
  }
  // CHAT is read to its end and CARS has one message left, while UNSEEN gets no stored pointer
  // here, so its two messages are no news.
  StoreLastRead(User, "CHAT", 2);
  StoreLastRead(User, "CARS", 1);
  const auto onlyCars = AllOf(HasSubstr("About CARS"), Not(HasSubstr("About CHAT")), Not(HasSubstr("UNSEEN")));
  EXPECT_THAT(SelectNew("about\r?\r\r"), onlyCars);
  EXPECT_TRUE(Opened && Reader.MsgData.Key == "CARS");
  Embedded.Ansi = false;
  EXPECT_THAT(SelectNew("?\r\r"), onlyCars);
}

}  // namespace
