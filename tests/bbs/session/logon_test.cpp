/*
 * Plays logons and registrations key by key, or through an IEMSI packet, and checks the screen,
 * the log and the user file. The fixture cuts the questionnaire down to name, confirmation, city,
 * password twice and alias, which explains the short key strings; AskEverything restores the full
 * set for EveryAnswer. Stored reads a record back from the file, so it shows what was saved and
 * not what a call held in memory. Several loops delete the user they registered, because the next
 * pass needs the name to be free.
 */
#include <gmock/gmock.h>

#include "bbs/mailer/emsi_packet.h"
#include "tests/support/test_session.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class Logon : public testing::Test, protected TTestSession {
 protected:
  // With the real name optional, a bare Enter at that question stores the name itself as the
  // alias.
  Logon() {
    Cfg.AskCompanyName = Cfg.AskAddress = Cfg.AskPhoneNumber = QuestionOff;
    Cfg.AskRealName = QuestionOptional;
  }

  void AskEverything() {
    Cfg.AskCompanyName = Cfg.AskAddress = Cfg.AskPhoneNumber = Cfg.AskRealName = QuestionRequired;
    Cfg.UseAnsi = Cfg.UseAvatar = Cfg.UseColors = Cfg.UseFullScreenEditor = Cfg.UseFullScreenReader = PreferenceAsk;
    Cfg.UseFullScreenLists = Cfg.AskHotkey = Cfg.AskIbmChars = Cfg.PagePause = Cfg.AskScreenClear = PreferenceAsk;
    Cfg.NewMailCheck = Cfg.NewFilesCheck = PreferenceAsk;
    Cfg.AskLines = Cfg.AskBirthdate = true;
  }

  // A blank record when there is no such user.
  static USER Stored(std::string_view name) {
    TUser user;
    user.GetData(name);
    return user;
  }

  // Through the real detection. `keys` follow once the name prompt or the first question has come.
  std::string CallByIemsi(std::string_view name, std::string_view alias, std::string_view password,
                          std::string_view keys = {}) {
    // The city carries a line feed on purpose: control characters have to be dropped before it is
    // stored.
    const std::string packet = EmsiPacketText(
        "EMSI_ICI", EmsiFields({name, alias, "Lon\ndon", "", "", password, "", "AVT0", "", "ASCII8", "FSED,MAIL"}));
    // The caller has to count as remote for the packet to be looked for. The checksum covers the
    // packet without its two leading asterisks, and the pause holds back the keys so that
    // detection does not consume them.
    Adjust = [](TBbs &bbs) { bbs.Local = false; };
    Com.CarrierUp = true;
    Com.Say(Format("**%s%08X\r", packet, StringCrc32(packet))).Pause(Seconds(10));
    return Call(keys);
  }

  // Wrong answers stand before right ones. An empty city is asked again; "abc" is too short,
  // "other" does not match, an empty repeat is asked again, and PASS matches pass because case is
  // ignored. The question mark shows the ANSI help, and the letters after it answer ANSI, colour,
  // editor, reader and lists. "Jo" is refused as an alias, 9 and 67 as screen lengths, and 13 as a
  // month, since dates put the month first.
  static constexpr std::string_view EveryAnswer =
      "john smith\ry"
      "\rLeeds\rAcme\rHigh St\r555\r"
      "abc\rpass\rother\rpass\r\rPASS\r"
      "?yyyny"
      "Jo\rJohnny\ryn"
      "9\r67\r30\ryn"
      "7-4-1970\r13-04-1970\r07/04/1970\r07-04-1970\ryn";
};

