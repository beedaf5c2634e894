/*
 * Builds small menus, plays keys through them and compares the prompts and files that appear. Walk
 * cuts off the logon and puts the rest on one line, so an expected string reads as prompt, key,
 * output, next prompt. Items made by Says print their own word, which shows which of them ran and
 * in what order. User settings carry over from one call to the next, and some tests build on that.
 * The last test needs no call: it compares the command tables with one another.
 */
#include <gmock/gmock.h>

#include <set>

#include "bbs/session/commands/commands.h"
#include "tests/support/test_session.h"
#include "vesk_api/support/text.h"

namespace {

using enum MenuCommand;
using testing::HasSubstr;
using testing::Not;

class Menus : public testing::Test, protected TTestSession {
 protected:
  // What follows the logon, on one line.
  std::string Walk(std::string_view keys) {
    // Skips the last row of six asterisks with its line feed, seven characters in all. Controls
    // become blanks, so a line end shows up as one space in the expected text.
    const std::string text = Visit(keys);
    return ReplaceControls(text.substr(text.rfind("******\n") + 7), ' ');
  }

  // An item that prints "<word>" when it runs.
  MENUITEM Says(std::string_view key, const std::string &word) {
    System.Write("misc/" + word + ".bbs", '<' + word + '>');
    return MenuItem(key, DisplayFile, word);
  }

