/*
 * Checks what the station's windows and panels show by reading cells back from the text screen
 * over a fake terminal. The fixture draws the frame first, and each test then feeds one display
 * object and compares rows at fixed places. Time comes from the fake clock, so the log's 12:00 and
 * the number of refreshes are exact. The outbound view also draws on the queue and schedule of the
 * in-process station.
 */
#include "station/console/displays.h"

#include "station/console/list.h"
#include "station/console/outbound_view.h"
#include "station/console/screen.h"
#include "station/line/call_queue.h"
#include "tests/station/line/in_process.h"
#include "tests/support/fake_terminal.h"
#include "vesk_api/support/text.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class ConsoleDisplays : public InProcessStation {
 protected:
  TFakeTerminal Terminal;

  ConsoleDisplays() { DrawFrame(); }
  // Takes the 77 cells from column 2 to 78, leaving out the frame at column 79, and drops the
  // blanks at the end.
  static std::string Row(int row) { return std::string(TrimRight(ScreenText(row, 2, 77))); }
};

TEST_F(ConsoleDisplays, TheLogEchoesIntoItsOwnWindowWhicheverIsActive) {
  TPMLog log;
  // Opened after the log, so the log is no longer the window opened last when it writes.
  const TPMList other;
  log.Write("+first");
  // The literal is split after \x1B because the E would otherwise count as another hex digit.
  log.Write("!%s",
            "\x1B"
            "EW\n" +
                std::string(60, 'x'));
  log.Display = false;
  log.Write("+hidden");
  EXPECT_EQ(ScreenText(10, 1, 14), "+ 12:00 first ");
  // The escape and the line feed each show as a blank. 8 cells for mark and time, 4 for " EW ", 34
  // of the 60 x's, a blank and the frame make 48.
  EXPECT_EQ(ScreenText(11, 1, 48), "! 12:00  EW " + std::string(34, 'x') + " \xB3");
}

TEST_F(ConsoleDisplays, AStrangersTextStaysInsideTheFrame) {
  TPMStatus().SetLine(0, "%s", std::string(200, 'x'));
  TPMStatus().SetLine(2, "below the rows");
  EXPECT_EQ(ScreenText(22, 76, 4), "xxx\xB3");
  EXPECT_EQ(Row(23), "");
  EXPECT_THAT(ScreenText(), Not(HasSubstr("below")));
}

TEST_F(ConsoleDisplays, RefreshesTwentyTimesASecondAtMost) {
  TPMLog log;
  TPMProgress progress;
  progress.Type = TProgress::Sending;
  const int before = Terminal.Refreshes;
  // The clock moves by 1 in each tenth round, 100 steps in all. Twenty refreshes are one in five
  // steps, with one more or less allowed for where the count begins.
  for (progress.TxPosition = 0; progress.TxPosition < 1000; progress.TxPosition++) {
    log.Write("+%d", progress.TxPosition);
    progress.Update();
    if (progress.TxPosition % 10 == 0) Clock.Advance(1);
  }
  EXPECT_THAT(Terminal.Refreshes - before, testing::AllOf(testing::Ge(19), testing::Le(21)));
  // The last position is shown although few of the thousand updates caused a refresh.
  EXPECT_EQ(Row(23), "     999     0");
}

TEST_F(ConsoleDisplays, ARefreshThatWasPutOffIsMadeUpInTheNextSleep) {
  TConsoleClock clock;
  // Lets time pass since the last refresh, so that "first" may go out at once and "last" is the
  // one put off. The pause after them has to deliver it, on row 23.
  Pause(10);
  TPMStatus().SetLine(0, "first");
  TPMStatus().SetLine(1, "last");
  Pause(10);
  EXPECT_EQ(Terminal.Runs.back().Row, 23);
}

TEST_F(ConsoleDisplays, TheOutboundViewShowsSevenNodesAndWhyTheyWait) {
  RebuildOutbound();
  EXPECT_EQ(Trim(Row(17)), "Nothing in outbound area");

  AddEvent({.WeekDays = EveryWeekDay, .Length = MinutesPerDay, .SendNormal = true, .MaxTry = 2});
  System.Write("outbound/00fa0002.out", "12345");
  // Nodes 3 to 10 get one flavour each. With node 2 from the file, whose name holds 250 and 2 in
  // hex, that makes nine, of which rows 14 to 20 show nodes 2 to 8.
  for (uint16_t node = 3; const char flavour : std::string("hcffffff")) {
    ASSERT_TRUE(Queue.Queue({2, 250, node++}, flavour, {}));
  }
  // Node 5 reaches the event's MaxTry of 2 and becomes undialable; node 2 with one attempt does
  // not.
  for (const char *node : {"2:250/2", "2:250/5", "2:250/5"}) Queue.AddAttempt(node, true, "Aborted");
  RebuildOutbound();
  EXPECT_EQ(Row(14), "2:250/2             1   1   N             5b    Aborted");
  EXPECT_EQ(Row(15), "2:250/3             0   0      H          0b    Hold");
  EXPECT_EQ(Row(16), "2:250/4             0   0    C            0b    Temporary Hold");
  EXPECT_THAT(Row(17), HasSubstr("Undialable (Attempts)"));
  EXPECT_THAT(Row(20), HasSubstr("2:250/8"));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("2:250/9")));
}

TEST_F(ConsoleDisplays, TheRemotePanelShowsWhatWasNotAnnounced) {
  TPMMailStatus panel;
  panel.OutboundMail = 2;
  panel.OutboundMailBytes = 4096;
  panel.Update();
  EXPECT_EQ(ScreenText(15, 28, 22), "AKAs: No aka presented");
  std::string bytes = ScreenText(19, 6, 65);
  // The filler character is replaced by a dot to make the expected row readable.
  std::ranges::replace(bytes, '\xFA', '.');
  EXPECT_EQ(bytes, ".........N/A........N/A........   ........4096..........0........");
  EXPECT_EQ(ScreenText(20, 14, 15) + ScreenText(20, 47, 16), "INBOUND TRAFFICOUTBOUND TRAFFIC");
}

TEST_F(ConsoleDisplays, TheListRecordsEachLineInItsLastForm) {
  Config.ProcessLog = true;
  {
    TPMList list;
    list.Add(std::string(78, 'w'));
    list.Add("counting 100");
    list.Update("done");
    // The blanks show that "done" wiped out the rest of "counting 100". The file below has only
    // "done", so a line is recorded once it can no longer change.
    EXPECT_EQ(ScreenText(14, 1, 12), "done        ");
    list.Clear();
    list.Add("top");
    EXPECT_EQ(ScreenText(13, 1, 4), "top ");
  }
  const std::string dashes = std::string(79, '-') + '\n';
  EXPECT_EQ(System.Read("process.log"), "\nProcessing date/time: Wed Mar  6 12:00:00 2024\n" + dashes +
                                            std::string(78, 'w') + "\ndone\ntop\n" + dashes);
}

}  // namespace
