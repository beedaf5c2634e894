/*
 * Plays the sysop at the console: keys are scripted on a fake terminal, then one key is handed to
 * the station, which reads the rest of the script through its menus and prompts. Expect places a
 * check of the screen between the scripted keys, and Press runs the whole script before it
 * returns. The results are then read from the outbound files, the saved configuration, the echo
 * links or the modem. Because the handler runs inside Press, a test has to script its input
 * beforehand.
 */
#include "mailstore/factory.h"
#include "plyx/keys.h"
#include "station/console/keys.h"
#include "station/console/operator_menu.h"
#include "station/console/screen.h"
#include "tests/station/line/in_process.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/messages.h"
#include "vesk_api/echolink.h"
#include "vesk_api/msgdata.h"

namespace {

using namespace plyx;
using testing::HasSubstr;

class Operator : public InProcessStation {
 protected:
  TFakeTerminal Terminal;

  Operator() {
    // The menu's position outlives a test, so each starts from a known one; the arrow keys in the
    // scripts count from it.
    last_sel = 100;
    DrawFrame();
    AddNode("2:250/2", "2");
    AddNode("1:10/3.4", "3");
    // Puts a configuration on disk, which some tests reload or change from another line.
    EXPECT_TRUE(Config.Save());
  }
  // The base destructor does this too, but by then Terminal is already destroyed.
  ~Operator() override { ReleaseModem(); }

