/*
 * Runs the string and file pickers against scripted keys and checks the chosen index or path.
 * Terminal.Then places a check between keys, so it sees the picker while it is open; the key that
 * closes the picker has to be scripted after it.
 */
#include "tests/plyx/kit_fixture.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/path.h"

using namespace plyx;

namespace {

class Pick : public TKitTest {
 protected:
  using Strings = std::vector<std::string>;

  static int From(const Strings &items, int rows, int columns, int initial = 0) {
    return wpickstr(0, 0, rows - 1, columns - 1, BoxNone, Red, Red, Blue, items, initial);
  }

  static std::optional<std::string> File(std::string_view filespec) {
    return wpickfile(0, 0, 9, 21, BoxSingle, Red, Red, Blue, true, filespec);
  }
};

TEST_F(Pick, LaysOutColumnsAndArrows) {
  Terminal.Then([] { EXPECT_EQ(ScreenText(0, 0, 20), "   a    bb   ccc    "); }).Type("\r");
  From({"a", "bb", "ccc"}, 3, 20);
  Terminal
      .Then([] {
        // The arrows replace the right border. The literal is split because the 'f' of "four"
        // would otherwise be read as another hex digit of \xBA.
        EXPECT_EQ(ScreenText(1, 0, 6) + ScreenText(2, 0, 6),
                  "\xBA"
                  "four\x18\xBA    \x19");
      })
      .Type("\r");
  EXPECT_EQ(wpickstr(0, 0, 3, FitWidth, BoxDouble, Red, Red, Blue, Strings{"four"}, 7), 0);
  EXPECT_TRUE(Terminal.Finished());
}

TEST_F(Pick, MovesAndScrolls) {
  struct Case {
    int rows, columns, initial;
    Keys keys;
    int chosen;
    char firstShown;
  };
  // The initial item goes to the top as far as the list allows: 3 shows 'd' first, but 8 shows
  // 'g', since ten items in four rows scroll by at most 6. Paging keeps the bar's row in the
  // window. With three columns, a page from 4 would reach 10, past the last item, so the bar takes
  // 7, one row up.
  const Case cases[] = {
      {4, 1, 3, {}, 3, 'd'},
      {4, 1, 8, {}, 8, 'g'},
      {4, 1, 0, {KeyUp, KeyLeft, KeyDown, KeyDown, KeyDown, KeyDown}, 4, 'b'},
      {4, 1, 0, {KeyPageDown}, 4, 'e'},
      {4, 1, 0, {KeyDown, KeyPageDown, KeyPageDown, KeyPageDown}, 7, 'g'},
      {4, 1, 0, {KeyEnd, KeyRight, KeyPageUp}, 5, 'c'},
      {4, 1, 5, {KeyUp}, 4, 'e'},
      {4, 1, 9, {KeyHome}, 0, 'a'},
      {4, 1, 0, {'F', 'z'}, 5, 'f'},
      {2, 3, 2, {KeyDown, KeyDown, KeyDown, KeyDown}, 8, 'g'},
      {2, 3, 0, {KeyDown, KeyRight, KeyPageDown}, 7, 'g'},
      {1, 3, 8, {KeyDown}, 9, 'j'},
  };
  for (const Case &test : cases) {
    Terminal.Press(test.keys).Then([&] {
      std::string row = ScreenText(0, 0, 20);
      EXPECT_EQ(strltrim(row)[0], test.firstShown) << testing::PrintToString(test.keys);
    });
    Terminal.Type("\r");
    const Strings letters{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    // A one-letter item takes three cells and the margins two, so this width gives exactly the
    // wanted number of columns.
    EXPECT_EQ(From(letters, test.rows, 2 + 3 * test.columns, test.initial), test.chosen);
  }
  // From "banana" the first 'b' moves on to "berry" and the second wraps back to "banana".
  Push({'b', 'b', KeyEnter});
  EXPECT_EQ(From({"apple", "banana", "berry"}, 3, 8, 1), 1);
}

TEST_F(Pick, FindsTheFirstLetterOfARowsTextBehindItsBlanks) {
  const Strings rows{" ZIP      zip -j", "   arc    arc a", " ARJ      arj a", " 2:250/1  Hub"};
  // A letter searches on from the bar, in either case: 'a' finds "arc", then 'A' finds "ARJ". A
  // key without a match leaves the bar at 0.
  const std::pair<Keys, int> cases[] = {{{'a'}, 1}, {{'a', 'A'}, 2}, {{'z'}, 0}, {{'2'}, 3}, {{' '}, 0}, {{'q'}, 0}};
  for (const auto &[keys, chosen] : cases) {
    Push(keys);
    Push({KeyEnter});
    EXPECT_EQ(From(rows, 4, 20), chosen) << testing::PrintToString(keys);
  }
}

TEST_F(Pick, OpensNoWindowForAnEmptyOrTooWideList) {
  EXPECT_EQ(From({}, 3, 20), PickCancelled);
  EXPECT_EQ(From({"too wide"}, 3, 7), PickCancelled);
  EXPECT_EQ(_winfo.errorCode, ErrTooLong);
  EXPECT_EQ(_winfo.lastHandle, 0);
}

TEST_F(Pick, MatchesWildcardsLeniently) {
  for (const char *name : {"main.mnu", "MAIN.MNU", "a.m", "a.mnux"}) EXPECT_TRUE(matchname(name, "*.mnu")) << name;
  for (const char *name : {"main", "main.txt"}) EXPECT_FALSE(matchname(name, "*.mnu")) << name;
  EXPECT_TRUE(matchname("abcd", "a?c*"));
  EXPECT_FALSE(matchname("abcd", "b*"));
}

TEST_F(Pick, WalksDirectoriesAndReturnsTheWholeName) {
  const TTestSystem system;
  const std::string wanted = system.Write("menus/Z a directory with a long name/A very long menu file name.mnu", "");
  system.Write("menus/b.mnu", "");
  system.Write("menus/a.txt", "");
  Terminal.Then([] {
    std::string listed;
    for (int row = 1; row <= 5; ++row) listed += ScreenText(row, 1, 20);
    // Directories come before files and keep their slash when the name is cut to 20 columns. a.txt
    // does not match, so "b.mnu" padded to 40 covers row 4 and the blank row 5.
    EXPECT_EQ(listed, Format("%-20s%-20s%s%-40s", "../", "./", "Z a directory with /", "b.mnu"));
  });
  Terminal.Type("z\ra\r");
  EXPECT_EQ(File("C:menus/*.mnu"), wanted);

  Push({KeyEnter, KeyEsc});
  EXPECT_EQ(File("menus/*.mnu"), std::nullopt);
  EXPECT_EQ(_winfo.errorCode, Escaped);
  EXPECT_EQ(File("missing/*.mnu"), std::nullopt);
  EXPECT_EQ(_winfo.errorCode, ErrDirectory);
  // The relative path still resolves, so walking up to the parent did not change the working
  // directory.
  EXPECT_TRUE(IsDirectory("menus"));
}

}  // namespace
