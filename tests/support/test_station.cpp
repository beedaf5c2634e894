/*
 * Lays out a system directory, runs the station program on it behind a software modem, and follows
 * its progress by reading its log file. Command saves `Config` each time, so a change that a test
 * makes to it counts from the next Start or Run. Start, Call and Logs poll through Count, which
 * reads the whole log afresh. Start and Call first note how many matches there are, because lines
 * from an earlier run or call would otherwise end the wait at once.
 */
#include "tests/support/test_station.h"

#include <csignal>

#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

EVENT AllDayEvent() {
  EVENT event;
  event.WeekDays = EveryWeekDay;
  event.Length = MinutesPerDay;
  event.SendNormal = event.SendCrash = event.SendDirect = event.SendImmediate = true;
  event.AllowFileRequests = event.MakeFileRequests = true;
  event.CallDelay = 0;
  return event;
}

TTestStation::TTestStation(std::string_view name, std::string_view address, Layout layout)
    : Directory(JoinPath(AbsolutePath(name), "")) {
  if (layout == Layout::Starter) {
    const TShellResult made =
        Shell(Format("%s %s %s", ShellQuote(ProgramPath("mksystem")), ShellQuote(SourcePath("starter")), Directory));
    EXPECT_EQ(made.Status, 0) << made.Output;
  }
  EXPECT_TRUE(BuildPath(Directory));
  // Loaded once the starter files are in place, so that their settings are the ones read. The
  // lines below then override what has to fit this test's directory and modem.
  Config.LoadOrDefault(Path("config.dat"), Path("channel.dat"));
  Config.SystemPath = Directory;
  Config.ModemPort = Modem.Device;
  Config.Hangup = "v^ATH";
  Config.Addresses.Clear();
  Config.Addresses.Add(address);
}

void TTestStation::AddEvent(const EVENT &event) const {
  TEvents events(Path("events.dat"));
  events.Load();
  static_cast<EVENT &>(events) = event;
  events.Add();
  EXPECT_TRUE(events.Save());
}

void TTestStation::AddNode(const TTestStation &other, NODES node) const {
  node.Address = AddressText(other.Config.Addresses.Main());
  node.SystemName = other.Config.SystemName;
  // The modem's port stands in for a telephone number, so that dialling this node reaches the
  // other station.
  node.Phone = std::to_string(other.Modem.Port);
  TNodes nodes(Path(Config.Nodelist));
  nodes.Struct2Class(node);
  EXPECT_TRUE(nodes.Add());
}

std::string TTestStation::Command(std::string_view words) const {
  EXPECT_TRUE(Config.Save());
  return Format("%s %s %s %s", ShellQuote(ProgramPath("station")), Config.ConfigName, Config.ChannelName, words);
}

testing::AssertionResult TTestStation::Start(std::string_view words) {
  constexpr std::string_view Begun = "+Begin";
  const size_t earlier = Count(Begun);
  Process = std::make_unique<TProcess>(Command(words) + " -daemon");
  return Logs(Begun, earlier + 1);
}

int TTestStation::Stop() {
  // Needs an earlier Start, which creates `Process`.
  Process->Signal(SIGTERM);
  return Process->Wait();
}

TShellResult TTestStation::Run(std::string_view words) const { return Shell(Command(words)); }

// The modem's initialisation hangs up on a call that comes too early, so the caller tries again as a person would.
std::unique_ptr<TTcpip> TTestStation::Call() const {
  constexpr std::string_view Answered = "+Connect 115200";
  const size_t earlier = Count(Answered);
  std::unique_ptr<TTcpip> call = Modem.Call();
  const auto answered = [&] {
    if (Count(Answered) > earlier) return true;
    // A call that has lost its carrier and has no bytes left to read is over, so it is replaced by
    // a new one. Otherwise the same call goes on waiting.
    if (!call->BytesReady() && !call->Carrier()) call = Modem.Call();
    return false;
  };
  if (WaitUntil(answered)) return call;
  ADD_FAILURE() << "the station did not answer:\n" << LogText();
  return std::make_unique<TTcpip>();
}

std::string TTestStation::LogText() const {
  return ReadFile(Path(FormatSetting(Config.LogFile, {Config.TaskNumber}))).value_or("");
}

std::string TTestStation::Messages() const {
  // The sample is 23 characters long, so "+ 01 Jan 00:00:00 VESK Begin" becomes "+Begin". Lines
  // shorter than that are left out.
  constexpr size_t TextColumn = std::string_view("+ 01 Jan 00:00:00 VESK ").size();
  std::string messages;
  const std::string text = LogText();
  for (const std::string_view line : SplitLines(text)) {
    if (line.size() >= TextColumn) messages += Format("%c%s\n", line[0], line.substr(TextColumn));
  }
  return messages;
}

size_t TTestStation::Count(std::string_view text) const {
  const std::string messages = Messages();
  size_t count = 0;
  // Moves on by one character after a match, so overlapping matches count as well: "aa" is found
  // twice in "aaa".
  for (size_t at = 0; (at = messages.find(text, at)) != messages.npos; at++) count++;
  return count;
}

testing::AssertionResult TTestStation::Logs(std::string_view text, size_t times) const {
  if (WaitUntil([&] { return Count(text) >= times; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << '"' << text << "\" is not " << times << " time(s) in:\n" << LogText();
}