TEST_F(Logon, RegistersByTheQuestionnaireAndLetsTheUserReturn) {
  AskEverything();
  // The highest of the 32 bits is set, so the check also covers that no flag is lost on the way to
  // the file.
  Cfg.NewUserFlags = 0x80000001;
  Cfg.NewUserLimitClass = "NEW";
  System.Write("misc/why_ansi.bbs", "About ANSI");
  const std::string text = Call(EveryAnswer);
  EXPECT_THAT(text, HasSubstr("Passwords do not match"));
  EXPECT_THAT(text, HasSubstr("About ANSI"));
  // Once ANSI is accepted, the question about AVATAR is left out.
  EXPECT_THAT(text, Not(HasSubstr("AVATAR")));
  EXPECT_THAT(text, testing::EndsWith("main>"));

  const USER u = Stored("John Smith");
  EXPECT_EQ(Format("%s|%s|%s|%s|%s|%s|%s", u.RealName, u.City, u.Company, u.Address, u.Phone, u.MailBox, u.LimitClass),
            "Johnny|Leeds|Acme|High St|555|jsmith|NEW");
  EXPECT_EQ(Format("%u%u%u %u%u%u %u%u %u%u %u%u", u.Ansi, u.Avatar, u.Color, u.FullEditor, u.FullReader,
                   u.FullScreenLists, u.HotKey, u.IbmChars, u.MorePrompt, u.ScreenClear, u.MailCheck, u.NewFilesCheck),
            "101 101 10 10 10");
  EXPECT_EQ(Format("%u %X %u %u/%u/%u", u.Level, u.AccessFlags, u.ScreenHeight, u.BirthYear, u.BirthMonth, u.BirthDay),
            "10 80000001 30 1970/7/4");

  // The alias works as a login name in any case. Enter alone confirms a known name, whereas for an
  // unknown name it declines registration.
  EXPECT_THAT(Call("JOHNNY\r\rpass\r"), HasSubstr("main>"));
  // The unary plus makes a plain integer, so the matcher does not bind a reference to the record's
  // field.
  EXPECT_EQ(+Stored("John Smith").Calls, 2);
}

TEST_F(Logon, AHangUpAtAnyKeyOfRegistrationLeavesNoUserOrASoundOne) {
  AskEverything();
  // Every proper prefix of the answers is one call that ends with the caller gone, so each key of
  // the questionnaire gets its turn as the last one.
  for (size_t typed = 0; typed < EveryAnswer.size(); typed++) {
    SCOPED_TRACE(typed);
    Call(EveryAnswer.substr(0, typed));
    TUser john;
    // The question mark is the first key after the matching password. From that length on the
    // record exists; with fewer keys nothing may have been stored.
    ASSERT_EQ(john.GetData("John Smith"), typed >= EveryAnswer.find('?'));
    EXPECT_EQ(System.Read("useron.dat"), std::string(136, '\0'));
    if (john.Name.empty()) continue;
    EXPECT_TRUE(john.CheckPassword("pass"));
    EXPECT_THAT(john.RealName.Str(), testing::AnyOf("John Smith", "Johnny"));
    // Either the default or the accepted answer, but no refused value such as 9 or 67.
    EXPECT_THAT(+john.ScreenHeight, testing::AnyOf(24, 30));
    EXPECT_THAT(+john.BirthYear, testing::AnyOf(0, 1970));
    // Without this the next prefix would meet a known user and take the logon path instead of
    // registering.
    ASSERT_TRUE(john.Delete());
  }
}

TEST_F(Logon, GraphicsAreSetDetectedOrAskedAndOnlyThenTheirOptions) {
  Cfg.UseColors = Cfg.UseFullScreenEditor = PreferenceYes;
  // Result lists Ansi, Avatar, Color and FullEditor. ANSI that is set or detected wins, and AVATAR
  // is then not asked. In the fourth row Enter declines ANSI and y takes AVATAR. In the last both
  // are declined, so colour and editor stay off although the configuration says yes: they depend
  // on graphics.
  const struct {
    uint8_t Ansi, Avatar;
    const char *Keys, *Result;
  } cases[] = {{PreferenceYes, PreferenceAsk, "", "1011"},
               {PreferenceDetect, PreferenceDetect, "", "1011"},
               {PreferenceNo, PreferenceYes, "", "0111"},
               {PreferenceAsk, PreferenceAsk, "\ry", "0111"},
               {PreferenceAsk, PreferenceAsk, "\r\r", "0000"}};
  for (int number = 0; const auto &row : cases) {
    Cfg.UseAnsi = row.Ansi;
    Cfg.UseAvatar = row.Avatar;
    // A new name for each row, so that every call registers instead of logging on.
    const std::string name = Format("User %d", ++number);
    Call(name + "\ryLeeds\rpass\rpass\r" + row.Keys + "\r");
    const USER u = Stored(name);
    EXPECT_EQ(Format("%u%u%u%u", u.Ansi, u.Avatar, u.Color, u.FullEditor), row.Result) << name;
  }
}

