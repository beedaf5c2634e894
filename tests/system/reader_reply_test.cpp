// The sysop answers tossed mail in the reader, on a real terminal, and the station sends the answers.
#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/tmux.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Two bits of a packed message's attribute word: 0x0001 for private and 0x0010 for an attached
// file.
constexpr uint16_t PrivateWithAttach = 0x0011;

// Works only in an area that holds a single message: the reply makes it two, which the last screen
// confirms. Down leaves the greeting's line before the text is typed.
void AnswerWithQuote(const TTmux &terminal, std::string_view text) {
  terminal.Press("q");
  ASSERT_TRUE(terminal.Shows(" New Message "));
  terminal.Press("Enter");
  ASSERT_TRUE(terminal.Shows("Hello, Ann!"));
  terminal.Press("Down");
  terminal.Type(text);
  terminal.Press("M-s");
  ASSERT_TRUE(terminal.Shows(" Save Message "));
  terminal.Press("Enter");
  ASSERT_TRUE(terminal.Shows("1 of 2 (1 left)"));
}

TEST(ReaderReplies, LeaveWithoutTheAttachThatTheOriginalAskedFor) {
  TTossingSystem site;
  site.Config.SystemPath = site.System.Path();
  site.System.AddEcho("TALK", "2:100/2");
  site.AddNode("2:100/2");
  // The file really exists and its path is the netmail's subject, so a reply that kept the attach
  // bit could name a file to send.
  const std::string secret = site.System.Write("secret", "");
  site.System.Write("route.cfg", "send-to normal 2:100/2\n");
  const TPackedMessage netmail{.Attribute = PrivateWithAttach, .To = "Sysop", .Subject = secret, .Text = "Send it\r"};
  site.System.Write("inbound/00000001.pkt", InboundPacket({netmail, PackedEcho("TALK", "Weather")}));
  ASSERT_TRUE(site.RunStation("TOSS"));

  site.System.MakeDirectory("elsewhere");
  // The reader runs in another directory than the station, so the listing after it ends shows
  // whatever it writes to its current directory: just reader.out.
  const TTmux terminal(Format("env -C elsewhere VESK_CONFIG=../config.dat %s", ShellQuote(ProgramPath("reader"))));
  ASSERT_TRUE(terminal.Shows("TALK                1      1"));
  terminal.Press("Enter w");
  ASSERT_TRUE(terminal.Shows("Send it"));
  ASSERT_NO_FATAL_FAILURE(AnswerWithQuote(terminal, "Never"));
  terminal.Press("M-a");
  ASSERT_TRUE(terminal.Shows(" Area List "));
  terminal.Press("End Enter");
  ASSERT_TRUE(terminal.Shows("Weather"));
  ASSERT_NO_FATAL_FAILURE(AnswerWithQuote(terminal, "Sunny"));
  terminal.Press("x Enter");
  ASSERT_TRUE(terminal.Ends());
  EXPECT_THAT(site.System.List("elsewhere"), testing::ElementsAre("reader.out"));

  ASSERT_TRUE(site.RunStation("SCAN PACK"));
  // The last pattern is quoted for unzip to expand itself; expanded by the shell, further names
  // would be taken as members of the first archive.
  const std::string outbound = Shell("cat outbound/*.?ut outbound/*.?lo; unzip -p 'outbound/*.??0'").Output;
  EXPECT_THAT(outbound, AllOf(HasSubstr("\rNever\r AS> Send it\r"), HasSubstr("\rSunny\r AS> Text\r")));
  // Only the flow files are searched, as they list the files to send.
  EXPECT_THAT(Shell("cat outbound/*.?lo").Output, Not(HasSubstr("secret")));
}

}  // namespace
