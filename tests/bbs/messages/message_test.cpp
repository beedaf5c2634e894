/*
 * Sends keys to the commands that read, list, write and erase messages, then compares their output
 * with what is stored. Do returns the text that a command printed, and Seen reduces it to the
 * subjects in the order shown, with "end" where the messages run out. The caller types and sees
 * positions, but last-read pointers are stored as message numbers, so several tests delete a
 * message first to make the two differ. The last fixture puts other people's private messages
 * among ordinary ones, in three storage formats, and tries a table of routes to them.
 */
#include "tests/bbs/messages/area_fixture.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Reading : public AreaFixture {
 protected:
  Reading() {
    AddArea("CHAT");
    Reader.OpenArea("CHAT");
    Embedded.More = false;
  }

  uint32_t LastRead() { return LastReadIn(User, "CHAT"); }
};

TEST_F(Reading, TheLoopGoesByPositionsAndStoresOnlyWhatItShowed) {
  PostMany("CHAT", 5);
  ASSERT_TRUE(Base("CHAT")->Delete(1));
  // Positions 1 to 4 hold s2 to s5, and the pointer starts at number 3, which is position 2. Enter
  // therefore goes on with s4, and a typed 4 shows s5. After L the direction is reversed: N goes
  // back to s4, P returns to s5, and the next P meets the end. A position that is out of range,
  // such as 999999, shows no message and leaves the pointer at 3.
  const struct {
    const char *Keys, *Seen;
    uint32_t LastRead;
  } cases[] = {
      {"\r\rX", "s4 s5", 5},
      {"F\rX", "s2 s3", 3},
      {"LNPPX", "s5 s4 s5 end", 5},
      {"4\rNRPX", "s5 end s5 s4", 4},
      {"F3\r9\rZX", "s2 s4", 4},
      {"999999\r", "end", 3},
      {"F", "s2", 2},
      {"", "", 3},
  };
  for (const auto &[keys, seen, lastRead] : cases) {
    StoreLastRead(User, "CHAT", 3);
    EXPECT_EQ(Seen(Do(keys, &TMessage::ReadMessages)), seen) << keys;
    EXPECT_EQ(LastRead(), lastRead) << keys;
  }
  // Position 3 comes first and the message number, 4, in parentheses.
  EXPECT_THAT(Log.Text(), HasSubstr(":Display Msg. #3, area CHAT (4)\n"));
  StoreLastRead(User, "CHAT", 5);
  EXPECT_THAT(Do("\r", &TMessage::ReadMessages), AllOf(Not(HasSubstr("new messages")), HasSubstr("the end")));
}

TEST_F(Reading, AnEmptyAreaAsksNothingAndHasNothingToShowOrAnswer) {
  for (const auto command : {&TMessage::ReadMessages, &TMessage::BriefList, &TMessage::TitleList}) {
    EXPECT_EQ(Do("", command), "");
  }
  EXPECT_TRUE(User.MsgTag.Read("CHAT"));
  for (const auto command : {&TMessage::DisplayCurrent, &TMessage::Reply, &TMessage::ReadOriginal}) {
    EXPECT_EQ(Do("", command), "\nThat message isn't available.\n");
  }
}

TEST_F(Reading, SingleStepsAndLinksMoveTheLastReadPointer) {
  Post("CHAT", {{.Subject = "s1", .NextReply = 3}, {"s2"}, {.Subject = "s3", .ReplyTo = 1}, {"s4"}});
  // The steps share one reader, so each starts where the row before it stopped. s1 answers
  // nothing, so ReadOriginal shows nothing there and the pointer stays at 1. From s3 the same
  // command follows ReplyTo back to s1.
  const struct {
    void (TMessage::*Command)();
    const char *Seen;
    uint32_t LastRead;
  } steps[] = {
      {&TMessage::ReadNext, "s1", 1},       {&TMessage::ReadPrevious, "end", 1},
      {&TMessage::ReadOriginal, "", 1},     {&TMessage::ReadReply, "s3", 3},
      {&TMessage::ReadOriginal, "s1", 1},   {&TMessage::ReadNonStop, "s2 s3 s4", 4},
      {&TMessage::DisplayCurrent, "s4", 4}, {&TMessage::ReadPrevious, "s3", 3},
  };
  for (const auto &[command, seen, lastRead] : steps) {
    EXPECT_EQ(Seen(Do("", command)), seen);
    EXPECT_EQ(LastRead(), lastRead) << seen;
  }
  // The last step left the pointer at 3, and opening the area again has to bring the reader back
  // to it.
  Reader.OpenArea("CHAT");
  EXPECT_EQ(Seen(Do("", &TMessage::DisplayCurrent)), "s3");
}