TEST_F(Logon, ThreeWrongPasswordsEndTheCallAndChangeNothing) {
  const std::string before = System.Read("users.dat");
  const std::string wrong = "Ann Miller\ryguess\r";
  // None of these counts as a wrong password: a name that is refused, one not registered, one not
  // confirmed, and an empty password.
  const std::string noTries = "An\rNobody\r\rAnn Miller\rnAnn Miller\ry\r";
  std::string onlineAtPassword;  // whoever types a name is not yet listed under it
  Com.OnSent = [&](std::string_view) {
    // Keeps the state at the first password prompt, before anything typed there could change it.
    if (onlineAtPassword.empty() && Com.Sent.find("Password: ") != std::string::npos)
      onlineAtPassword = System.Read("useron.dat");
  };
  // The right password follows the three wrong ones and must come too late.
  EXPECT_THAT(Call(noTries + wrong + wrong + wrong + std::string(AnnLogsOn)), Not(HasSubstr("main>")));
  EXPECT_EQ(onlineAtPassword.substr(2), Padded("Login", 32 + 48 + 48) + Le32(57600) + Le16(1));
  Com.OnSent = nullptr;
  EXPECT_EQ(std::ranges::count(Log.Messages, "!Invalid Password"), 3);
  EXPECT_THAT(Log.Text(), HasSubstr("!User temporarily brain-lapsed\n"));
  // What was typed as a password must not reach the log.
  EXPECT_THAT(Log.Text(), Not(HasSubstr("guess")));
  EXPECT_EQ(Log.Messages.back(), "+Ann Miller off-line. Calls=0, Len=0");
  // Comparing the file byte for byte also catches a change to a counter or a date.
  EXPECT_EQ(System.Read("users.dat"), before);

  // Two wrong ones after the same detours still leave a third try, so the detours were not
  // counted.
  EXPECT_THAT(Call(noTries + wrong + wrong + std::string(AnnLogsOn)), HasSubstr("main>"));
}

// Each name costs lines of the log, so a stranger who sends names without end would fill the disk.
TEST_F(Logon, TenNamesEndTheCallWhetherDeclinedTakenOrWithoutPassword) {
  const auto repeated = [](std::string_view keys) {
    std::string text;
    // Thirty rounds go well past the limit of ten, so the call ends by the limit and not for lack
    // of keys.
    for (int i = 0; i < 30; i++) text += keys;
    return text;
  };
  const struct {
    bool NewKeyword;
    std::string Names;
    long Announced;  // the keyword is no name of a caller
  } cases[] = {
      {false, repeated("Nobody\r\r"), 10},
      {true, "new\ry" + repeated("Ann Miller\r"), 9},
      {false, repeated("Ann Miller\ry\r"), 10},
  };
  for (const auto &[newKeyword, names, announced] : cases) {
    Cfg.NewKeyword = newKeyword;
    // The counts below run over the whole log, so lines of the previous row have to go.
    Log.Messages.clear();
    EXPECT_THAT(Call(names + std::string(AnnLogsOn)), Not(HasSubstr("main>"))) << names.substr(0, 12);
    const auto calling = [](const std::string &line) { return line.ends_with(" is calling"); };
    EXPECT_EQ(std::ranges::count_if(Log.Messages, calling), announced) << names.substr(0, 12);
    EXPECT_EQ(std::ranges::count(Log.Messages, "!Too many names in one call"), 1) << names.substr(0, 12);
  }
  Cfg.NewKeyword = false;
  // One round is 8 characters, so 9 * 8 keeps nine names. Ann is the tenth and still gets in.
  EXPECT_THAT(Call(repeated("Nobody\r\r").substr(0, 9 * 8) + std::string(AnnLogsOn)), HasSubstr("main>"));
}

