// The whole program, on software modems.
#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/channels.h"
#include "tests/support/ifcico.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/test_station.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/outbound_tree.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Runs the built program as a process of its own, with the directory of System as working
// directory, so relative names such as config.dat or up.bin mean files there. The tests can judge
// it only from outside, by exit status, log, screen and files, and they wait for a log line or a
// screen text before they take the next step.
class StationProgram : public testing::Test {
 protected:
  TTestSystem System;

  static TShellResult RunBare(std::string_view words) {
    // Takes TERM out of the environment, so the program has no terminal type to go by. Shell()
    // hands back status and output, which suits runs that end by themselves.
    return Shell(Format("env -u TERM '%s' %s", ProgramPath("station"), words));
  }

  // Puts a file on its way, and gives the path at which it is to arrive.
  std::string Attach(const TTestStation &from, const TTestStation &to, std::string_view name, char flavour) const {
    // The length of the name goes into the random bytes: up.bin, down.bin, up2.bin and down2.bin
    // give 6, 8, 7 and 9, so no two files are made from the same arguments.
    const std::string path = System.Write(name, RandomBytes(50'000, name.size()));
    EXPECT_TRUE(TOutboundTree(from.Path("outbound")).Queue(to.Config.Addresses.Main(), flavour, {{path}}));
    return to.Path("inbound/" + std::string(name));
  }
};

TEST_F(StationProgram, RunsABatchWithoutATerminalInARelativeSystemDirectory) {
  TConfig config;
  config.Default();
  config.SystemPath = "bbs";
  config.LogFile = "%s-%u.log";
  config.ImportCommand = "touch external";
  ASSERT_TRUE(config.Save());
  System.MakeDirectory("bbs");

  const TShellResult result = RunBare("toss pack /line 3");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Output, "");
  EXPECT_THAT(System.Read("bbs/%s-3.log"), testing::ContainsRegex("Begin, v2.99.37.*No ECHOmail.*0 queue.* End\n\n$"));
  // A directory bbs/bbs would mean that the relative system path was applied twice, and a file
  // external that toss on the command line ran the configured import command.
  EXPECT_FALSE(System.Exists("bbs/bbs") || System.Exists("bbs/external"));
}

TEST_F(StationProgram, TouchesNothingAfterABadCommandLineOrWithoutItsDirectory) {
  EXPECT_THAT(RunBare("toss POLL").Output, StartsWith("Usage: "));
  EXPECT_THAT(System.List(), ElementsAre());

  TConfig config;
  config.SystemPath = "gone/";
  ASSERT_TRUE(ReplaceFile("config.dat", BytesOf<CONFIG>(config)));
  const TShellResult result = RunBare("toss");
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Output, HasSubstr("gone/"));
  // With its system directory missing, the program must stop before it writes anything: no log
  // appears and gone/ is not created.
  EXPECT_THAT(System.List(), ElementsAre("config.dat"));
}

TEST_F(StationProgram, ASignalEndsTheCallAndThenTheStation) {
  TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
  station.Config.AfterCaller = "touch called";
  ASSERT_TRUE(station.Start());
  const auto caller = station.Call();
  ASSERT_TRUE(caller->WaitInput(Seconds(PatienceSeconds)));
  caller->SendBytes("\x1B\x1B");
  ASSERT_THAT(ReadUntil(*caller, "full name"), EndsWith("full name"));
  station.Process->Signal(SIGTERM);
  EXPECT_EQ(station.Process->Wait(), 0);
  // The signal arrives in mid-call, yet the call is wound up in order: AfterCaller runs first, and
  // only then is the end logged.
  EXPECT_THAT(station.Messages(), EndsWith(":Running touch called\n:End\n"));
  ReadUntil(*caller, "the end of the call");
  EXPECT_FALSE(caller->Carrier());
}

class TwoStations : public StationProgram, public testing::WithParamInterface<bool> {};

TEST_P(TwoStations, ExchangeMailOnScheduleAndOnAPoll) {
  TTestStation caller("caller", "2:250/1"), hub("hub", "2:250/2");
  caller.Config.Janus = hub.Config.Janus = GetParam();
  caller.AddNode(hub);
  caller.AddEvent(AllDayEvent());
  hub.Config.AfterMail = "echo >>after";
  hub.AddEvent({.WeekDays = EveryWeekDay, .Length = MinutesPerDay, .ImportNormal = true});
  // Crash mail makes the caller dial by itself, while the Hold file waits at the hub for that
  // call, so one session carries both directions.
  const std::string up = Attach(caller, hub, "up.bin", FlavourCrash);
  const std::string down = Attach(hub, caller, "down.bin", FlavourHold);

  ASSERT_TRUE(hub.Start());
  ASSERT_TRUE(hub.Logs(":Starting Event 1\n"));
  ASSERT_TRUE(caller.Start());
  // The file was queued before the start, so a rebuild that finds 0 records can only come after it
  // has been sent.
  ASSERT_TRUE(caller.Logs("+0 queue record(s)"));
  ASSERT_TRUE(hub.Logs("+No ECHOmail processed"));
  EXPECT_EQ(caller.Stop(), 0);
  EXPECT_TRUE(ReadFile(up) == ReadFile("up.bin") && ReadFile(down) == ReadFile("down.bin")) << caller.LogText();

  const std::string upAgain = Attach(caller, hub, "up2.bin", FlavourHold);
  const std::string downAgain = Attach(hub, caller, "down2.bin", FlavourHold);
  // Both files are on Hold now, so it takes an explicit poll to move them. It is repeated until it
  // exits with 0 and the file is there, so one fruitless try does not fail the test.
  EXPECT_TRUE(WaitUntil([&] { return caller.Run("POLL 2:250/2").Status == 0 && FileExists(downAgain); }));
  ASSERT_TRUE(hub.Logs("+No ECHOmail processed", 2));
  EXPECT_TRUE(ReadFile(upAgain) == ReadFile("up2.bin") && ReadFile(downAgain) == ReadFile("down2.bin"));
  // AfterMail appends one empty line each time it runs, so two lines stand for the two sessions.
  EXPECT_EQ(System.Read("hub/after"), "\n\n");
  EXPECT_THAT(hub.Messages(), Not(HasSubstr("!Unable")));
}

