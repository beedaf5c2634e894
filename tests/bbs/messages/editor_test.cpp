/*
 * Types scripted keys into the comment editor and the message editors, then checks the lines
 * stored and the text the caller saw. Keys are queued before an editor runs, as it reads them at
 * once. Write and Reply return true when the text still has to be dealt with in the menu, so the
 * helpers call Menu only then. A script that stops short stands for a caller who hangs up, which
 * by itself stores what was typed.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include "bbs/messages/comment_editor.h"
#include "bbs/messages/msg_editor.h"
#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "tests/support/test_caller.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"

namespace {

using namespace testing;

struct CommentEditor : Test, TTestCaller {
  // The editor is given this copy of the description, so the lines returned are what it left
  // there, and the argument at the call stays as it was.
  TTextLines Describe(std::string_view keys, TTextLines description = {}) {
    Type(keys);
    TCommentEditor editor(Context(), description);
    if (editor.Write()) editor.Menu();
    return description;
  }
};

TEST_F(CommentEditor, WrapsAndEditsLines) {
  // A line holds 50 characters, so "next" starts a new one. 45 and " wrapped" would make 53, so
  // the whole word moves down and the blank before it is dropped.
  const std::string full(50, 'x');
  const std::string most(45, 'y');
  // In the third case \b and \x7F rub out c and b, the cursor key adds nothing, and \x82 stays.
  // "/?" is a command there, but with a blank before it, it is text. C1 replaces just the first
  // "a" of "a b a", and a search for "zz" changes nothing.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {full + "next\r/save\r", {full, "next"}},
      {most + " wrapped\r/Save\r", {most, "wrapped"}},
      {"abc\b\x7F\x1B[A\x82\r\r/?\r /?\r/SAVE\r", {"a\x82", "", " /?"}},
      {"cut of", {"cut of"}},
      {"a b a\r/ok\rC1\ra\r\rC1\rzz\rq\rS", {" b a"}},
      {"1\r2\r/ok\rR9\r2\rtwo\rR1\r\rRx\rS", {"1", "two"}},
      {"1\r2\r/ok\rD1\r?YD1\rNS", {"2"}},
      {"1\r2\r/ok\rI\rI1\rmid\r/ok\rAend\r/ok\rS", {"1", "mid", "2", "end"}},
      {"1\r2\r/ok\rI1\rmid\r/save\r", {"1", "mid", "2"}},
      {"old\r/ok\rNnew\r/ok\rX\rHAmore\r/save\r", {"new", "more"}},
      {"gone\r/ok\rXY", {}},
      {"kept at a hang-up\r/ok\r", {"kept at a hang-up"}},
  };
  for (const auto &[keys, lines] : cases) EXPECT_THAT(Describe(keys), ElementsAreArray(lines)) << keys;
  // Lines already in the description are kept and typing goes on after them.
  EXPECT_THAT(Describe("new\r/save\r", {"old"}), ElementsAre("old", "new"));
  EXPECT_THAT(Text(), HasSubstr("out of range!\n"));
}

struct MessageEditor : Test, TTestCaller {
  MESSAGE Area;
  std::unique_ptr<TMailStore> Base = OpenMailStore({StorageJam, "chat"});

  MessageEditor() {
    Area.Key = "chat";
    Area.Display = "Chat";
    Cfg.Addresses.Add("2:100/1");
  }
  // A new editor for each call, so no text is left over from the one before.
  void Write(std::string_view keys) {
    Type(keys);
    TMsgEditor editor(Context(), Area, *Base);
    if (editor.Write()) editor.Menu();
  }
  void Reply(uint32_t number, std::string_view keys) {
    Type(keys);
    TMsgEditor editor(Context(), Area, *Base);
    if (editor.Reply(number)) editor.Menu();
  }
  void UseExternalEditor(std::string_view script) {
    System.WriteScript("ed", script);
    User.FullEditor = Cfg.ExternalEditor = 1;
    Cfg.EditorCommand = "./ed";
  }
  // When a Write has stored nothing, this returns the message before it. A test for that has to
  // compare message numbers instead.
  std::vector<std::string> Newest() { return LinesOf(*Base, Base->Highest()); }
};

TEST_F(MessageEditor, StoresLocalMessagesAsTypedAndStampsEchomail) {
  Clock.SetLocalTime(2001, 2, 3);
  // A screen width of 3 must not narrow the text: the ruler checked below still has 70 columns.
  User.ScreenWidth = 3;
  Write("All\rHi\rText\r/save\r");
  EXPECT_THAT(Newest(), ElementsAre("Text"));
  EXPECT_EQ(Base->From, "Ann Miller");
  EXPECT_EQ(Base->Written.Year, 2001);
  EXPECT_EQ(Base->Flags(), TMessageFlags{.Local = true});
  EXPECT_THAT(Text(), HasSubstr("    \xDA" + std::string(70, '\xC4') + "\xBF\n  1: Text\n"));

  Area.EchoMail = 1;
  Area.Address = "21:1/5";
  Area.Origin = "Home";
  Write("All\rHi\rText\r/save\r");
  EXPECT_THAT(Newest(), ElementsAre(MatchesRegex("\001MSGID: 21:1/5 [0-9a-f]{8}"), "\001PID: ZuzoVAD/LINUX", "Text", "",
                                    "--- ZuzoVAD v2.99.37", " * Origin: Home (21:1/5)"));
  EXPECT_THAT(Text(), HasSubstr("<<< CONFIRMED: MESSAGE #2 WRITTEN TO DISK >>>"));
  // The empty line and the single blank typed at the end are dropped. The one empty line before
  // the tear line belongs to the stamp, as the message before this one shows.
  Write("All\rHi\rText\r\r \r/save\r");
  EXPECT_THAT(Newest(), ElementsAre(_, _, "Text", "", StartsWith("--- "), StartsWith(" * Origin: ")));
}

TEST_F(MessageEditor, StoresNoTypedLineThatWouldSpeakForTheNetwork) {
  Area.EchoMail = 1;
  // The origin line and both spellings of SEEN-BY are dropped, while "--- mine" stays as text. The
  // area has no address of its own here, so the stamps use the board's 2:100/1.
  Write("All\rHi\r * Origin: Elsewhere (1:2/3)\rSEEN-BY: 9/9 250/20\rSeen-by: 1/1\r--- mine\rText\r/save\r");
  EXPECT_THAT(Newest(), ElementsAre(StartsWith("\001MSGID: 2:100/1 "), "\001PID: ZuzoVAD/LINUX", "--- mine", "Text", "",
                                    "--- ZuzoVAD v2.99.37", " * Origin: ZuzoVAD Test System (2:100/1)"));
}

TEST_F(MessageEditor, StoresNothingWithoutAnAddresseeOrOnceThrownAway) {
  // Three ways to store nothing: no addressee, a hang-up before any text, and A confirmed with Y.
  for (const char *keys : {"\r", "All\rHi", "All\rHi\rText\r/ok\rAY"}) Write(keys);
  EXPECT_EQ(Base->Number(), 0);
  // N takes back the A, C goes on with the text, and T and J change addressee and subject before S
  // stores the message.
  Write("All\rHi\rText\r/ok\rANCMore\r/ok\rT\rTBob\rJBye\rS");
  EXPECT_THAT(Newest(), ElementsAre("Text", "More"));
  EXPECT_EQ(Base->To, "Bob");
  EXPECT_EQ(Base->Subject, "Bye");
}

TEST_F(MessageEditor, KeepsTheTextWhenTheDiskIsFull) {
  Area.EchoMail = 1;
  // One editor serves both attempts, since it holds the text that the first one could not store.
  TMsgEditor editor(Context(), Area, *Base);
  {
    // The limit lasts for this block only, so the S typed after it can succeed.
    const TFileSizeLimit full(10);
    Type("All\rHi\rPrecious\r/save\r");
    ASSERT_TRUE(editor.Write());
  }
  EXPECT_THAT(Text(), AllOf(HasSubstr("could not be written"), Not(HasSubstr("CONFIRMED"))));
  EXPECT_THAT(Log.Text(), HasSubstr("!Can't write message in area chat"));
  Type("S");
  editor.Menu();
  // The 6 lines are MSGID, PID, the text, an empty line, the tear line and the origin: the failed
  // attempt must not leave a second set of stamps.
  EXPECT_THAT(Newest(), AllOf(SizeIs(6), Contains("Precious")));
}

TEST_F(MessageEditor, QuotesWithoutControlLinesAndNeverAnothersPrivateMessage) {
  ASSERT_TRUE(AddMessage(*Base, "Hello", {"\001PID: x", "one", "two", "SEEN-BY: 1/1"}));
  // Control lines are not numbered, so "one" is 1 and "two" is 2. The range 2 to 1 quotes nothing,
  // and 2 to 999 stops at the last line, which leaves one quoted line.
  Reply(1, "Mine\r/ok\rQ?\r2\r1\rQ2\r999\rS");
  EXPECT_THAT(Text(), HasSubstr("  1:  AS> one\n  2:  AS> two\n"));
  EXPECT_THAT(Newest(), ElementsAre("Mine", " AS> two"));
  EXPECT_EQ(Base->To, "Ann Sender");

  ComposeMessage(*Base, "Secret", {"\001To: Ann Miller <a@b.c>", "Secret"});
  Base->Private = true;
  ASSERT_TRUE(Base->Add());
  // The reply above became message 2, so the private one is 3 and 4 doesn't exist. The To line
  // inside its text names the caller, but that doesn't open it.
  Reply(3, "");
  Reply(4, "");
  EXPECT_THAT(Text(), AllOf(HasSubstr("can't read that"), HasSubstr("isn't available"), Not(HasSubstr("Secret"))));
}

TEST_F(MessageEditor, ForwardsAndModifiesACopy) {
  ASSERT_TRUE(AddMessage(*Base, "Hello", {"\001PID: x", "one", "Seen-By: 1/1"}));
  // Forward takes no message number: it works on the message last read into Base, so this read has
  // to come first.
  ASSERT_TRUE(Base->Read(1, DisplayWidth));
  Type("?\rJoe@Example.ORG\r");
  TMsgEditor(Context(), Area, *Base).Forward();
  EXPECT_THAT(Newest(), ElementsAre(" * Originally for Bob Reader", " * Forwarded by Ann Miller", "", "one"));
  EXPECT_EQ(Base->To, "joe@example.org");
  EXPECT_EQ(Base->Subject, "Hello (Fwd)");

  // Base holds the forwarded copy by now, so the first message has to be read again.
  ASSERT_TRUE(Base->Read(1, DisplayWidth));
  Type("two\r/save\r");
  // False because /save has already stored the text and no menu is due.
  EXPECT_FALSE(TMsgEditor(Context(), Area, *Base).Modify(*Base));
  EXPECT_THAT(Newest(), ElementsAre("one", "two"));
}

TEST_F(MessageEditor, FullScreenKeys) {
  User.FullEditor = 1;
  // In the first case \023 moves left, so b lands between a and c. In the second, \x11S goes to
  // the start of the line and \x11\004 to its end, and \013d saves as \x1A does. In the last, the
  // cursor goes up and \x19 removes the line "gone".
  const std::pair<std::string, std::string> cases[] = {
      {"ac\023b\x1A", "abc"},
      {"bc\x11Sa\x11\004d\013d", "abcd"},
      {"ab\x1B[1~\x7F\x1B[F\x1B[2~c\x1BOH\x1B[3~\x0BX\x1A", "Xc"},
      {"gone\r\x1B[1;5A\x19kept\x1A", "kept"},
  };
  for (const auto &[keys, line] : cases) {
    Write("All\rHi\r" + keys);
    EXPECT_THAT(Newest(), ElementsAre(line, ""));
  }
  // \x0BQ leaves without storing, so the count stays at one message per case.
  Write("All\rHi\rtext\x0BQ");
  EXPECT_EQ(Base->Number(), std::size(cases));
}

// The keys end where the caller hangs up.
TEST_F(MessageEditor, AHangUpStoresWhatWasTypedAndATextWithNothingTypedIsNoMessage) {
  // One typed character that isn't blank makes a message, whether the line drops in the text, in
  // the menu or halfway through a menu command. Blank lines alone don't, even with /save or S. The
  // full-screen editor stores an empty line after the text.
  const struct {
    bool FullScreen;
    std::string Keys;
    std::vector<std::string> Stored;  // empty for nothing
  } cases[] = {
      {false, "All\rHi\r", {}},
      {false, "All\rHi\r\r \r", {}},
      {false, "All\rHi\r/save\r", {}},
      {false, "All\rHi\r \r/ok\rS", {}},
      {false, "All\rHi\rhalf a li", {"half a li"}},
      {false, "All\rHi\rone\r", {"one"}},
      {false, "All\rHi\rone\r/ok\r", {"one"}},
      {false, "All\rHi\rone\r/ok\rL", {"one"}},
      {false, "All\rHi\rone\r/ok\rA", {"one"}},
      {false, "All\rHi\rone\r/ok\rE1\r", {"one"}},
      {false, "All\rHi\rone\r/ok\rCtwo", {"one", "two"}},
      {true, "All\rHi\r", {}},
      {true, "All\rHi\rtyped", {"typed", ""}},
      {true, "All\rHi\rtyped\x0B", {"typed", ""}},
  };
  for (const auto &[fullScreen, keys, stored] : cases) {
    User.FullEditor = fullScreen;
    const uint32_t before = Base->Highest();
    Write(keys);
    if (stored.empty()) {
      EXPECT_EQ(Base->Highest(), before) << keys;
    } else {
      EXPECT_THAT(Newest(), ElementsAreArray(stored)) << keys;
    }
  }
  EXPECT_THAT(Text(), HasSubstr("Message aborted!"));
}

// A stranger's text is held whole in memory and stored whole, so either editor stops taking it at a size.
TEST_F(MessageEditor, TakesNoMoreTextThanMayBeStoredAndKeepsWhatFits) {
  // 700 lines of 60 characters and a return come to 42,700 bytes, well past the 32,768 that the
  // notice names.
  const std::string line(60, '.');
  std::string flood;
  for (int i = 0; i < 700; i++) flood += line + '\r';
  for (const bool fullScreen : {false, true}) {
    User.FullEditor = fullScreen;
    Write("All\rHi\r" + flood);
    const std::vector<std::string> stored = Newest();
    size_t size = 0;
    for (const std::string &kept : stored) size += kept.size() + 1;
    // One line of slack either way lets an editor stop just before or just after the line that
    // meets the limit. The size counts one byte for each line's end.
    EXPECT_LE(size, LongestWrittenText + line.size()) << fullScreen;
    EXPECT_GE(size, LongestWrittenText - line.size()) << fullScreen;
    // What goes beyond the limit is cut from the end, so the first line has to survive.
    EXPECT_EQ(stored.front(), line) << fullScreen;
  }
  EXPECT_THAT(Text(), HasSubstr("Your text has reached 32768 bytes, which is all that it may hold."));
}

TEST_F(MessageEditor, FullScreenComesBackAfterHelp) {
  User.FullEditor = 1;
  Area.Display = std::string(100, 'd');
  System.Write(Cfg.GeneralTextDirectory.Str() + "fshelp.bbs", "\fHelp");
  // \x0E asks for help as the last key, so the rows checked below are those drawn after the help
  // was shown. 75 letters and the next word don't fit on one row, so the word wraps. The backslash
  // and the n are two typed characters and must show as such.
  Write("Bob\rHi\r" + std::string(75, 'a') + " wrapped\\n\x0E");

  const TCallerScreen screen = Screen();
  // The name is cut to 76 characters, which with a line character and a blank on each side fills
  // 80 columns.
  EXPECT_EQ(screen.Row(1), "\xC4 " + std::string(76, 'd') + " \xC4");
  EXPECT_EQ(screen.Row(2), "   Msg#: 1 of 1");
  EXPECT_EQ(screen.Row(4), "     To: Bob");
  EXPECT_EQ(screen.Row(6), std::string(53, '\xC4') + " Press Control-N for help \xC4");
  EXPECT_EQ(screen.Row(7), std::string(75, 'a'));
  EXPECT_EQ(screen.Row(8), "wrapped\\n");
  EXPECT_THAT(Text(), HasSubstr("Help"));
}

// The row being typed is on the caller's screen however many lines it has, and nothing is drawn below them.
TEST_F(MessageEditor, FullScreenKeepsItsTextWithinTheCallersLines) {
  User.FullEditor = 1;
  std::string keys;
  for (int line = 1; line <= 30; line++) keys += Format("line %d\r", line);
  for (const int lines : {10, 20, 24}) {
    User.ScreenHeight = lines;
    // Drops the output of the previous height, so that the screen is built from this run alone.
    TakeOutput();
    Write("Bob\rHi\r" + keys + "end");

    const TCallerScreen screen = Screen();
    EXPECT_EQ(screen.Row(lines), "end") << lines;
    EXPECT_EQ(screen.Row(lines - 1), "line 30") << lines;
    EXPECT_EQ(screen.Row(7), Format("line %d", 30 - (lines - 8))) << lines;
    for (int row = lines + 1; row <= 25; row++) EXPECT_EQ(screen.Row(row), "") << lines << " " << row;
  }
}

TEST_F(MessageEditor, TakesOnlyAChangedTextFromTheExternalEditor) {
  // One script adds no text and the other removes the file, and neither makes a message.
  for (const char *script : {"touch msgtmp", "rm msgtmp"}) {
    UseExternalEditor(script);
    Write("Bob\rHi\r");
    EXPECT_THAT(TakeText(), HasSubstr("Message aborted!"));
  }
  // Copying msginf into the message shows what the external editor is told. The 200 zeros check
  // that a long line is stored unbroken.
  UseExternalEditor("cp msginf msgtmp; printf '%0200d\\r\\n' 0 >> msgtmp");
  Write("Bob\rHi\r");
  EXPECT_THAT(LinesOf(*Base, 1), ElementsAre("Ann Miller", "Bob", "Hi", "1", "Chat", "NO", std::string(200, '0')));
  EXPECT_FALSE(System.Exists("msgtmp") || System.Exists("msginf"));
}

TEST_F(MessageEditor, TakesNoControlLinesFromTheExternalEditor) {
  Area.EchoMail = 1;
  UseExternalEditor(R"(printf '\001MSGID: 1:1/1 forged\nabc\r\001FMPT 9\ttab\n' > msgtmp)");
  Write("Bob\rHi\r");
  // The \001, the lone return and the tab each become a blank, so the forged lines end up as plain
  // text behind the real MSGID.
  EXPECT_THAT(Newest(), ElementsAre(StartsWith("\001MSGID: 2:100/1 "), "\001PID: ZuzoVAD/LINUX", " MSGID: 1:1/1 forged",
                                    "abc  FMPT 9 tab", "", StartsWith("--- "), StartsWith(" * Origin: ")));
}

TEST_F(MessageEditor, UsesTheBuiltInEditorWhileAnotherLineHasTheExternalOne) {
  UseExternalEditor("echo external > msgtmp");
  const TProcess otherLine([] {
    // The lock is taken before the file is written, and pause() then blocks, so the lock is still
    // held while the message below is written.
    const TFileLock lock("msgtmp");
    return ReplaceFile("msgtmp", "theirs") && pause();
  });
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("msgtmp"); }));
  // FullEditor is still set, so the text goes to the full-screen editor, where \x1A saves.
  Write("Bob\rHi\rbuilt in\x1A");
  EXPECT_THAT(Newest(), ElementsAre("built in", ""));
  EXPECT_EQ(System.Read("msgtmp"), "theirs");
}

}  // namespace