TEST_F(Reading, UnreceiveWorksOnTheMessageShownWhateverWasListedSince) {
  Post("CHAT", {{"mine", "Bob Reader", "ann miller"}, {"other"}});
  const auto received = [&] { return Reader.Msg->ReadHeader(1) && Reader.Msg->Received; };
  Do("", &TMessage::ReadNext);
  EXPECT_TRUE(received());
  // The list goes on past the message shown, yet Unreceive must still clear the mark on number 1.
  Do("1\r\r", &TMessage::BriefList);
  Reader.Unreceive();
  EXPECT_FALSE(received());
}

TEST_F(Reading, WritingObeysTheWriteRule) {
  // The caller has flag 1: WriteFlags 2 asks for a bit that is missing, and WriteDenyFlags 1 bars
  // the one that is there.
  const std::pair<void (*)(MESSAGE &), const char *> rules[] = {
      {[](MESSAGE &area) { area.WriteLevel = 11; }, "(level)"},
      {[](MESSAGE &area) { area.WriteFlags = 2; }, "(flags)"},
      {[](MESSAGE &area) { area.WriteDenyFlags = 1; }, "(flags)"},
  };
  User.AccessFlags = 1;
  for (int i = 0; const auto &[rule, reason] : rules) {
    const std::string key = Format("A%d", i++);
    AddArea(key, rule);
    PostMany(key, 1);
    Reader.OpenArea(key);
    const auto refused = HasSubstr("Sorry, you can't write messages");
    // Reading stays allowed in these areas, so the rule has to hold wherever writing starts: in
    // the reading loop, in a search, and in Reply and Write called directly.
    EXPECT_THAT(Do("FRX", &TMessage::ReadMessages), refused);
    EXPECT_THAT(Search(InquireKind::Text, "CRs1\rRX"), refused);
    EXPECT_THAT(Do("", &TMessage::Reply), refused);
    EXPECT_THAT(Do("", &TMessage::Write), refused);
    EXPECT_THAT(Log.Messages.back(), HasSubstr(reason));
  }
}

TEST_F(Reading, AReplyStoresTheCountersAndLeavesOthersChangesToTheArea) {
  PostMany("CHAT", 2);
  // Changes the stored record after Reader loaded its own copy in the constructor. A reply that
  // wrote that copy back whole would lose the high water mark.
  TMsgData scanner = Stored("CHAT");
  scanner.HighWaterMark = 2;
  ASSERT_TRUE(scanner.Update());

  EXPECT_EQ(Seen(Do("FRYes\r/SAVE\rNX", &TMessage::ReadMessages)), "s1 s1 s2");
  EXPECT_THAT(LinesOf(*Base("CHAT"), 3), ElementsAre("Yes"));
  const TMsgData area = Stored("CHAT");
  EXPECT_EQ(Format("%u %u %u", area.ActiveMsgs, area.LastMessage, area.HighWaterMark), "3 3 2");
}

TEST_F(Reading, AMailReplyGoesToTheMailbox) {
  Post("CHAT", {{"s1", "Ann Miller"}});
  Do("FEPsst\r/SAVE\rX", &TMessage::ReadMessages);
  // The same reply out of a search, so the mailbox ends with two messages and CHAT still with one.
  Search(InquireKind::Text, "CRs1\rEPsst\r/SAVE\rX");
  EXPECT_EQ(Base("CHAT")->Number(), 1u);
  EXPECT_EQ(OpenMailStore(SpecialBase::EMail, Cfg)->Number(), 2u);
}

TEST_F(Reading, KillTakesThePositionThatTheListsShow) {
  Post("CHAT", {{"purged"}, {"keep", "Ann Miller"}, {"kill", "Bob Reader", "ANN MILLER"}, {"bobs"}});
  // With number 1 gone, positions 1, 2 and 3 are keep, kill and bobs, whose numbers are 2, 3 and
  // 4.
  ASSERT_TRUE(Base("CHAT")->Delete(1));
  EXPECT_THAT(Do("1\r", &TMessage::BriefList),
              HasSubstr("    2  Bob Reader              ANN MILLER             kill\n"));
  EXPECT_THAT(Do("F", &TMessage::TitleList), HasSubstr("Msg#: 2\n     To: ANN MILLER\nSubject: kill\n"));

  EXPECT_THAT(Do("3\r", &TMessage::Delete), AllOf(HasSubstr("(1-3)"), HasSubstr("can't erase it")));
  EXPECT_THAT(Do("\r", &TMessage::Delete), HasSubstr("#0 is out of range"));
  Do("1", &TMessage::Delete);  // the line drops before Enter
  EXPECT_THAT(Do("4\r2\r", &TMessage::Delete), AllOf(HasSubstr("#4 is out of range"), HasSubstr("#2 ERASED")));
  // keep is still there, since the 1 typed without Enter was not carried out.
  EXPECT_THAT(SubjectsIn(*Base("CHAT")), ElementsAre("keep", "bobs"));
  EXPECT_TRUE(Reader.MsgData.ActiveMsgs == 2);
}

