/*
 * Runs outside programs from a caller's session and checks what reaches them. The fixture's script
 * records its arguments, while the drop file test has cp copy a file that a macro in the same
 * command writes.
 */
#include <gmock/gmock.h>

#include "tests/support/test_caller.h"

namespace {

class Door : public testing::Test, public TTestCaller {
 public:
  Door() {
    Clock.SetLocalTime(1997, 12, 31);
    Embedded.StartTime = Now();
    Embedded.Task = 11;
    Cfg.ModemPort = "COM2";
    Cfg.BaudRate = 38400;
    // printf repeats its format for each argument, so the brackets show how the command was split
    // into words.
    System.WriteScript("door", "printf '<%s>' \"$@\" > arguments");
  }
};

TEST_F(Door, GetsItsMacrosAndRunsBetweenTwoScreens) {
  System.Write("misc/leaving.bbs", "Bye ");
  System.Write("misc/return.bbs", "Hello");
  // Eight macros give ten words, 0b being task 11 in hex. A doubled sign yields one, and an
  // unknown letter stays as written.
  EXPECT_TRUE(Embedded.RunExternal("./door %b %K *n %L %T *T %U %Z %%k '**DD' %q '*q' *DX"));
  EXPECT_EQ(System.Read("arguments"), "<38400><0b><11><-p2><-b38400><3600><60><_><ANN><MILLER><%k><*DD><%q><*q>");
  EXPECT_EQ(Text(), "Bye Hello");
  EXPECT_FALSE(System.Exists("door.sys"));
  EXPECT_THAT(Log.Text(), testing::ContainsRegex(":Running: ./door 38400 .*\n:Returned from door\n"));
}

TEST_F(Door, GetsNoShellTextFromTheCallerHoweverLongTheCommand) {
  User.City = "-rf $(touch m);a-b '`x`\" %k";
  const std::string padding(200, 'x');
  Embedded.RunExternal("./door " + padding + " %c \"%c\"");
  EXPECT_EQ(System.Read("arguments"),
            "<" + padding + "><_rf><__touch><m__a-b><__x__><_k><_rf __touch m__a-b __x__ _k>");
}

TEST_F(Door, FindsItsDropFile) {
  Cfg.SystemName = "The Attic";
  Cfg.Sysop = "Root";
  // The line break must go, or the later lines of the drop file would move down by one.
  User.Phone = "555\n1234";
  User.Calls = 7;
  User.LastCall = Now();
  User.UploadFiles = 1;
  User.DownloadFiles = 2;
  User.TodayDownloadFiles = 3;
  Embedded.RunExternal("cp door11.sys seen*dF");
  EXPECT_EQ(System.Read("seen"),
            "COM2\n38400\n8\n11\n38400\nY\nY\nY\nY\nAnn Miller\nSpringfield\n5551234\n\n\n10\n7\n12/31/1997\n3600\n60\n"
            "GR\n24\nY\n\n\n01/01/99\n1\nN\n1\n2\n3\n2000\n");
  Embedded.RunExternal("cp dorinfo1.def seen *DI");
  EXPECT_EQ(System.Read("seen"),
            "The Attic\nRoot\n\nCOM2\n38400 BAUD,N,8,1\n11\nAnn\nMiller\nSpringfield\n1\n10\n60\n-1\n");
}

}  // namespace