  TFakeTerminal &Expect(const std::string &text) {
    // The text is captured by value because the check runs later, when the script reaches it.
    return Terminal.Then([text] { EXPECT_THAT(ScreenText(), HasSubstr(text)); });
  }
  void Press(int key) {
    EXPECT_TRUE(HandleOperatorKey(key));
    // Keys left over mean that a prompt did not appear or closed too early.
    EXPECT_TRUE(Terminal.Finished());
  }
};

TEST_F(Operator, PollsOnlyAKnownNodeWithAKnownPriority) {
  // The missing zone and net come from the station's own 2:250/1, so "/9" means 2:250/9.
  Terminal.Type("/9\r");
  Expect("Node 2:250/9 not found !").Type("\r");
  Press(altkey('M'));
  Terminal.Type("/2\r").Press({KeyEsc});
  Press(altkey('M'));
  // Neither the unknown node nor the Esc at the second prompt may leave anything in the queue.
  EXPECT_FALSE(System.Exists("outbound"));

  Terminal.Type("/2\r");
  // "h" is no priority that this prompt takes, so it must still be there for the N.
  Expect("Ann Other").Type("h\r");
  Expect("Priority:").Type("N\r");
  Press(altkey('M'));
  EXPECT_THAT(System.List("outbound"), testing::ElementsAre("00fa0002.flo"));
  EXPECT_THAT(ScreenText(14, 2, 20), HasSubstr("2:250/2"));
}

TEST_F(Operator, RequestsAndAttachesFiles) {
  Terminal.Type("1:10/3.4\rONE.ZIP  two*\r\r");
  Press(altkey('R'));
  // Zone 1 is not the station's own and gets its own directory, .001. Net 10 and node 3 give
  // 000a0003, and point 4 names the file in the .pnt directory.
  EXPECT_EQ(System.Read("outbound.001/000a0003.pnt/00000004.req"), "ONE.ZIP\ntwo*\n");
  EXPECT_TRUE(System.Exists("outbound.001/000a0003.pnt/00000004.ilo"));

  Terminal.Type("250/2\r/tmp/a /tmp/b\r\r");
  Press(altkey('S'));
  EXPECT_EQ(System.Read("outbound/00fa0002.hlo"), "/tmp/a\r\n/tmp/b\r\n");
}

TEST_F(Operator, QueuesNoPollForARequestThatCannotBeWritten) {
  // A directory in the place of the request file makes the write fail whatever the user's rights.
  System.MakeDirectory("outbound/00fa0002.req");
  Terminal.Type("/2\rfiles\r\r");
  Expect("Unable to write").Type("\r");
  Press(altkey('R'));
  EXPECT_FALSE(System.Exists("outbound/00fa0002.ilo"));
}

TEST_F(Operator, LinksAndUnlinksEchoes) {
  for (const char *tag : {"A", "B", "C"}) {
    TMsgData area;
    area.Key = area.EchoTag = tag;
    area.EchoMail = true;
    ASSERT_TRUE(area.Add());
  }
  // The words work from left to right: A, B and C are linked, then -A takes A off again, which
  // leaves B and C.
  Terminal.Press({KeyRight, KeyDown, KeyEnter}).Type("/2\rA +B C -A\r");
  Press(KeyEsc);
  std::string linked;
  for (const char *tag : {"A", "B", "C"}) {
    TEchoLink links;
    links.Load(tag);
    if (links.First()) linked += tag;
  }
  EXPECT_EQ(linked, "BC");
}

TEST_F(Operator, RescansAnEchoAndBuildsTheNodelistIndex) {
  TMsgData area;
  area.Key = area.EchoTag = area.Path = "A";
  ASSERT_TRUE(area.Add() && AddMessage(*OpenMailStore(area, Config)));
  // "none" is no area and is passed over; "a" finds area A in spite of its case.
  Terminal.Press({KeyRight, KeyDown, KeyDown, KeyEnter}).Type("/2\rnone a\r");
  Press(KeyEsc);
  EXPECT_THAT(System.Read("outbound/00fa0002.xpr"), HasSubstr("AREA:A\rText\r"));

  // The first choice moved the menu, so the position is set again before counting keys.
  last_sel = 100;
  Terminal.Press({KeyRight, KeyDown, KeyDown, KeyDown, KeyEnter});
  Press(KeyEsc);
  EXPECT_TRUE(System.Exists("nodes/nodes.idx"));
}

TEST_F(Operator, CanLeaveHelpOnWhichTheMenuReopens) {
  last_sel = 604;
  // Changed in memory only. The name from the file must be back at the end, so leaving the menu
  // without saving discards the change.
  Config.SystemName = "Unsaved";
  // Also empties what the modem has heard, so the ATA below can only come from the menu.
  RunUntilIdle();
  Expect("Help index...").Press({KeyLeft, KeyDown, KeyEnter});
  Press(KeyEsc);
  EXPECT_EQ(Heard(), "ATA\r");
  EXPECT_EQ(Status, STATUS_ANSWER);
  EXPECT_EQ(last_sel, 506);
  EXPECT_EQ(Config.SystemName, "ZuzoVAD Test System");
}

TEST_F(Operator, SavingTheCommandStringsRenewsTheModemAndTheQueue) {
  RunUntilIdle();
  last_sel = 400;
  // These changes touch the memory alone until the menu saves them. Then the modem has to be
  // started with the new string, the queue read from the new directory with its one .clo file, and
  // the new address shown in the top row.
  Config.Init1 = "AT&F";
  Config.Outbound = "elsewhere/";
  System.Write("elsewhere/00fa0002.clo", "");
  Config.Addresses.Clear();
  Config.Addresses.Add("2:280/9");
  Terminal.Press({KeyDown, KeyDown, KeyDown, KeyEnter, KeyDown, KeyEnter, KeyEnter});
  Press(KeyEsc);
  ModemTimer();
  EXPECT_EQ(Heard(), "AT&F\r");
  EXPECT_EQ(Queue.NodeCount, 1U);
  EXPECT_EQ(ScreenText(0, 1, 9), "2:280/9  ");
}

// Line 2 adds an address while the sysop of this line has the settings open and then saves others with Ok.
TEST_F(Operator, SavingOtherSettingsKeepsAnAddressThatAnotherLineAdded) {
  TConfig otherLine;
  otherLine.TaskNumber = 2;
  ASSERT_TRUE(otherLine.Load());
  otherLine.Addresses.Add("2:250/7");
  // This line's Config was loaded before and does not know the second address. Writing it out
  // whole would lose 2:250/7.
  ASSERT_TRUE(otherLine.Save());

  last_sel = 400;
  Terminal.Press({KeyEnter, KeyDown, KeyEnter, KeyHome, KeyEnter}).Type("Named on line 1\ro");
  Press(KeyEsc);
  TConfig saved;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.SystemName, "Named on line 1");
  std::vector<std::string> addresses;
  for (const ADDR &address : saved.Addresses) addresses.push_back(AddressText(address));
  EXPECT_THAT(addresses, testing::ElementsAre("2:250/1", "2:250/7"));
}

TEST_F(Operator, IsToldWhenTheConfigurationCannotBeSaved) {
  last_sel = 400;
  // A file may not grow beyond 100 bytes while this object lives, so saving fails.
  const TFileSizeLimit limit(100);
  Terminal.Press({KeyEnter, KeyDown, KeyEnter, KeyHome, KeyEnter}).Type("Edited, not saved\ro");
  Expect("Unable to save").Type("\r");
  // After the message is confirmed the edited text must still be on the screen, not lost with the
  // failed save.
  Expect("Edited, not saved");
  Press(KeyEsc);
}

}  // namespace
