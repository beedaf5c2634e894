/*
 * Takes the line through its states by hand: each ModemTimer or Respond is one step, and moving
 * the fake clock makes timers run out without waiting. The tests compare the status, the commands
 * sent and the log after calls, timeouts, a missing device and a handed-over fax. Two further
 * groups cover a port given on the command line, which must stay out of the saved settings, and
 * the parsing of that command line.
 */
#include <fcntl.h>

#include "station/line/command_line.h"
#include "station/line/poll_loop.h"
#include "station/line/settings.h"
#include "station/mail/driver.h"
#include "tests/station/line/in_process.h"

namespace {

using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

class LineStates : public InProcessStation {};

TEST_F(LineStates, SendsEachInitialisationStringUntilItIsAccepted) {
  Config.Init3 = "ATE0";
  ModemTimer();
  ModemTimer();
  // An error does not move on to the next string. After five seconds ATZ is sent again, and ATE0
  // follows only its OK, hence two ATZ in what was heard.
  Respond("ERROR");
  EXPECT_EQ(NextModemStep(), TimerSet(Seconds(5)));
  Clock.Advance(Seconds(5));
  ModemTimer();
  ModemTimer();
  Respond("OK");
  ModemTimer();
  Respond("OK");
  EXPECT_EQ(Heard(), "ATZ\rATZ\rATE0\r");
  EXPECT_EQ(TakeLog(), "+Building the outbound queue\n+0 queue record(s) in database\n!Modem doesn't report 'Ok'\n");
  EXPECT_EQ(Status, STATUS_IDLE);
  EXPECT_FALSE(Modem->Emulation);

  // After 600 idle seconds the modem is initialised afresh, beginning with ATZ.
  Clock.Advance(Seconds(600));
  ModemTimer();
  ModemTimer();
  EXPECT_EQ(Heard(), "ATZ\r");
}

TEST_F(LineStates, AnswersItsRingAndGivesUpWithoutConnect) {
  Config.RingMessage = "RING B";
  RunUntilIdle();
  // With RING B configured, a plain RING is for someone else and gets no answer.
  Respond("RING");
  EXPECT_EQ(Heard(), "");
  Respond("RING B");
  EXPECT_EQ(Heard(), "ATA\r");
  Respond("NO CARRIER");
  EXPECT_EQ(Status, STATUS_INIT);
  EXPECT_EQ(CallDelay, 0);

  RunUntilIdle();
  Respond("RING B");
  Clock.Advance(Seconds(45));
  // Another ring after ATA must not start the waiting time again: the 45 seconds have passed, so
  // the line gives up.
  Respond("RING B");
  EXPECT_THAT(TakeLog(), EndsWith("!Answer timer expired\n"));
  EXPECT_EQ(Status, STATUS_RESET);
}

TEST_F(LineStates, GivesUpADialThatNothingAnswers) {
  RunUntilIdle();
  ASSERT_TRUE(Dial("1", UnknownAddress::Refuse));
  Clock.Advance(Seconds(Config.DialTimeout));
  ModemTimer();
  EXPECT_THAT(TakeLog(), EndsWith("!Dialing timer expired\n"));
  EXPECT_EQ(Status, STATUS_RESET);
}

TEST_F(LineStates, ReportsAMissingDeviceOnceAndUsesItWhenItAppears) {
  // The second outage shows that the message is given once for each outage, not once for good.
  for (int outage = 0; outage < 2; outage++) {
    Unplug();
    for (int step = 0; step < 6; step++) {
      ModemTimer();
      // Jumps straight to the time of the next step, so six attempts to open the port take no real
      // time.
      Clock.Advance(TimeLeft(NextModemStep()));
    }
    EXPECT_EQ(std::ranges::count(Logged.Messages, "!Unable to open tty: No such file or directory"), 1);
    // Without a device there is no modem to blame for a missing OK.
    EXPECT_THAT(TakeLog(), Not(HasSubstr("'Ok'")));
    PlugIn();
    RunUntilIdle();
  }
}

TEST_F(LineStates, APollEndsWhenThePortWillNotOpen) {
  Unplug();
  // The test passes only if this returns; a poll that went on trying to open the port would never
  // end.
  PollOnce("1");
  EXPECT_THAT(TakeLog(), HasSubstr("!Unable to open tty"));
}

TEST_F(LineStates, SaysWhyAPortThatIsThereWillNotOpen) {
  Unplug();
  // An ordinary file can be opened but refuses terminal settings, which gives a different reason
  // from a missing device.
  System.Write("tty", "");
  for (int step = 0; step < 6; step++) {
    ModemTimer();
    Clock.Advance(TimeLeft(NextModemStep()));
  }
  EXPECT_THAT(Logged.Messages, Contains("!Unable to open tty: Inappropriate ioctl for device"));
}

TEST_F(LineStates, APollEndsWhenTheModemStaysMute) {
  PollOnce("1");
  // Three unanswered attempts end the poll before any dialling.
  EXPECT_EQ(std::ranges::count(Logged.Messages, "!Modem doesn't report 'Ok'"), 3);
  EXPECT_EQ(Heard(), "ATZ\rATZ\rATZ\r");
  EXPECT_NE(Status, STATUS_DIAL);
}

TEST_F(LineStates, HandsAFaxToTheSysopsProgramAndHangsUp) {
  // The program gets the device as a descriptor, and reads that wait for input.
  Config.FaxCommand = "echo %d %lu 5% >fax; grep ^flags /proc/$$/fdinfo/%d >flags";
  Config.Hangup = "ATH";
  RunUntilIdle();
  Respond("FAX");
  // %d became the descriptor and %lu the speed; the lone percent sign after the 5 is kept as it
  // is.
  EXPECT_EQ(System.Read("fax"), "0 19200 5%\n");
  const std::string flags = System.Read("flags");
  ASSERT_THAT(flags, StartsWith("flags:"));
  // The flags in fdinfo are octal, hence the base 8.
  EXPECT_EQ(std::stoi(flags.substr(6), nullptr, 8) & O_NONBLOCK, 0);
  // Non-blocking mode belongs to the open device and is shared by descriptors copied from it. It
  // was off for the program, so it has to be switched on again for the station.
  EXPECT_NE(fcntl(Modem->Port->Handle, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(Heard(), "ATH\r");
  const std::string logged = TakeLog();
  EXPECT_THAT(logged, HasSubstr(":Returned from echo 0 19200 5% >fax; grep"));
  EXPECT_THAT(logged, EndsWith(">flags\n!Unable to drop carrier\n"));
  EXPECT_EQ(Status, STATUS_RESET);
}

TEST_F(InProcessStation, KeepsTheCommandLinesPortOutOfTheFilesUnlessItIsEdited) {
  ASSERT_TRUE(Config.Save());
  // The override gives port and speed for this run. Only the speed is edited afterwards, so the
  // file gets 9600 but keeps "tty", while the reloaded settings still use /dev/given.
  OverridePort("/dev/given", 2400);
  Config.BaudRate = 9600;
  ASSERT_TRUE(SaveSettings());
  ReloadSettings();
  EXPECT_EQ(Config.ModemPort, "/dev/given");
  EXPECT_TRUE(Config.BaudRate == 9600);

  TConfig stored;
  stored.Load();
  EXPECT_EQ(stored.ModemPort, "tty");
  EXPECT_TRUE(stored.BaudRate == 9600);
}

std::optional<TCommandLine> Parse(std::vector<const char *> words) { return ParseCommandLine(words); }

TEST(CommandLine, TellsOptionsFromFileNames) {
  // N3 without a dash is a file name, while -N3 is refused below. Commands are known in either
  // case, -p and -b carry their value in the same word, and line and poll take the next one.
  const auto line = Parse({"N3", "/line", "7", "toss", "Pack", "-p/dev/x", "-b300", "second", "third", "poll", "IN"});
  EXPECT_EQ(line->Task, 7);
  EXPECT_EQ(line->ConfigName, "N3");
  EXPECT_EQ(line->ChannelName, "second");
  EXPECT_EQ(line->MailFlags, MP_IMPORT | MP_PACK);
  EXPECT_EQ(line->Device, "/dev/x");
  EXPECT_EQ(line->Speed, 300U);
  EXPECT_EQ(line->Poll, "IN");
  EXPECT_FALSE(line->Help);
  EXPECT_TRUE(Parse({"tic"})->Batch());
  EXPECT_TRUE(Parse({"NODELIST"})->Batch());
  EXPECT_TRUE(Parse({"toss", "--help"})->Help);
  // A misspelt option would start the station on the built-in settings, in whatever directory it was typed.
  for (const char *wrong : {"-N3", "-n", "-nx", "-b", "-b9k", "-p", "-L", "-x", "--daemon"}) {
    EXPECT_FALSE(Parse({"toss", wrong})) << wrong;
  }
  // POLL and /LINE lack the word that should follow them, so the whole command line is refused.
  EXPECT_FALSE(Parse({"-n2", "POLL"}));
  EXPECT_FALSE(Parse({"/LINE"}));
}

}  // namespace