  // Changes a copy and returns it, so an item with special flags can still be written inside the
  // braces of AddMenu.
  static MENUITEM With(MENUITEM item, const std::function<void(MENUITEM &)> &change) {
    change(item);
    return item;
  }
};

TEST_F(Menus, AnAnswerRunsEveryItemThatMatches) {
  // Single-letter keys match in either case, while RX answers to R but not to r. The bar stands
  // for Enter alone, and an item without a key is not run by an answer.
  AddMenu("main", {Says("R", "a"), Says("r", "b"), Says("RX", "c"), Says("|", "d"), Says("", "e")});
  EXPECT_EQ(Walk("Rr\r"), "main>R <a><b><c>main>r <a><b>main> <d>main>");
  EXPECT_THAT(Walk("Z"), HasSubstr("Please select one of the choices presented."));
}

TEST_F(Menus, OnlyANumberItemLetsDigitsRunOnUnderHotKeys) {
  // In "main" a 1 acts at once. "read" has an item that takes a message number, so digits are
  // gathered until Enter; the answer 123 then also runs the plain item whose key is its first
  // digit.
  AddMenu("main", {Says("1", "a"), MenuItem("N", GotoMenu, "read")});
  AddMenu("read", {Says("1", "b"), MenuItem("1", ReadIndividualMessage)});
  EXPECT_THAT(Walk("1N123\r"), testing::StartsWith("main>1 <a>main>N read>123 <b>"));
}

TEST_F(Menus, LevelFlagsAndDenyFlagsHideAndBarAnItem) {
  // The user holds the two low bits and level 10. Item a passes, b asks for level 11, c needs a
  // bit that is not held, and d is denied by one held bit. So all required flags are needed, but a
  // single deny flag is enough.
  User.AccessFlags = 0b011;
  const auto guarded = [&](const std::string &word, uint16_t level, uint32_t flags, uint32_t deny) {
    MENUITEM item = Says("X", word);
    // The text shows in the menu, so the test sees that an item is hidden as well as barred.
    item.Display = word;
    item.Level = level;
    item.AccessFlags = flags;
    item.DenyFlags = deny;
    return item;
  };
  AddMenu("main", {guarded("a", 10, 0b011, 0b100), guarded("b", 11, 0, 0), guarded("c", 0, 0b110, 0),
                   guarded("d", 0, 0, 0b110)});
  EXPECT_EQ(Walk("X"), "amain>X <a>amain>");
}

TEST_F(Menus, MoveByAStackThatAMissingMenuDoesNotDisturb) {
  for (const char *name : {"main", "a", "b"}) {
    AddMenu(name, {MenuItem("A", GosubMenu, "a"), MenuItem("B", GosubMenu, "b"), MenuItem("G", GotoMenu, "b"),
                   MenuItem("Q", ReturnToPrevious), MenuItem("M", ReturnToMain), MenuItem("C", ClearGosubMenu, "b"),
                   MenuItem("X", GosubMenu, "none"), MenuItem("Y", ClearGotoMenu, "none")});
  }
  // Each gosub pushes the menu it leaves. A return with nothing on the stack stays in main.
  EXPECT_EQ(Walk("ABQQQ"), "main>A a>B b>Q a>Q main>Q main>");
  // Goto replaces the menu without pushing, so Q goes from b straight to main. Returning to main
  // empties the stack as well.
  EXPECT_EQ(Walk("AGQABMQ"), "main>A a>G b>Q main>A a>B b>M main>Q main>");
  // The stack is cleared first and a pushed afterwards: one Q reaches a, and the next finds
  // nothing to return to.
  EXPECT_EQ(Walk("ACQQ"), "main>A a>C b>Q a>Q a>");
  // A failed load must leave both the menu and the stack alone, even for the command that would
  // clear it. The two returns afterwards prove it.
  EXPECT_EQ(Walk("AXYBQQ"), "main>A a>X a>Y a>B b>Q a>Q main>");
  EXPECT_THAT(Log.Text(), HasSubstr("!Can't load menu: none\n"));

  // Without a main menu there is nothing to prompt with, and the text after logon is empty.
  RemoveFile("menu/main.mnu");
  EXPECT_EQ(Walk("A"), "");
  EXPECT_THAT(Log.Text(), HasSubstr("!Can't load menu: MAIN\n"));
}

TEST_F(Menus, FirstTimeItemsAndAppendedFilesComeOnceForEachLoad) {
  AddMenu("main",
          {With(Says("", "once"), [](MENUITEM &item) { item.Automatic = item.FirstTime = true; }),
           MenuItem("", AppendMenu, "more"), MenuItem("X", GotoMenu, "none"), MenuItem("M", ReturnToMain, "", "end ")});
  // Appending itself or the menu that appended it would go round without end, so both are refused
  // and logged.
  AddMenu("more", {With(Says("", "always"), [](MENUITEM &item) { item.Automatic = true; }),
                   MenuItem("", AppendMenu, "MORE.MNU"), MenuItem("", AppendMenu, "main")});
  // X fails to load, so main is shown again without its first-time item. M does load main, and the
  // item comes back.
  EXPECT_EQ(Walk("XM"), "<once><always>end main>X <always>end main>M <once><always>end main>");
  EXPECT_THAT(Log.Text(), HasSubstr("!Can't append menu MORE.MNU\n!Can't append menu main\n"));
}

TEST_F(Menus, NothingMoreRunsOnceTheCallerHasGone) {
  // Both items share the key. The caller is gone while the first waits for Enter, so the second
  // must not start.
  AddMenu("main", {MenuItem("D", PressEnter), MenuItem("D", RunExternal, "touch marker")});
  Visit("D");
  EXPECT_FALSE(System.Exists("marker"));
}

TEST_F(Menus, SettingsAreStoredButNotFromAnAnswerThatWasCutOff) {
  AddMenu("main", {MenuItem("C", SetCity), MenuItem("L", SetScreenLength), MenuItem("S", SetGender),
                   MenuItem("B", SetBirthDate), MenuItem("P", SetPassword), MenuItem("E", ToggleFullScreenEditor)});
  // Refused answers are mixed in: an empty city, 5 lines, gender x, a wrong old password, a new
  // one too short and a repeat that differs. The last pair differs in case alone and is accepted.
  EXPECT_THAT(Visit("C\rLeeds\rL5\r40\rSx\rf\rB12-31-1980\rEPnope\rPsecret\rabc\rabcd\rabce\rPsecret\rfresh\rFRESH\r"),
              testing::ContainsRegex("Wrong password.*4 to 15 letters.*do not match"));
  const auto stored = [&] {
    return Format("%s %u %u %u %u %u", User.City, User.ScreenHeight, User.Gender, User.BirthYear, User.FullEditor,
                  User.CheckPassword("fresh"));
  };
  EXPECT_EQ(stored(), "Leeds 40 1 1980 1 1");
  // Each string stops short of the Enter that would complete the setting, or of the new password.
  // The logon is typed out because the password is now "fresh".
  for (const std::string keys : {"CYo", "L22", "Sm", "B01-01-1990", "Pfresh\r", "Pfresh\rother\rother"}) {
    Call("Ann Miller\ryfresh\r" + keys);
    EXPECT_EQ(stored(), "Leeds 40 1 1980 1 1") << keys;
  }
}

TEST_F(Menus, GraphicsTogglesKeepOneKindAndSaySo) {
  AddMenu("main", {MenuItem("A", ToggleAnsi), MenuItem("V", ToggleAvatar), MenuItem("C", ToggleColor),
                   MenuItem("T", SetVideoMode, "tty"), MenuItem("N", SetVideoMode, "ansi")});
  // The digits are Ansi, Avatar and Color, and each step starts from the previous result.
  // Switching AVATAR on replaces ANSI and brings colour; switching it off drops both. An empty
  // message matches any text, so the last two steps check the flags alone.
  const char *steps[][3] = {{"V", "AVATAR Color/Graphics now active.", "011"},
                            {"V", "AVATAR Color/Graphics will NOT be used.", "000"},
                            {"A", "ANSI Graphics now active.", "100"},
                            {"C", "Color codes now active.", "101"},
                            {"T", "", "000"},
                            {"N", "", "101"}};
  for (const auto &[key, message, flags] : steps) {
    EXPECT_THAT(Visit(key), HasSubstr(message));
    EXPECT_EQ(Format("%u%u%u", User.Ansi, User.Avatar, User.Color), flags) << message;
  }
}

TEST_F(Menus, ALanguageBringsItsMenusAndIsBackAtTheNextLogon) {
  System.Write("dutch.lng", "EnterPassword = \"Wachtwoord: \"\nEnterName = \"Naam: \"\nMenuPath = \"menu/nl/\"\n");
  AddMenu("main", {MenuItem("L", ChangeLanguage, "dutch.lng"), MenuItem("X", ChangeLanguage, "none.lng")});
  AddMenu("nl/main", {});
  // The language that cannot be loaded leaves the caller in main. The Dutch one moves to the menu
  // of the same name under its own path.
  EXPECT_EQ(Walk("XL"), "main>X main>L nl/main>");
  EXPECT_THAT(Log.Text(), HasSubstr("!Failed to load language none.lng\n:Loaded language dutch.lng\n"));
  EXPECT_THAT(Visit(""), testing::ContainsRegex("Wachtwoord: .*nl/main>"));
  // The language depends on the user, so the name prompt that follows a declined name is still the
  // default one.
  EXPECT_THAT(Call("Ann Miller\rn"), Not(HasSubstr("Naam")));
}

// The editor offers every command that the menu loop runs and a few that do nothing, each once, under the names that
// the menu sources use. A code that it does not offer runs nothing.
TEST(MenuCommandTable, OffersEachCommandThatRunsOnce) {
  // Multisets keep duplicates, so comparing their size with that of a plain set below reveals a
  // code listed twice.
  std::multiset<MenuCommand> offered, run;
  for (const TCommandGroup &group : CommandGroups()) {
    for (const TCommandLabel &command : group.Commands) offered.insert(command.Code);
  }
  for (const auto family : {NavigationCommands, GeneralCommands, SettingsCommands, MessageCommands, MailCommands,
                            FileCommands, OfflineCommands, InternetCommands}) {
    for (const TCommand &command : family()) run.insert(command.Code);
  }
  std::set<MenuCommand> named;
  for (const TMenuCommandName &command : MenuCommandNames) named.insert(command.Code);
  std::vector<MenuCommand> notRun;
  // The algorithm needs sorted input, which sets provide. The result follows the numeric order of
  // the codes, and the expected list has to keep that order.
  std::ranges::set_difference(std::set(offered.begin(), offered.end()), std::set(run.begin(), run.end()),
                              std::back_inserter(notRun));
  EXPECT_THAT(notRun, testing::ElementsAre(DisplayOnly, ChangeMessage, SetArchiver, SetProtocol, SetSignature));
  EXPECT_TRUE(std::ranges::includes(std::set(offered.begin(), offered.end()), std::set(run.begin(), run.end())));
  EXPECT_EQ(std::set(run.begin(), run.end()).size(), run.size());
  EXPECT_EQ(std::set(offered.begin(), offered.end()).size(), offered.size());
  EXPECT_EQ(std::set(offered.begin(), offered.end()), named);
  EXPECT_EQ(CommandLabel(2), "Goto menu          ");
}

}  // namespace
