// A sysop makes a system out of an empty directory, with nothing but the station's own dialogs.
#include <gmock/gmock.h>

#include "tests/support/packet_bytes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/config.h"
#include "vesk_api/menu.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::HasSubstr;

// Each test works the station's dialogs through a terminal in tmux, then checks the result in the
// saved files, in a toss or in a log-on. Open starts a new station and walks to one dialog, Fill
// changes a field in it, and Close leaves it and waits for the menu. Console holds the station
// that is running, so Open and Start end the one before. A test that reads the configuration back
// resets Console first, so that this station no longer runs.
class FirstSetup : public testing::Test {
 protected:
  static std::string Station(std::string_view words) {
    return Format("%s %s", ShellQuote(ProgramPath("station")), words);
  }

  void Start(std::string_view words = "-p/dev/null") {
    Console.reset();
    Console.emplace(Station(words));
  }

  void Keys(std::string_view keys) const { Console->Press(keys); }

  // Moves to a field and replaces its text.
  void Fill(std::string_view keys, std::string_view text) const {
    // The keys are tmux key names, the text is typed as it stands. Fill("a Home", "ZIP") presses
    // a, Home and Enter, then types ZIP and a return.
    Keys(Format("%s Enter", keys));
    Console->Type(Format("%s\r", text));
  }

  // Each dialog gets a station of its own, so whatever it shows or leaves has been through a restart.
  [[nodiscard]] testing::AssertionResult Open(std::string_view keysInConfigure, std::string_view title) {
    Start();
    if (auto up = Console->Shows("Begin, v"); !up) return up;
    Keys("Escape");
    if (auto menu = Console->Shows("Request file(s)"); !menu) return menu;
    // Three steps to the right lead from the first menu to Configure, and the caller's keys go on
    // from there.
    Keys(Format("Right Right Right %s Enter", keysInConfigure));
    return Console->Shows(Format("═ %s", title));
  }

  // The dialog has done its work once it has closed and the station obeys Esc again.
  [[nodiscard]] testing::AssertionResult Close(std::string_view key) const {
    Keys(key);
    if (auto closed = Console->Hides("▀▀▀"); !closed) return closed;
    Keys("Escape");
    return Console->Shows("Configure");
  }

  // Members are destroyed in reverse order, so the terminal is closed before the directory that
  // its station runs in goes.
  TTestSystem System;
  std::optional<TTmux> Console;
};

// The dialogs set up all that a hub needs: a name, an address, a packer, a node, an event and an
// area. Then a packet from 2:250/2 for that area has to be passed on to 2:250/3.
TEST_F(FirstSetup, CarriesEchomail) {
  ASSERT_TRUE(Open("Enter Down", "Site Informations"));
  Fill("Home", "Little Hub");
  ASSERT_TRUE(Close("o"));

  ASSERT_TRUE(Open("Enter Down Down", "Addresses"));
  Console->Type("a2:250/1\r");
  ASSERT_TRUE(Close("o"));

  ASSERT_TRUE(Open("End Up Up Up", "Compressors"));
  Fill("a Home", "ZIP");
  Fill("o Home Down Down Down", "504B0304");
  // -j leaves out directories, and -o below overwrites without a question that nobody would be
  // there to answer.
  Fill("Down", "zip -j %1 %2");
  Fill("Down", "unzip -o -j %1 %3");
  Keys("End Up Enter c");
  ASSERT_TRUE(Close("Escape"));

  ASSERT_TRUE(Open("End Up Up", "Nodes"));
  Fill("a Home", "2:250/3");
  Fill("o o c Left Left Left", "ZIP");
  Keys("c");
  ASSERT_TRUE(Close("Escape"));

  ASSERT_TRUE(Open("Down Down Down Down", "Event Scheduler"));
  Fill("a Up", "1440");
  Fill("o Home", "All day");
  Keys("s");
  ASSERT_TRUE(Close("Escape"));

  ASSERT_TRUE(Open("Down Down Enter", "Message Areas"));
  Fill("a Home", "CHAT");
  Keys("o Home Down Down Down Down Right Enter");
  Fill("Right Right Right", "TALK");
  // "2:250/2 3" links two nodes, 2:250/2 and 2:250/3; the second takes its zone and net from the
  // first.
  Console->Type("cka2:250/2 3\ro");
  ASSERT_TRUE(Close("Escape"));

  ASSERT_TRUE(Open("Down Down Down Down", "Event Scheduler"));
  EXPECT_TRUE(Console->Shows("All day"));
  Console.reset();
  TConfig saved;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.SystemName, "Little Hub");
  EXPECT_EQ(saved.ModemPort, "COM2");

  System.Write("route.cfg", "send-to normal 2:250/3\n");
  // The mail names the area by its tag TALK, not by its key CHAT. It comes from 2:250/2, so of the
  // two links only 2:250/3 still needs it.
  const TPackedMessage message{.FromAddress = "250/2", .ToAddress = "250/1", .Text = "AREA:TALK\rPassed along\r"};
  System.Write("inbound/00000001.pkt", PacketHeaderBytes("2:250/2", "2:250/1") + message.Bytes() + PacketEnd);
  ASSERT_EQ(Shell(Station("-daemon TOSS SCAN PACK")).Status, 0);
  // The name is the address in hexadecimal: net 250 is 00fa and node 3 is 0003.
  EXPECT_THAT(System.Read("outbound/00fa0003.flo"), HasSubstr("#./outbound/")) << System.Read("vesk1.log");
  EXPECT_THAT(Shell("unzip -p outbound/*.??0").Output, HasSubstr("Passed along"));
}

