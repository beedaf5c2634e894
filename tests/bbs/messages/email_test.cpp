/*
 * Writes, answers, lists and deletes mail as a scripted caller, then opens the stores afresh to
 * see what was kept. Local mail goes to one store and mail for other systems to a second, with a
 * copy in the first. The mail object is built before the fixture fills in the settings, and tests
 * change these between calls, so a call has to use them as they are at that moment. It also keeps
 * the caller's place, which later calls go on from.
 */
#include "bbs/messages/email.h"

#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/test_caller.h"
#include "vesk_api/nodes.h"

namespace {

using namespace testing;

struct Mailbox : Test, TTestCaller {
  TEMail Mail{Context()};

  Mailbox() {
    Cfg.EMailStorage = StorageSquish;
    Cfg.EMailPath = "mailbox";
    Cfg.NetMailStorage = StorageJam;
    Cfg.NetMailPath = "netmail";
    Cfg.Addresses.Add("2:100/1");
    // The caller goes by two names, Ann Miller and Annabel Miller, and mail to either is theirs.
    User.RealName = "Annabel Miller";
    Embedded.More = false;
  }
  std::unique_ptr<TMailStore> Open(SpecialBase base = SpecialBase::EMail) { return OpenMailStore(base, Cfg); }
  void Deliver(std::string_view from, std::string_view to, std::string_view subject, const TTextLines &text = {"Text"},
               std::string_view fromAddress = {}) {
    const auto base = Open();
    ComposeMessage(*base, subject, text);
    base->From = from;
    base->To = to;
    base->FromAddress = fromAddress;
    ASSERT_TRUE(base->Add());
  }
  // Reads without wrapping, so that lines compare as they were stored. The message has to exist,
  // or the read fails the test.
  std::unique_ptr<TMailStore> Newest(SpecialBase which = SpecialBase::EMail) {
    auto base = Open(which);
    EXPECT_TRUE(base->Read(base->Highest(), Unwrapped));
    return base;
  }
};

TEST_F(Mailbox, WritesLocalMailInEveryFormat) {
  Cfg.HudsonBase = System.MakeDirectory("hudson") + "/";
  Cfg.EMailBoard = 1;
  for (const uint16_t storage : {StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson}) {
    Cfg.EMailStorage = storage;
    // Nobody is refused and the name asked for again; ANN MILLER is found in spite of the
    // capitals. The N at the end answers the prompt after the message is shown.
    Type("Nobody\rANN MILLER\rNote\rText\r/save\rN");
    Mail.Write(MailKind::Local);
    EXPECT_TRUE(Newest()->Private) << storage;
    Mail.CheckUnread();
    EXPECT_THAT(TakeText(), AllOf(HasSubstr("The user Nobody doesn't exists"), HasSubstr("E-MAIL MESSAGE #1 WRITTEN"),
                                  HasSubstr("Subject: Note\n\nText\n")));
    // The second check must find nothing, which shows that each format keeps the mark of a message
    // already seen.
    Mail.CheckUnread();
    EXPECT_THAT(TakeText(), HasSubstr("Sorry, but you have no mail waiting.")) << storage;
  }
  Cfg.EMailStorage = StoragePassthrough;
  // No name or subject is typed, because the arguments supply both, with the switch in either
  // case. The message can't be stored, so the text stays in the menu until A and Y give it up.
  Type("Text\r/save\rAY");
  Mail.Write(MailKind::Local, R"(/t="Sysop" /S="Feed/back")");
  EXPECT_THAT(Text(), AllOf(HasSubstr("To: Sysop\nSubject: Feed/back\n"), Not(HasSubstr("CONFIRMED"))));
  EXPECT_THAT(Log.Text(), HasSubstr("!Invalid e-mail storage type"));
}

TEST_F(Mailbox, QueuesNetmailAndKeepsACopy) {
  Cfg.Addresses = {};
  Cfg.Addresses.Add("2:100/1.7");
  // An address is not taken as a name, so the name is asked for again, and its letters are then
  // set to capital and small.
  Type("1:2/3\rJEAN-luc o.hara\r1:2/3.4\rYHi\rText\r/save\r");
  Mail.Write(MailKind::FidoNet);
  const auto netmail = Newest(SpecialBase::NetMail);
  // INTL names both ends without their points, so those travel apart: 7 from the board's 2:100/1.7
  // in FMPT and 4 from 1:2/3.4 in TOPT.
  EXPECT_THAT(netmail->Text,
              UnorderedElementsAre("\001INTL 1:2/3 2:100/1", "\001FMPT 7", "\001TOPT 4",
                                   StartsWith("\001MSGID: 2:100/1.7 "), "\001PID: ZuzoVAD/LINUX", "Text"));
  EXPECT_EQ(netmail->To, "Jean-Luc O.Hara");
  EXPECT_EQ(netmail->ToAddress, "1:2/3.4");
  EXPECT_EQ(netmail->Flags(), (TMessageFlags{.Local = true, .Private = true}));
  EXPECT_TRUE(Newest()->Sent);
}

TEST_F(Mailbox, CompletesAnAddressBeforeLookingItUp) {
  TNodes nodes(Cfg.Nodelist);
  nodes.Address = "2:250/100";
  nodes.SystemName = "Far";
  ASSERT_TRUE(nodes.Add());
  // Neither address is typed with a zone. 250/100 takes zone 2 from the board's 2:100/1, and only
  // then matches the node stored as 2:250/100.
  Type("Bob\r250/9\r\r250/100\r\rHi\rText\r/save\r");
  Mail.Write(MailKind::FidoNet);
  EXPECT_THAT(Text(), AllOf(HasSubstr("The node 250/9 was not found"), HasSubstr("2:250/100, Far")));
  EXPECT_THAT(Newest(SpecialBase::NetMail)->ToAddress.Str(), StartsWith("2:250/100"));
}

TEST_F(Mailbox, DoesNotConfirmNetmailThatCannotLeave) {
  const auto write = [&] {
    Type("Bob\r1:2/3\rYHi\rText\r/save\r");
    Mail.Write(MailKind::FidoNet);
    EXPECT_THAT(TakeText(), AllOf(HasSubstr("could not be queued"), Not(HasSubstr("CONFIRMED"))));
  };
  // /dev/null is no directory, so no message base can be made below it.
  Cfg.NetMailPath = "/dev/null/net";
  write();
  Cfg.NetMailPath = "netmail";
  Cfg.Addresses = {};
  write();
  // The caller's own copy is kept both times, though nothing was queued.
  EXPECT_EQ(Open()->Number(), 2);
  EXPECT_THAT(Log.Text(), HasSubstr("!Netmail to 1:2/3 not queued"));
}

TEST_F(Mailbox, RepliesByTheWayTheMailCame) {
  // This address has 41 characters and the addressee field takes 35, so the reply carries it whole
  // in its first line of text.
  const std::string longAddress = "someone.with.a.long.name@mail.example.org";
  // The address decides the way back: none, 0:0/0.0 and the board's own 2:100/1 are answered
  // locally, and 2:250/3.0 by netmail. A From line in the text comes before the address.
  const struct {
    std::string FirstLine, FromAddress, To;
    // The number in the netmail store after the case, which adds up over the table. A case placed
    // after the last one would start from 1.
    uint32_t Queued;
    TTextLines Text;
    std::string Shown;  // as the reply's header names the addressee
  } cases[] = {
      {"\001X", "", "Bob Reader", 0, {"BR>Text"}, "Bob Reader"},
      {"\001X", "0:0/0.0", "Bob Reader", 0, {"BR>Text"}, "Bob Reader"},
      {"\001X", "2:100/1", "Bob Reader", 0, {"BR>Text"}, "Bob Reader (2:100/1)"},
      {"\001From: Joe <Joe@example.org>", "2:100/1", "Joe@example.org", 0, {"J>Text"}, "Joe (Joe@example.org)"},
      {"\001From: Joe <" + longAddress + ">",
       "",
       longAddress.substr(0, 35),
       0,
       {"To: " + longAddress, "", "J>Text"},
       "Joe (" + longAddress + ")"},
      {"\001X", "2:250/3.0", "Bob Reader", 1, {"BR>Text"}, "Bob Reader (2:250/3)"},
  };
  for (const auto &c : cases) {
    Deliver("Bob Reader", "Ann Miller", "Hi", {c.FirstLine, "Text"}, c.FromAddress);
    // Q1 with 9 as its end quotes just the one line there is, since control lines aren't offered.
    Type("R/ok\rQ1\r9\rSN");
    Mail.ReadMessages(false);
    EXPECT_THAT(TakeText(), HasSubstr("     To: " + c.Shown + "\n"));
    const auto reply = Newest();
    reply->Text.RemoveIf(IsKludge);
    EXPECT_EQ(reply->To, c.To);
    EXPECT_THAT(reply->Text, ElementsAreArray(c.Text));
    EXPECT_EQ(Open(SpecialBase::NetMail)->Number(), c.Queued);
  }
}

TEST_F(Mailbox, AReplyToAnAreaGoesToItsOriginAndLeavesTheAreaAlone) {
  const auto area = OpenMailStore({StorageJam, "echo"});
  // The origin line has 87 characters, more than a row of 80, and the address at its end must
  // still be found.
  ASSERT_TRUE(AddMessage(*area, "Hi", {"Text", " * Origin: " + std::string(60, 'x') + " (3:4/5@fidonet)"}));
  Type("Private\r/save\r");
  EXPECT_FALSE(TMailEditor(Context()).Reply(*area, 1));
  EXPECT_EQ(area->Number(), 1);
  EXPECT_THAT(Newest(SpecialBase::NetMail)->ToAddress.Str(), StartsWith("3:4/5"));
}

TEST_F(Mailbox, TheReadingLoopStaysOnTheMessageShown) {
  Deliver("Bob", "ann miller", "First");
  Deliver("Bob", "Annabel Miller", "Second", {"\001NOTE: hidden", "Text"});
  // After a reply the loop is back at the same message, so both replies answer First. K then
  // deletes Second, not one of the replies stored behind it, which leaves First three times.
  Type("RA\r/save\rRB\r/save\rUU\r!K");
  Mail.ReadMessages(true);
  EXPECT_EQ(Newest()->To, "Bob");
  EXPECT_THAT(SubjectsIn(*Open()), ElementsAre("First", "First", "First"));
  EXPECT_THAT(TakeText(), ContainsRegex("Done!.*Second\n\nText.*NOTE: hidden.*Message #2 deleted.*No more mail"));
  Type("N");
  Mail.CheckUnread();
  EXPECT_THAT(Text(), HasSubstr("Subject: First"));
}

TEST_F(Mailbox, ShowsNobodyElsesMailByAnyRoute) {
  Type("Areafix\r1:2/3\rYSecret\rSecret\r/save\ra@b.c\rSecret\rSecret\r/save\r");
  User.Name = User.RealName = "Bob";
  Mail.Write(MailKind::FidoNet);
  Mail.Write(MailKind::Internet);
  Deliver("Bob", "Carl", "Secret", {"\001To: Areafix <a@b.c>", "Secret"});
  // Mail without names must not match a caller whose real name is empty, as it is in the loop
  // below.
  Deliver("", "", "Secret");
  // Writing put "Secret" on the screen, so that output is dropped before the check.
  TakeText();

  for (const char *name : {"Areafix", "a@b.c"}) {
    User.Name = name;
    User.RealName.clear();
    Mail.CheckUnread();
    Mail.ReadMessages(true);
    Mail.ReadNext();
    Mail.ReadNonStop();
    Type("T\rF\r");
    Mail.BriefList();
    Mail.BriefList();
    for (const uint32_t position : {1, 2, 3, 4}) {
      Mail.Read(position);
      Type(std::to_string(position) + "\r");
      Mail.Delete();
    }
  }
  EXPECT_THAT(Text(), Not(HasSubstr("Secret")));
  // None of the calls to Delete may have removed a message: two were written and two delivered.
  EXPECT_EQ(Open()->Number(), 4);
}

TEST_F(Mailbox, NumbersAreThePositionsShown) {
  for (const char *subject : {"Purged", "One", "Two"}) Deliver("Bob", "Annabel Miller", subject);
  Deliver("Ann Miller", "Bob", "Three");
  // With the first message gone, positions 1 to 3 stand for One, Two and Three, and 4 is past the
  // end.
  ASSERT_TRUE(Open()->Delete(1));

  Mail.ReadPrevious();
  Mail.Read(4);
  EXPECT_THAT(TakeText(), AllOf(HasSubstr("end of these messages"), Not(HasSubstr("Subject"))));
  Mail.Read(2);
  Mail.ReadPrevious();
  Mail.ReadNext();
  Mail.ReadNonStop();
  EXPECT_THAT(TakeText(), ContainsRegex("#2,.*Two.*#1,.*One.*#2,.*Two.*#3,.*Three"));
  // The place is kept as the message's own number: Three is shown at position 3 but was stored as
  // 4.
  EXPECT_EQ(LastReadIn(User, "EMail"), 4);

  // 4 is refused and the question comes again, so 2 deletes Two.
  Type("4\r2\r");
  Mail.Delete();
  EXPECT_THAT(Text(), ContainsRegex("\\(1-3\\).*#4 is out of range.*#2 ERASED"));
  EXPECT_THAT(SubjectsIn(*Open()), ElementsAre("One", "Three"));
}

TEST_F(Mailbox, ListsFromWhereTheCallerAsks) {
  for (const char *subject : {"Purged", "One", "Two"}) Deliver("Bob", "Annabel Miller", subject);
  Deliver("Ann Miller", "Carl", "Three");
  ASSERT_TRUE(Open()->Delete(1));
  // Leaves the caller's place at One, so the list with empty answers starts after it, at Two.
  Mail.Read(1);
  const auto list = [&](std::string_view keys) {
    // Empties the output first, so that each check sees only its own list.
    TakeText();
    Type(keys);
    Mail.BriefList();
    return Text();
  };

  EXPECT_THAT(list("T\rL\rX"), ContainsRegex("2      Bob +Two +\n1      Bob +One"));
  EXPECT_THAT(list("F\rF\rX"), ContainsRegex("3      Carl +Three"));
  EXPECT_THAT(list("\r\rX"), AllOf(HasSubstr("Two"), Not(HasSubstr("One"))));
  EXPECT_THAT(list("T\rF\r\x18\r\rX"),
              ContainsRegex("Msg: 2\n   From: Bob .* 24 Mar 1997 10:20\n.*Subject: Two\n={79}\nText\n.*Press .Enter"));
  Embedded.Ansi = false;
  EXPECT_THAT(list("T\r2\r\r"), ContainsRegex("---\n    2  Bob +Annabel Miller +Two\n\nEnd of list!"));
}

}  // namespace