TEST_F(Reading, PlainListsStartWhereAskedAndStopAtMore) {
  PostMany("CHAT", 60);
  StoreLastRead(User, "CHAT", 58);
  Embedded.More = true;
  EXPECT_THAT(Do("=\r\r", &TMessage::BriefList), AllOf(HasSubstr("s58\n"), Not(HasSubstr("s57\n"))));
  // 99 lies past the 60 messages, and the list shows s1 all the same. The y asks for another page,
  // and n stops after s43.
  EXPECT_THAT(Do("99\ryn", &TMessage::BriefList), AllOf(HasSubstr("s1\n"), HasSubstr("s43\n"), Not(HasSubstr("s44"))));
  EXPECT_EQ(Seen(Do("\r\r", &TMessage::TitleList)), "s59 s60");
  EXPECT_EQ(Seen(Do("Ln", &TMessage::TitleList)), "s60 s59 s58 s57");
  EXPECT_EQ(LastRead(), 58u);
}

TEST_F(Reading, ThePickListPagesToTheEndAndShowsARow) {
  Post("CHAT", {{"by", "Ann Miller"}, {"for", "Bob Reader", "Ann Miller"}});
  PostMany("CHAT", 100);
  User.FullScreenLists = 1;
  Type("1\r");
  Reader.BriefList();
  const TCallerScreen screen = Screen();
  EXPECT_EQ(screen.Row(1), "CHAT - About CHAT");
  // Two messages come before s1, so position 18 is s16. Rows 4 to 21 hold the 18 messages of a
  // page.
  EXPECT_EQ(screen.Row(21), "   18  Bob Reader            All                   s16");
  // Column 8 begins the sender and column 30 the addressee. The caller's own name gets 0x0C in
  // either column: as sender in row 4, as addressee in row 5.
  EXPECT_THAT(
      (std::array{screen.Attribute(4, 8), screen.Attribute(4, 30), screen.Attribute(5, 8), screen.Attribute(5, 30)}),
      ElementsAre(0x0C, 0x0A, 0x0E, 0x0C));

  // The 102 messages fill six pages, and paging six times ends on the last one, s100.
  EXPECT_EQ(Seen(Do("1\r" + std::string(6, Ctrl('V')) + "\r\rX", &TMessage::BriefList)), "s100");
  // 70 steps down from position 1 lead to position 71, which is s69.
  EXPECT_EQ(Seen(Do("1\r" + std::string(70, Ctrl('X')) + "\r\rX", &TMessage::BriefList)), "s69");
  EXPECT_EQ(LastRead(), 0u);
}

TEST_F(Reading, TheMenusReachTheAreaThatTheLastCallLeft) {
  AddArea("CARS");
  Post("CARS", {{"purged"}, {"s1"}, {.Subject = "s2", .Text = {"\001PID: Hidden"}}});
  ASSERT_TRUE(Base("CARS")->Delete(1));
  AddMenu("main", {MenuItem("A", MenuCommand::ChangeMessageArea, "cars"), MenuItem("K", MenuCommand::ToggleKludges),
                   MenuItem("N", MenuCommand::ReadNextMessage), MenuItem("1", MenuCommand::ReadIndividualMessage)});
  EXPECT_EQ(Seen(Visit("A1\r\r")), "s1");
  EXPECT_THAT(Visit("KN"), AllOf(HasSubstr("Subject: s2"), HasSubstr("PID: Hidden")));
}

