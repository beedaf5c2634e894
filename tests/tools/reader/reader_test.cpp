/*
 * Plays a user at the message reader and checks the screen, the message bases and the last-read
 * pointers. The calls on User only queue steps; nothing happens until RunAndQuit adds the keys for
 * leaving and runs TReader, which works through the queue. What must happen in the middle of a
 * session therefore goes into Then, and what is checked on the bases comes after the run.
 */
#include "tools/reader/reader.h"

#include <gmock/gmock.h>

#include "mailstore/compose.h"
#include "plyx/keyboard.h"
#include "plyx/video.h"
#include "tests/support/dialog_user.h"
#include "tests/support/echo_system.h"
#include "tests/support/messages.h"
#include "vesk_api/user.h"

namespace {

using namespace plyx;
using testing::ElementsAre;
using testing::StartsWith;

// Rows of the area list while both the netmail and the e-mail base are in it. Without the netmail
// the rows shift, so a test that turns it off cannot use these names.
enum AreaRow { NetMailRow, EMailRow, FirstEchoRow = 4 };

class Reader : public testing::Test {
 protected:
  Reader() {
    Cfg.Sysop = "Bob Reader";
    Cfg.SystemName = "Home";
    TUser sysop(Cfg.UsersFile);
    sysop.Name = Cfg.Sysop.View();
    EXPECT_TRUE(sysop.Add());
  }

  // An echo with the messages "Subject 1" and so on.
  std::unique_ptr<TMailStore> Echo(std::string_view tag, int messages, uint16_t storage = StorageJam) {
    // All messages go into one batch, which keeps the echo of 10,001 messages affordable, and
    // EndBatch tells whether it was completed.
    auto base = OpenMailStore(System.AddEcho(tag, {}, storage), Cfg);
    base->BeginBatch();
    for (int i = 1; i <= messages; i++) EXPECT_TRUE(AddMessage(*base, Format("Subject %d", i)));
    EXPECT_TRUE(base->EndBatch());
    return base;
  }
  std::unique_ptr<TMailStore> Base(SpecialBase base = SpecialBase::NetMail) { return OpenMailStore(base, Cfg); }

  uint32_t LastRead(std::string key) { return LoadLastRead(Cfg, {std::move(key)}); }
  void SetLastRead(std::string key, uint32_t number) { ASSERT_TRUE(StoreLastRead(Cfg, {std::move(key)}, number)); }

  // The arguments are copied, since the check runs long after this call has returned. The text is
  // padded to the full width, so remains of an earlier screen fail the test. The colour is checked
  // in the first column only.
  void ExpectRow(int row, const std::string &text, int attr = NormalAttr) {
    User.Then([=] {
      EXPECT_EQ(ScreenText(row, 0, ScreenColumns), Padded(text, ScreenColumns, ' '));
      EXPECT_EQ(ScreenAttr(row, 0), attr) << text;
    });
  }
  void Save() { User.Keys({altkey('S')}).Confirms(" Save Message "); }
  // Has to come last, because steps queued after it would not be played.
  void RunAndQuit() {
    User.Keys({'x'}).Confirms(" Quit ");
    TReader(Cfg, System.Path("out/reader.out")).Run();
  }