INSTANTIATE_TEST_SUITE_P(, TwoStations, testing::Bool(),
                         [](const auto &each) { return each.param ? "Janus" : "ZModem"; });

TEST_F(StationProgram, TossesWhatAnotherMailerBringsThroughTheModem) {
  TTestStation station("station", "2:250/10", TTestStation::Layout::Starter);
  const TIfcico peer(System, "SECRET");
  // The file name is net and node in hexadecimal: 250 is 00fa and 10 is 000a, which makes this the
  // mail for 2:250/10.
  System.Write("ifcico/outb/00fa000a.out",
               PacketHeaderBytes("2:250/20", "2:250/10") + TPackedMessage().Bytes() + PacketEnd);
  ASSERT_TRUE(station.Start());
  ASSERT_TRUE(station.Logs(":Starting Event 1 - All day\n"));
  const TProcess caller(peer.Caller(station.Modem.Port));
  EXPECT_TRUE(station.Logs("+1 packet(s): 1 NETmail, 0 ECHOmail, 0 Dupes, 0 Bad\n")) << peer.Log();
}

TEST_F(StationProgram, IsWorkedFromItsConsole) {
  TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
  const TTestStation other("other", "2:250/2");
  station.AddNode(other);
  // A port that cannot be opened must not end the program; the console has to work without a
  // modem.
  const TTmux terminal(station.Command("-pnone"));
  ASSERT_TRUE(terminal.Shows("Unable to open none"));
  ASSERT_TRUE(terminal.Shows("Nothing in outbound area"));

  terminal.Press("Escape");
  ASSERT_TRUE(terminal.Shows("Rebuild Outbound"));
  terminal.Press("Right Enter");
  ASSERT_TRUE(terminal.Shows("Forced Poll"));
  // The address is typed without its zone and must be listed as 2:250/2. The c after it picks the
  // flavour that the list shows as C.
  terminal.Type("250/2\rc\r");
  ASSERT_TRUE(terminal.Shows("2:250/2             0   0    C "));

  terminal.Press("M-x");
  EXPECT_TRUE(terminal.Ends());
  EXPECT_THAT(station.Messages(), EndsWith(":End\n"));
}

TEST_F(StationProgram, AnswersACallWhileTheSysopHasTheMenuOpen) {
  TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
  const TTmux terminal(station.Command());
  ASSERT_TRUE(terminal.Shows("Nothing in outbound area"));
  terminal.Press("Escape");
  ASSERT_TRUE(terminal.Shows("Rebuild Outbound"));

  std::unique_ptr<TTcpip> caller = station.Call();
  EXPECT_THAT(ReadUntil(*caller, "name"), HasSubstr("name"));
  caller.reset();
  ASSERT_TRUE(station.Logs("!Carrier lost"));
  // The log ends in an empty line once the call is over. The rings are counted after that, when a
  // second one would be in the log.
  ASSERT_TRUE(WaitUntil([&] { return station.LogText().ends_with("\n\n"); })) << "the call has not ended";
  EXPECT_TRUE(terminal.Shows("Rebuild Outbound"));
  EXPECT_EQ(station.Count("Ring"), 1U) << station.LogText();

  // The first Escape closes the submenu and the second the menu itself. Waiting for each to vanish
  // keeps the next key from arriving too early.
  terminal.Press("Escape");
  ASSERT_TRUE(terminal.Hides("Rebuild Outbound"));
  terminal.Press("Escape");
  ASSERT_TRUE(terminal.Hides("Configure"));
  terminal.Press("M-x");
  EXPECT_TRUE(terminal.Ends());
}

TEST_F(StationProgram, GoesOnInANewLogAfterARotationAndAHangupSignal) {
  TTestStation station;
  ASSERT_TRUE(station.Start());
  const std::string log = station.Path(FormatSetting(station.Config.LogFile, {station.Config.TaskNumber}));
  ASSERT_TRUE(RenameFile(log, log + ".1"));
  station.Process->Signal(SIGHUP);
  EXPECT_TRUE(station.Call()->Carrier());
  EXPECT_THAT(ReadFile(log).value_or(""), HasSubstr("VESK Connect 115200"));
  // A renamed file stays open under its new name, so without the hangup signal the Connect line
  // could still land in the old log.
  EXPECT_THAT(ReadFile(log + ".1").value_or(""), Not(HasSubstr("Connect")));
  EXPECT_EQ(station.Stop(), 0);
}

}  // namespace