TEST_F(FirstSetup, LetsAUserLogOnToAMenuMadeHere) {
  System.Write("menu/main.mnu", "");
  ASSERT_TRUE(Open("End", "User Editor"));
  Fill("a Home", "Ann Miller");
  Fill("Down", "secret");
  Keys("o");
  ASSERT_TRUE(Close("Escape"));

  ASSERT_TRUE(Open("End Up", "/"));
  Fill("End Enter a Home", "G");
  Fill("Down", "G)o home");
  Keys("Down Down Down Enter End Enter Down Enter v");
  // The function is picked by its place in a list, so this makes sure that the keys have landed on
  // the right one.
  ASSERT_TRUE(Console->Shows("1 - Logoff"));
  ASSERT_TRUE(Close("Escape"));

  // This station takes a local log-on instead of waiting for calls, and reads the user and the
  // menu that the two before it have saved.
  Start("-l");
  ASSERT_TRUE(Console->Shows("name"));
  Console->Type("Ann Miller\r");
  ASSERT_TRUE(Console->Shows("[Y,n]"));
  Console->Type("\r");
  ASSERT_TRUE(Console->Shows("assword"));
  Console->Type("secret\r");
  EXPECT_TRUE(Console->Shows("G)o home"));
}

TEST_F(FirstSetup, KeepsWhatIsTypedAndRefusesWhatDoesNotFit) {
  ASSERT_TRUE(Open("Enter", "General Options"));
  Fill("Home Down Down Down Down", "sh -c 'cp vesk1.log /var/backup/last-caller.log; date >> calls.txt; touch w'");
  ASSERT_TRUE(Console->Shows("At most 63 characters fit here"));
  // The command that is too long is given up here; a shorter one goes into the same field further
  // down.
  Keys("Enter Escape");
  Fill("Home", "abc");
  ASSERT_TRUE(Console->Shows("That is not a number"));
  Keys("Enter");
  Fill("Home Down Down Down Down", "touch w");
  ASSERT_TRUE(Close("o"));

  ASSERT_TRUE(Open("End Up Up", "Nodes"));
  Fill("Home", "2:250/5");
  Fill("Down Down Down Down", "555-1234");
  Keys("s");
  Fill("Home Down", "PKTPASSWORD");
  ASSERT_TRUE(Console->Shows("At most 8 characters fit here"));
  // The first return leaves the message, Ctrl-U clears the rest, and the last return ends the
  // input. The field keeps the first 8 of the 11 characters, PKTPASSW.
  Console->Type("\r\025\r");  // Ctrl-U takes what does not fit
  Keys("o a o");
  ASSERT_TRUE(Close("Escape"));

  TMenu menu;
  menu.Display = "^M^  Mail  \n";
  menu.Add();
  ASSERT_TRUE(menu.SaveFile(System.Path("menu/main.mnu")));
  ASSERT_TRUE(Open("End Up", "/"));
  // In the display line "^M^  Mail" the cursor goes one step right of the first ^, and Delete
  // takes the M, for which W is typed.
  Keys("End Enter Down Enter Home Right Delete");
  Console->Type("W\r");
  Keys("v");
  ASSERT_TRUE(Close("Escape"));
  Console.reset();

  TConfig saved;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.AfterCaller, "touch w");
  // The refused "abc" has left the number as it was.
  EXPECT_EQ(saved.TaskNumber, 1);
  TNodes nodes(saved.Nodelist);
  ASSERT_TRUE(nodes.Read("2:250/5"));
  EXPECT_EQ(nodes.Phone, "555-1234");
  EXPECT_EQ(nodes.InPacketPwd, "PKTPASSW");
  // The length is given because the text ends in a zero byte, at which a plain C string would
  // stop: 12 characters up to the line feed, and the zero.
  EXPECT_THAT(System.Read("menu/main.mnu"), HasSubstr(std::string("^W^  Mail  \n\0", 13)));
}