  // The order matters: Cfg refers into System, which must therefore be constructed first and
  // destroyed last.
  TEchoSystem System;
  TConfig &Cfg = System.Config;
  TDialogUser User;
};

class ReaderInEveryBase : public Reader, public testing::WithParamInterface<uint16_t> {};
INSTANTIATE_TEST_SUITE_P(Formats, ReaderInEveryBase,
                         testing::Values(StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson));

TEST_P(ReaderInEveryBase, CountsAndListsAroundDeletedMessages) {
  const auto base = Echo("TALK", 6, GetParam());
  const std::vector<uint32_t> numbers = NumbersIn(*base);
  // Subjects 2, 4 and 5 remain. The last-read number is that of the deleted third message, so two
  // are unread and the area opens at Subject 4.
  for (const int index : {0, 2, 5}) ASSERT_TRUE(base->Delete(numbers[index]));
  SetLastRead("talk", numbers[2]);

  User.Sees(" TALK                3      2  About TALK").Pick(FirstEchoRow).Sees("Subject 4").Sees("2 of 3 (1 left)");
  // Left at the first message and Right at the last stay where they are.
  User.Keys({KeyCtrlHome, KeyLeft}).Sees("Subject 2").Keys({KeyCtrlEnd, KeyRight}).Sees("Subject 5");
  User.Keys({'a'}).Sees(" TALK                3      0").Enter("").Sees("3 of 3 (0 left)");
  User.Keys({'L'})
      .Sees("    1 Ann Sender        Bob Reader        Subject 2")
      .Keys({KeyUp, KeyEnter})
      .Sees("Subject 4");
  RunAndQuit();
  // Going back from Subject 5 to Subject 4 moves the pointer back too.
  EXPECT_EQ(LastRead("TALK"), numbers[3]);
}

TEST_F(Reader, ListsPositionsOfFiveDigits) {
  Echo("TALK", 10'001);
  User.Pick(FirstEchoRow).Keys({'l', KeyEnd}).Sees(" 10001 Ann").Enter("").Sees("10001 of 10001 (0 left)");
  RunAndQuit();
}

TEST_F(Reader, StartsWithTheAreaListAndSkipsNoNetmail) {
  // Nothing has been read yet, so the area opens at the first message and not at the newest. Only
  // that one was seen, and the pointer must not go past it.
  for (const char *subject : {"First", "Second"}) ASSERT_TRUE(AddMessage(*Base(), subject));
  User.Sees(" NetMail             2      2  FidoNet E-Mail").Enter("").Sees("First");
  RunAndQuit();
  EXPECT_EQ(LastRead("NetMail"), Base()->Lowest());
}

TEST_F(Reader, CountsAgainAfterATossOrAnInterruptedCount) {
  const auto base = Echo("TALK", 1);
  // The key is waiting before the reader starts, so it breaks off the first count and TALK is not
  // listed. Asking for the list again counts anew.
  kbput(KeyEsc);
  User.DoesNotSee("TALK").Escape().Keys({'a'}).Sees(" TALK                1").Escape();
  // The reader keeps its counts, so the new message does not show at first. The file arealist.rsn
  // makes it count again, and the reader then removes that file.
  User.Then([&] { ASSERT_TRUE(AddMessage(*base)); });
  User.Keys({'a'}).Sees(" TALK                1").Escape().Then([&] { System.Write("arealist.rsn", ""); });
  User.Keys({'a'}).Sees(" TALK                2").Escape();
  RunAndQuit();
  EXPECT_FALSE(System.Exists("arealist.rsn"));
}

TEST_F(Reader, ScrollsAndColoursTheText) {
  const std::string kludge = "\001PID: " + std::string(200, 'k');
  TTextLines text{kludge, " AS> quoted"};
  for (int line = 2; line < 40; line++) text.Add(Format("Line %d", line));
  text.Add("--- tear");
  ASSERT_TRUE(AddMessage(*Base(), "Long", text));

  User.Enter("").Keys({KeyUp});
  ExpectRow(7, " AS> quoted", Yellow);
  User.Keys({KeyPageDown});
  ExpectRow(7, "Line 18");
  User.Keys(std::vector<int>(30, KeyDown)).Keys({KeyPageDown});
  ExpectRow(7, "Line 24");
  ExpectRow(23, "--- tear", White);
  User.Keys({KeyPageUp});
  ExpectRow(7, "Line 7");
  // Showing the kludges starts again at the top, and the long one takes a single row, cut at 80
  // characters.
  User.Keys({'v'});
  ExpectRow(7, kludge.substr(0, 80), Cyan);
  ExpectRow(8, " AS> quoted", Yellow);
  RunAndQuit();
}

TEST_F(Reader, AppendsWhatIsShownToAFileAndTellsOfAFailure) {
  ASSERT_TRUE(AddMessage(*Base(), "Hello", {"Text", "\001Via 2:3/4"}));
  // Declared outside the steps because they set and lift the limit by reference during the run. It
  // is lifted before the reader quits, so that only the writing of the text fails.
  std::optional<TFileSizeLimit> fullDisk;
  User.Enter("").Keys({'w', 'v', 'w'}).Then([&] { fullDisk.emplace(0); });
  User.Keys({'w'}).Confirms("Cannot write reader.out").Then([&] { fullDisk.reset(); });
  RunAndQuit();

  // The file must hold two blocks and no trace of the failed third. The first was written with the
  // kludges hidden, the second with them shown, where the control character becomes "@". Both
  // rules are 79 characters wide.
  const std::string block = "\xC4 NetMail " + std::string(69, '\xC4') +
                            "\n     Msg: 1 of 1\n"
                            "    From: Ann Sender                     2:100/2.0        24 Mar 1997 10:20:30\n"
                            "      To: Bob Reader                     2:100/1.0        25 Mar 1997 10:20:30\n"
                            " Subject: Hello\n" +
                            std::string(79, '\xC4') + "\nText\n";
  EXPECT_EQ(System.Read("out/reader.out"), block + "\n" + block + "@Via 2:3/4\n\n");
}

TEST_F(Reader, KeysDoNothingWithoutABaseOrAMessage) {
  // This takes the netmail out of the list. The list is left without a choice, so the keys that
  // follow find no open base.
  Cfg.NetMailStorage = StoragePassthrough;
  Echo("GONE", 1);
  User.DoesNotSee("FidoNet").Escape().Keys({'e', 'q', 'l', 'w', KeyRight, KeyCtrlEnd}).DoesNotSee(" New Message ");
  // The first row is now an empty base, where writing to the file does nothing. The area GONE is
  // then deleted under the running reader, and choosing the last row must open neither a message
  // nor the editor.
  User.Keys({'a'}).Pick(0).Keys({'w'}).Sees("0 of 0 (0 left)").Then([] {
    TMsgData area;
    ASSERT_TRUE(area.Read("GONE") && area.Delete());
  });
  User.Keys({'a', KeyEnd, KeyEnter, 'e'}).DoesNotSee(" New Message ").DoesNotSee(" left)");
  RunAndQuit();
  EXPECT_FALSE(System.Exists("out/reader.out"));
}

TEST_F(Reader, WritesEchomailWithAnOriginAlsoAfterTheAreaListWasLeft) {
  const auto base = Echo("TALK", 0);
  Echo("LAST", 0);
  // Moving in the area list and leaving it with Escape must not change the area, so the message
  // has to land in TALK. The blanks before the subject are dropped.
  User.Pick(FirstEchoRow).Keys({'a', KeyHome, KeyEsc, 'r'}).Fill("Subject", "  News").Choose("Ok");
  // Cancelling the abort returns to the text, which is then saved. The later attempts, one aborted
  // in the editor and one cancelled at the header, must leave nothing behind.
  User.Keys({KeyDown, 'H', 'o', KeyRubout, 'i', KeyEsc}).Sees(" Abort Message ").Choose("Cancel");
  Save();
  User.Sees("1 of 1 (0 left)").Keys({KeyInsert}).Choose("Ok").Escape().Confirms(" Abort Message ");
  User.Keys({'e'}).Choose("Cancel");
  RunAndQuit();

  EXPECT_THAT(SubjectsIn(*base), ElementsAre("News"));
  EXPECT_THAT(LinesOf(*base, 1), ElementsAre(StartsWith("\001MSGID: 2:100/1 "), "Hello, All!", "Hi", " ", TearLine(),
                                             " * Origin: Home (2:100/1)", ""));
}

TEST_F(Reader, ColoursTheRowsAndCutsTheSubjectWhileWriting) {
  // The subject has 69 letters, of which the header has room for 68 and a blank. The typed line
  // has no colon after "Origin", so it keeps the normal colour.
  User.Enter("").Keys({'e'}).Fill("Subject", std::string(69, 's')).Choose("Ok").Enter(" * Origins");
  User.Then([] { EXPECT_EQ(ScreenText(5, 10, 69), std::string(68, 's') + ' '); });
  ExpectRow(7, " * Origins");
  ExpectRow(8, "Hello, All!");
  ExpectRow(11, TearLine(), White);
  User.Escape().Confirms(" Abort Message ");
  RunAndQuit();
}

TEST_F(Reader, AReplyKeepsOnlyPrivacyAndALongAddress) {
  const auto base = Base();
  // In a netmail with the attach flag the subject is the path of a file to send. A reply keeps the
  // subject, so if it took over the flag as well it would send that file.
  ComposeMessage(*base, "/etc/passwd", {"\001MSGID: 12345:12345/12345.12345 1", "Send it"});
  base->Private = base->FileAttach = base->Sent = base->Crash = base->KillSent = true;
  base->NextReply = 9;
  ASSERT_TRUE(base->Add());
  const uint32_t original = base->Highest();
  User.Enter("").Keys({'v', 'q'}).Fill("To Address", "").Choose("Ok");
  Save();
  RunAndQuit();

  // With the kludges shown they are quoted too, as text.
  EXPECT_THAT(LinesOf(*base, base->Highest()),
              testing::IsSupersetOf({"Hello, Ann!", " AS> @MSGID: 12345:12345/12345.12345 1", " AS> Send it"}));
  EXPECT_EQ(base->Flags(), (TMessageFlags{.Local = true, .Private = true}));
  // The stored sender is 2:100/2, so this address can only come from the MSGID, and it must arrive
  // without being cut.
  EXPECT_EQ(base->ToAddress, "12345:12345/12345.12345");
  EXPECT_EQ(base->ReplyTo, original);
  EXPECT_EQ(base->NextReply, 0U);
}

TEST_F(Reader, AReplyToInternetMailGoesToItsAddress) {
  const auto base = Base(SpecialBase::EMail);
  const std::string longAddress = "help.desk@a.department.of.a.large.example.org";
  ASSERT_TRUE(AddMessage(*base, "Short", {"\001From: Desk <desk@example.org>"}));
  ASSERT_TRUE(AddMessage(*base, "Long", {"\001From: Desk <" + longAddress + ">"}));
  User.Pick(EMailRow).Keys({'r'}).Choose("Ok");
  Save();
  User.Keys({KeyRight, 'r'}).Choose("Ok");
  Save();
  RunAndQuit();

  // The two replies come after the two originals.
  const std::vector<uint32_t> numbers = NumbersIn(*base);
  ASSERT_EQ(numbers.size(), 4U);
  EXPECT_THAT(LinesOf(*base, numbers[2]).front(), StartsWith("Hello"));
  // To belongs to the message that LinesOf has just read, so the order of these lines matters. The
  // short address fits this field; the long one goes into a "To:" line at the top of the text
  // instead.
  EXPECT_EQ(base->To, "desk@example.org");
  EXPECT_EQ(LinesOf(*base, numbers[3]).front(), "To: " + longAddress);
}

TEST_F(Reader, AFailedSaveReturnsToTheText) {
  std::optional<TFileSizeLimit> fullDisk;
  // The limit of 0 bytes makes the first save fail. It is lifted only after the text was seen
  // again, and the second save must then leave exactly one message.
  User.Enter("").Keys({'e'}).Choose("Ok").Enter("Precious").Then([&] { fullDisk.emplace(0); });
  Save();
  User.Confirms("could not be saved").Sees("Precious").Then([&] { fullDisk.reset(); });
  Save();
  RunAndQuit();
  EXPECT_THAT(LinesOf(*Base(), Base()->Highest()), testing::Contains("Precious"));
  EXPECT_EQ(Base()->Number(), 1U);
}

TEST_F(Reader, ALostTerminalEndsTheEditorAndKeepsThePlace) {
  const auto base = Echo("TALK", 3);
  // The script stops inside the editor without a key to quit, hence the direct call of Run. The
  // unfinished reply is dropped, but the second message still counts as read.
  User.Pick(FirstEchoRow).Keys({KeyRight, 'r'}).Choose("Ok").Enter("Half a");
  TReader(Cfg, "reader.out").Run();
  EXPECT_EQ(base->Number(), 3U);
  EXPECT_EQ(LastRead("TALK"), 2U);
}

}  // namespace