// The message between two others lies between two that the caller may see, behind a gap in the numbers, and its
// kludges claim that it is the caller's.
class AnothersPrivateMessage : public AreaFixture, public testing::WithParamInterface<StorageCode> {
 protected:
  AnothersPrivateMessage() {
    AddArea("CHAT", [](MESSAGE &area) { area.Storage = GetParam(); });
    // In either case the four messages below get the numbers 2 to 5, so the secret that both links
    // point at is number 3.
    if (GetParam() != StorageFido) {  // which never uses the number 1
      Post("CHAT", {{"purged"}});
      EXPECT_TRUE(Base("CHAT")->Delete(1));
    }
    Post("CHAT", {{.Subject = "before", .To = "Ann Miller", .NextReply = 3},
                  {"secret", "Bob Reader", "Cy Young", true, {"\001To: Ann Miller <ann@example.org>", "secret text"}},
                  {.Subject = "after", .ReplyTo = 3},
                  {"secret", "Bob Reader", "", true, {"secret text"}}});
    // An empty real name must not match the empty addressee of the last private message.
    User.RealName.clear();
    Embedded.More = false;
  }
};

TEST_P(AnothersPrivateMessage, IsReachedByNoRoute) {
  const uint32_t position = Base("CHAT")->UidToMsgn(3);
  const std::string typed = Format("%u\r", position);
  const std::string quote = "x\r/OK\rQ?\r1\r9\rLS";  // lists what may be quoted, quotes it and saves
  const auto then = [](auto... steps) { return [=](TMessage &reader) { (std::invoke(steps, reader), ...); }; };
  const auto byNumber = [](TMessage &reader) { reader.Read(3); };
  const auto pointAtIt = [&](TMessage &reader) { reader.MsgData.LastRead = position; };
  const auto pickList = [&](TMessage &) { User.FullScreenLists = 1; };
  const auto search = [&](InquireKind kind) {
    return [this, kind](TMessage &reader) { TInquire(Context(), reader.MsgData, kind).Query(); };
  };
  // The last three rows ask for the secret just before a reply, whose quote must then come from a
  // message that the caller may see.
  const struct {
    std::string Keys;
    std::function<void(TMessage &)> Action;
    const char *Shows;  // that the attempt was really made
  } attempts[] = {
      {"FNNPPX", &TMessage::ReadMessages, "after"},
      {"LNNX", &TMessage::ReadMessages, "before"},
      {typed + "X", &TMessage::ReadMessages, "after"},
      {"", then(&TMessage::ReadNext, &TMessage::ReadNext, &TMessage::ReadPrevious), "after"},
      {"", &TMessage::ReadNonStop, "after"},
      {"", byNumber, "can't read"},
      {"", then(&TMessage::ReadNext, &TMessage::ReadReply), "can't read"},
      {"", then(pointAtIt, &TMessage::DisplayCurrent), "can't read"},
      {"", then(pointAtIt, &TMessage::Unreceive, &TMessage::Reply), "can't read"},
      {typed + "\r", &TMessage::BriefList, "after"},
      {"1\r\r\r\x18\r\r\x18\r\rX", then(pickList, &TMessage::BriefList), "Subject: after"},
      {"F\r", &TMessage::TitleList, "after"},
      {"ARSECRET\r", search(InquireKind::Text), "the end"},
      {"CLtext\r\r", search(InquireKind::Text), "after"},
      {"CRNX", search(InquireKind::Personal), "before"},
      {typed, &TMessage::Delete, "can't erase"},
      {"", then(&TMessage::ReadNext, byNumber, &TMessage::Unreceive), "can't read"},
      {"F" + typed + "R" + quote + "X", &TMessage::ReadMessages, "> Text"},
      {"F" + typed + "E" + quote + "X", &TMessage::ReadMessages, ">Text"},
      {quote, then(&TMessage::ReadNext, byNumber, &TMessage::Reply), "> Text"},
  };
  for (const auto &[keys, action, shows] : attempts) {
    SCOPED_TRACE(keys + shows);
    User.FullScreenLists = 0;
    StoreLastRead(User, "CHAT", 0);
    Reader.OpenArea("CHAT");
    const std::string text = Do(keys, action);
    EXPECT_THAT(text, AllOf(HasSubstr(shows), Not(HasSubstr("secret")), Not(HasSubstr("Cy Young"))));
    // Drops keys that this attempt left unread, which the next one would otherwise take as its
    // own.
    Com.ClearInbound();
    const auto base = Base("CHAT");
    EXPECT_TRUE(base->ReadHeader(3) && base->Private && !base->Received);
  }

  // The addressee, in whatever case the name is written, does get the text by the same number, so
  // the refusals above come from the access rule and not from a damaged message.
  User.RealName = "cy young";
  EXPECT_THAT(Do("", byNumber), HasSubstr("secret text"));
}

INSTANTIATE_TEST_SUITE_P(Formats, AnothersPrivateMessage, testing::Values(StorageJam, StorageSquish, StorageFido));

}  // namespace
