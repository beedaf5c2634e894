/*
 * Plays a caller's key presses into a library and checks the outcome on the screen, in the user
 * record, in the tags and in the log. Most tests set up areas and files, take a new library from
 * Typing(), run one operation and then read Text() or Screen(). Typing() drops earlier output, so
 * a check sees only what came after it. Areas and the user's tags outlive the library object, and
 * several tests rely on that between two calls. The last test reaches the same operations through
 * the menu of a session.
 */
#include "tests/bbs/files/library_fixture.h"
#include "tests/support/test_session.h"

namespace {

using namespace testing;

using FileAreas = TLibraryTest;
using FileLists = TLibraryTest;

TEST_F(FileAreas, AreChosenByKeyOrStepAmongThoseThatTheCallerMayEnter) {
  // With flags 3, FLAGGED fails because 7 also needs bit 4, and DENIED because its 2 is among the
  // caller's bits. HIGH asks for one level more than EXACT, whose level 10 and flags 3 are just
  // met.
  User.AccessFlags = 3;
  AddFileArea("HIGH", {.Level = 11});
  AddFileArea("FLAGGED", {.AccessFlags = 7});
  AddFileArea("DENIED", {.DenyFlags = 2});
  AddFileArea("EXACT", {.Level = 10, .AccessFlags = 3});
  // The order matters, since a row starts in the area where the row before it ended: "]" steps
  // from OPEN over three closed areas to EXACT, the next "]" finds nothing further, and "[" in the
  // third row goes back to OPEN.
  const std::tuple<const char *, const char *, bool, const char *, const char *> cases[] = {
      {"]", "", true, "EXACT", ""},
      {"]", "\r", false, "EXACT", "File area ["},
      {"", "high\rflagged\rdenied\r[\r", true, "OPEN", "That area doesn't exist"},
      {"bout", "", false, "OPEN", "About OPEN\nEXACT                0  About EXACT\n"},
      {"?", "none\rexact\r", true, "EXACT", "About OPEN\nEXACT "},
  };
  for (const auto &[argument, keys, chosen, key, text] : cases) {
    EXPECT_EQ(Typing(keys).SelectArea(argument), chosen) << argument << keys;
    EXPECT_THAT(Text(), HasSubstr(text));
    // The record is read anew, so a choice held only in memory would not pass.
    TUser stored;
    EXPECT_TRUE(stored.GetData("Ann Miller") && stored.LastFileArea == key && Library->Area.Key == key) << key;
  }
}

TEST_F(FileAreas, TheFullScreenListOpensOnTheCurrentArea) {
  for (int i = 10; i < 40; i++) AddFileArea(Format("A%d", i));
  User.FullScreenLists = 1;
  User.LastFileArea = "A28";
  // The list opens on A28 and two steps up reach A26. Below, "a3" fits A30 to A39, and Enter takes
  // the first.
  EXPECT_TRUE(Typing("\x05\x05\r").SelectArea("?"));
  EXPECT_EQ(Library->Area.Key, "A26");
  EXPECT_THAT(Log.Messages.back(), ":File Area: A26 - About A26");
  EXPECT_TRUE(Typing("\r").SelectArea("a3"));
  EXPECT_EQ(Library->Area.Key, "A30");
}

TEST_F(FileLists, ShowRowsAndPageByLines) {
  // 1025 bytes must show as 2K, so sizes round up, and the name is cut to 12 characters. The
  // literal is split after \x0F because C is a hex digit and would otherwise join the escape.
  AddLibraryFile("OPEN", "A-LONG-NAME.TAR.GZ", std::string(1025, 'x'),
                 {"One",
                  "Two \x0F"
                  "Cls",
                  "Three"});
  for (int i = 10; i < 60; i++) AddLibraryFile("OPEN", Format("F%d", i));
  // At the pause, "t" takes the names to tag and "n" ends the list before F29.
  Typing("tf28 none\rn").ListFiles();
  EXPECT_THAT(Text(), HasSubstr(" A-LONG-NAME.    2K  9/03/01 One\n" + std::string(29, ' ') + "Two Cls\n"));
  EXPECT_THAT(Text(), AllOf(HasSubstr(" F27 "), HasSubstr("I see no \"none\""), Not(HasSubstr(" F29 "))));
  // "=" lists on without pausing. F28 still bears its mark, as the tag belongs to the user and not
  // to the library replaced here.
  Typing("=").ListFiles();
  EXPECT_THAT(Text(), AllOf(HasSubstr("*F28         *"), EndsWith(" F59             1K  9/03/01 \n")));
  Typing("yyy").ListFiles();
  EXPECT_TRUE(Com.Finished() && !Embedded.AbortFlag);
}

TEST_F(FileLists, FullScreenPagesAndTagsWithoutTouchingAnOwnFileOfTheSameName) {
  for (int i = 10; i < 50; i++) AddLibraryFile("OPEN", Format("F%d", i));
  TagOwnFile("F29");
  User.FullScreenLists = 1;
  // A page holds 19 files on rows 3 to 21, so paging down once puts F29 on top. The first space
  // tags OPEN/F29 and the second removes that tag again, which must leave PERSONAL/F29 alone. Then
  // the cursor moves down and F30 is tagged.
  Typing("\x16  \x18 ").ListFiles();
  const TCallerScreen screen = Screen();
  EXPECT_THAT(screen.Row(1), EndsWith("CTRL-T downloads tagged files (2 tagged)."));
  EXPECT_THAT(screen.Row(3), StartsWith(" F29 "));
  EXPECT_THAT(screen.Row(4), StartsWith("*F30         *"));
  EXPECT_THAT(screen.Row(21), StartsWith(" F47 "));
  EXPECT_EQ(screen.Attribute(4, 2), 0x70);
  EXPECT_THAT(Tags(), ElementsAre("PERSONAL/F29", "OPEN/F30"));
  EXPECT_TRUE(System.Exists("mine/F29"));
}

// The list is found only as far as the pages shown, and paging still ends on the last file.
TEST_F(FileLists, FullScreenPagesEndOnTheLastFile) {
  for (int i = 10; i < 55; i++) AddLibraryFile("OPEN", Format("F%d", i));
  User.FullScreenLists = 1;
  // Pages start at F10, F29 and F48. The surplus keys must stop at F54, on row 9, which the space
  // then tags.
  Typing("\x16\x16\x16\x16\x18 ").ListFiles();
  const TCallerScreen screen = Screen();
  EXPECT_THAT(screen.Row(3), StartsWith(" F48 "));
  EXPECT_THAT(screen.Row(9), StartsWith("*F54         *"));
  EXPECT_THAT(screen.Row(10), IsEmpty());
  EXPECT_THAT(Tags(), ElementsAre("OPEN/F54"));
}

TEST_F(FileLists, TheDetailScreenDownloadsFromTheEntrysOwnAreaAndCounts) {
  AddFileArea("OTHER");
  AddLibraryFile("OTHER", "NOTE.TXT", "the text", {"Read me"});
  User.FullScreenLists = 1;
  Typing("a\rda");
  // The remaining keys wait for "COMPLETE", so that the transfer cannot swallow them.
  Com.Expect("COMPLETE").Say("\rtx");
  Library->ListRecentFiles();
  EXPECT_THAT(Text(), AllOf(HasSubstr("the text"), HasSubstr("Downloaded: 1 times"), HasSubstr("< 1 minute"),
                            HasSubstr("\n" + std::string(54, ' ') + "Added: 09/03/01 12:30\n")));
  EXPECT_EQ(+User.TodayDownloadBytes, 8U);
  EXPECT_THAT(Tags(), ElementsAre("OTHER/NOTE.TXT"));
}

TEST_F(FileLists, NoRouteLeadsToAFileThatTheCallerMayNotHave) {
  AddFileArea("HIDDEN", {.Level = 11});
  AddFileArea("LOOK", {.DownloadLevel = 11});
  AddLibraryFile("HIDDEN", "HIDDEN.TXT", "top secret");
  AddLibraryFile("LOOK", "LOOK.TXT", "top secret");
  // No area record is made for GONE, so this entry belongs to an area that cannot be looked up.
  AddLibraryFile("GONE", "GONE.TXT", "top secret");
  User.LastFileArea = "LOOK";
  User.FullScreenLists = 1;
  const std::pair<const char *, std::function<void(TLibrary &)>> attempts[] = {
      {"hidden.txt look.txt gone.txt\r\ra", [](TLibrary &library) { library.Download(nullptr, true); }},
      {"look.txt\r\ra", [](TLibrary &library) { library.Download(nullptr, false); }},
      {"hidden.txt look.txt\r\r", &TLibrary::AddTagged},
      {"hidden.txt look.txt\r", &TLibrary::TagListed},
      {"look.txt\r", &TLibrary::TypeFile},
      {"a ", &TLibrary::ListRecentFiles},
      {"*\ra\x04"
       "a",
       &TLibrary::SearchFileName},
      {"txt\ra\rda", &TLibrary::SearchText},
      {"a\rt", &TLibrary::ListDownloadedFiles},
  };
  for (const auto &[keys, attempt] : attempts) {
    attempt(Typing(keys));
    // The keys are typed in lower case, so their echo cannot trip the search for HIDDEN or GONE;
    // only a name taken from the catalogue would.
    EXPECT_THAT(Text(), AllOf(HasSubstr("I see no"), Not(HasSubstr("secret")), Not(HasSubstr("HIDDEN")),
                              Not(HasSubstr("GONE"))))
        << keys;
    EXPECT_THAT(Tags(), IsEmpty()) << keys;
    while (Embedded.KBHit()) Embedded.Getch();
  }
}

TEST_F(FileLists, ABlankAreaIsEmpty) {
  AddLibraryFile("OPEN", "A.TXT");
  // Raising the level shuts the caller out of the only area, which leaves the library with a blank
  // one. A blank key given to TFileBase finds A.TXT all the same, as the last check shows, so
  // listing and removing must not pass it on.
  ChangeArea("OPEN", [](FILES &area) { area.Level = 11; });
  Typing("").ListFiles();
  EXPECT_THAT(Text(), HasSubstr("no files are found"));
  Typing("a.txt\r").RemoveFiles();
  EXPECT_TRUE(TFileBase("").Read("A.TXT"));
}

TEST_F(FileLists, FileDisplayRunsNoCommandOfAnUpload) {
  AddLibraryFile("OPEN", "trap.bbs",
                 "before \x0F"
                 "Ctouch pwned\r\nafter");
  Typing("TRAP.BBS\r").TypeFile();
  EXPECT_THAT(Text(), AllOf(HasSubstr("before"), HasSubstr("after")));
  EXPECT_FALSE(System.Exists("pwned"));
  EXPECT_THAT(Log.Text(), Not(HasSubstr("not found")));
}

TEST(FileMenu, CommandsReachTheLibrary) {
  TTestSession board;
  AddFileArea("OPEN");
  AddLibraryFile("OPEN", "OLD.TXT");
  board.System.Write("Rules.txt", "be kind");
  board.AddMenu("main", {MenuItem("L", MenuCommand::FileList), MenuItem("N", MenuCommand::NewFilesList),
                         MenuItem("T", MenuCommand::TagFiles), MenuItem("W", MenuCommand::ListTaggedFiles),
                         MenuItem("R", MenuCommand::DownloadFile, "/F=Rules.txt")});
  EXPECT_THAT(board.Visit("LTold.txt\r\rRa"), AllOf(HasSubstr(" OLD.TXT "), HasSubstr("be kind")));
  // This is a second visit, so the tag made by "T" in the first must have been stored with the
  // user.
  EXPECT_THAT(board.Visit("NaW"), AllOf(HasSubstr("no files are found"), HasSubstr("(1) OLD.TXT      in area OPEN")));
}

}  // namespace