TEST_F(Logon, FindsANameWithACapitalInsideAndGivesItAMailBox) {
  // Capitalising what was typed would give "Mcdonald", so the search must ignore case.
  User.Name = User.RealName = "Ann McDonald";
  User.MailBox.clear();
  EXPECT_THAT(Call("ann mcdonald\rysecret\r"), HasSubstr("main>"));
  // First initial plus last name, "amcdonald", cut to eight characters. The box was empty, so
  // logon fills it in.
  EXPECT_EQ(User.MailBox, "amcdonal");
}

TEST_F(Logon, NeverRegistersTheKeywordABlankOrATakenName) {
  Cfg.NewKeyword = true;
  for (const std::string first : {"new", "", "  ", "all"}) {
    const std::string said = Call(first +
                                  "\ry"
                                  "ab\rNEW\rann miller\r bob \rLeeds\rpass\rpass\r\r");
    EXPECT_EQ(Contains(said, "\"All\" means everyone in messages"), first == "all") << first;
    TUser user;
    // Ann holds the first record. The second must be Bob, with the blanks around the name removed
    // and its first letter raised.
    ASSERT_TRUE(user.First() && user.Next()) << first;
    EXPECT_EQ(user.Name, "Bob");
    EXPECT_TRUE(user.Delete());
  }
}

// A run of blanks is hard to tell from one on a screen, so in a name and in an alias it counts as one.
TEST_F(Logon, ARunOfBlanksCountsAsOne) {
  EXPECT_THAT(Call("  ann    miller \rysecret\r"), HasSubstr("main>"));
  EXPECT_EQ(+User.Calls, 1);

  // In the first row Ann is found despite two blanks and declined with n. In the second the alias
  // is refused because it equals Ann's name once its blanks are reduced; the next one is taken.
  const struct {
    std::string Keys, Name, Alias;
  } registrations[] = {
      {"Ann  Miller\rnBob   Ray\ryLeeds\rpass\rpass\r\r", "Bob Ray", "Bob Ray"},
      {"Cy  Young\ryLeeds\rpass\rpass\rAnn   Miller\rThe   Kid\r", "Cy Young", "The Kid"},
  };
  for (const auto &[keys, name, alias] : registrations) {
    EXPECT_THAT(Call(keys), HasSubstr("main>")) << name;
    const USER stored = Stored(name);
    EXPECT_EQ(stored.Name, name);
    EXPECT_EQ(stored.RealName, alias) << name;
  }

  // One stored with its run of blanks, as the user editor may store it, is still found as it is typed.
  User.Clear();
  User.Name = User.RealName = "Eve   Old";
  User.SetPassword("secret");
  ASSERT_TRUE(User.Add());
  EXPECT_THAT(Call("eve   old\rysecret\r"), HasSubstr("main>"));

  Cfg.NewKeyword = true;
  EXPECT_THAT(Call("new\ryann   miller\rfay  lee\rLeeds\rpass\rpass\r\r"), HasSubstr("That name is not available"));
  EXPECT_EQ(Stored("Fay Lee").Name, "Fay Lee");

  // An IEMSI packet names the caller as typed into the program that sent it.
  EXPECT_THAT(CallByIemsi("ann   miller", "", "secret"), HasSubstr("main>"));
  // The second call is the one by packet, the first the one at the top of this test.
  EXPECT_EQ(+Stored("Ann Miller").Calls, 2);
}

TEST_F(Logon, RefusesANameThatAnotherLineTookMeanwhile) {
  // The name was free when it was typed and is taken, as an alias, while the password is being
  // repeated. It therefore has to be checked again when the record is stored.
  Com.OnSent = [&](std::string_view sent) {
    if (sent.find("Reenter") == sent.npos) return;
    User.RealName = "Bob";
    EXPECT_TRUE(User.Update());
  };
  EXPECT_THAT(Call("Bob\ryLeeds\rpass\rpass\r\r"), Not(HasSubstr("main>")));
  EXPECT_TRUE(Stored("Bob").Name.empty());
}