// The sysop of line 1 has Site Informations open while line 2 gets the system's address.
TEST_F(FirstSetup, KeepsAnAddressThatAnotherLineAddedMeanwhile) {
  ASSERT_TRUE(Open("Enter Down", "Site Informations"));
  // The second line has a terminal of its own, since Open would end the station whose dialog has
  // to stay open.
  const TTmux line2(Station("-n2 -p/dev/null"));
  ASSERT_TRUE(line2.Follows(
      {{"Begin, v", "Escape"}, {"Request file(s)", "Right Right Right Enter Down Down Enter"}, {"═ Addresses", "a"}}));
  line2.Type("2:250/1\r");
  ASSERT_TRUE(line2.Follows({{"2:250/1", "o"}}));
  ASSERT_TRUE(line2.Hides("▀▀▀"));
  line2.Press("Escape");
  ASSERT_TRUE(line2.Shows("Configure"));

  Fill("Home", "Little Hub");
  ASSERT_TRUE(Close("o"));
  Console.reset();
  TConfig saved;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.SystemName, "Little Hub");
  EXPECT_EQ(AddressText(saved.Addresses.Main()), "2:250/1");
}

// Alt-X as ESC x, as the byte with the eighth bit set, and as that byte's character in UTF-8.
TEST_F(FirstSetup, IsLeftByAltXFromTheMenuBarHoweverTheTerminalSendsIt) {
  // x is 0x78, and with the eighth bit set it is 0xF8, which is also the code of ø; in UTF-8 that
  // takes the two bytes C3 B8.
  for (const std::string_view altX : {"\033x", "\xF8", "ø"}) {
    Start();
    ASSERT_TRUE(Console->Shows("Begin, v"));
    Keys("Escape");
    ASSERT_TRUE(Console->Shows("Request file(s)"));
    Console->Type(altX);
    EXPECT_TRUE(Console->Ends()) << testing::PrintToString(altX);
  }
}

// One that belongs to another user is the likely case; a directory is unreadable to root too.
TEST_F(FirstSetup, IsNotTakenForAConfigurationThatIsThereButCannotBeRead) {
  for (const char *program : {"station", "reader"}) {
    for (const char *name : {"config.dat", "channel.dat"}) {
      TConfig config;
      config.Default();
      config.SystemPath = "bbs";
      // Each pass saves a whole configuration anew, so that just the one file under test is then
      // replaced by a directory.
      ASSERT_TRUE(config.Save());
      ASSERT_TRUE(RemoveFile(name));
      System.MakeDirectory(name);
      const TShellResult result = Shell(Format("env -u TERM %s", ShellQuote(ProgramPath(program))));
      EXPECT_EQ(result.Status, 1) << program << " " << name;
      EXPECT_EQ(result.Output, Format("%s: cannot read %s\n", program, name));
      // The program has to stop before it lays out anything: a system made afresh would leave more
      // in this directory.
      EXPECT_THAT(System.List("bbs"), testing::ElementsAre("address.dat")) << program << " " << name;
      // The directory has to go, or the next Save could not write a file of that name.
      ASSERT_TRUE(RemoveTree(System.Path(name)));
    }
  }
}

}  // namespace