TEST_F(Logon, HostileAnswersRunNothingAndOpenNothing) {
  // If any answer were run as a command, this script would leave the file "marker" behind.
  System.WriteScript("mark", "touch marker");
  AddMenu("main", {MenuItem("D", MenuCommand::RunExternal, "echo %c %Z *DD >door.out", "\x06\x02 \x06\x03 \x17R"),
                   MenuItem("W", MenuCommand::OnlineUsers)});
  Cfg.AskHotkey = PreferenceYes;
  // Octal 017 and 103 are Control-O and C, the display code that runs a program, so expanding a
  // name a second time would start the script. Mail boxes keep letters and digits up to eight:
  // "017103mark" becomes "017103ma", and "../" leaves nothing and falls back to "user". The third
  // row's taken aliases are refused, and the Enter after them leaves the alias blank.
  const struct {
    std::string Name, City, Alias, MailBox;
  } cases[] = {{"\\017\\103./mark", "\\017\\103./mark", "\\017\\103./mark ", "017103ma"},
               {"$(./mark)", "x; ./mark `./mark`", "%s%n%s", "mark2"},
               {"../", "' | ./mark '", "ANN MILLER\r ann miller\rAll\r", "user"}};
  // The directory for "mark" already exists, so the second caller's box becomes "mark2".
  System.MakeDirectory("home/mark");
  for (const auto &row : cases) {
    EXPECT_THAT(Call(row.Name + "\ry" + row.City + "\rpass\rpass\r" + row.Alias + "\rDW"), HasSubstr("OnLine Users"));
    EXPECT_FALSE(System.Exists("marker")) << row.Name;
    EXPECT_EQ(Stored(row.Name).MailBox, row.MailBox);
  }
  // Shows that the door did run, so the absent marker is not owed to a command that never started.
  EXPECT_TRUE(System.Exists("door.out"));
  EXPECT_EQ(Stored("../").RealName, "../");
}

TEST_F(Logon, IemsiTakesPreferencesOnlyWithTheRightPassword) {
  const std::string before = System.Read("users.dat");
  // An empty password counts as a wrong one. Both lead back to the name prompt.
  for (const char *password : {"wrong", ""}) {
    EXPECT_THAT(CallByIemsi("ann miller", "", password), HasSubstr("enter your full name"));
    EXPECT_THAT(Log.Text(), HasSubstr("!Invalid Password"));
  }
  EXPECT_EQ(System.Read("users.dat"), before);
  // Logging on by hand afterwards must not bring in the preferences of the rejected packet.
  EXPECT_THAT(CallByIemsi("Ann Miller", "", "wrong", AnnLogsOn), HasSubstr("main>"));
  EXPECT_FALSE(User.FullEditor);

  EXPECT_THAT(CallByIemsi("ann miller", "", "SECRET"), HasSubstr("main>"));
  // FSED, MAIL and AVT0 in the packet switch on the editor, mail check and AVATAR. Hot keys were
  // not requested and end up off.
  EXPECT_TRUE(User.FullEditor && User.MailCheck && User.Avatar && !User.HotKey);
}

TEST_F(Logon, IemsiRegistersOnlyWhatThePromptsWouldTake) {
  Cfg.AskCity = Cfg.AskRealName = QuestionOff;
  const std::string before = System.Read("users.dat");
  // In turn: a name too short, a reserved word, an alias already taken, and passwords of 3 and 16
  // characters where 4 to 15 are allowed.
  const char *refused[][3] = {{"Bo", "", "pass"},
                              {"all", "", "pass"},
                              {"Bob", "ANN MILLER", "pass"},
                              {"Bob", "", "abc"},
                              {"Bob", "", "sixteen letters."}};
  for (const auto &[name, alias, password] : refused) {
    EXPECT_THAT(CallByIemsi(name, alias, password), HasSubstr("enter your full name"));
    EXPECT_THAT(Log.Text(), HasSubstr("*Detected IEMSI login"));
    EXPECT_EQ(System.Read("users.dat"), before) << name << alias << password;
  }

  // Control characters vanish from name and alias, and the name is recapitalised. The alias is
  // split into two literals because "by" would otherwise extend the hexadecimal escape.
  EXPECT_THAT(CallByIemsi("bob\x0F rAY",
                          "Bob\x7F"
                          "by",
                          "pass"),
              HasSubstr("main>"));
  const USER u = Stored("Bob Ray");
  EXPECT_EQ(Format("%s|%s|%s|%u|%u", u.RealName, u.City, u.MailBox, u.Level, u.FullEditor), "Bobby|London|bray|10|1");
}

}  // namespace
