// Telnet and Finger.
#include <gmock/gmock.h>

#include "bbs/internet/telnet_protocol.h"
#include "tests/support/internet_caller.h"

namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// Each command macro carries its own IAC, and adjacent literals join into one, so a case reads as
// a sequence of Telnet commands.
#define IAC "\xFF"
#define DONT IAC "\xFE"
#define DO IAC "\xFD"
#define WONT IAC "\xFC"
#define WILL IAC "\xFB"
#define SB IAC "\xFA"
#define SE IAC "\xF0"

// The sv suffix covers the whole joined literal and keeps its final zero byte, which a plain C
// string would lose.
constexpr auto Opening = DO "\1" DO "\0"sv;

// An option is answered when its state changes: WILL 1 after WONT 1 draws one DO 1, and its repeat
// draws nothing. IAC IAC shows as one 0xFF, a line feed gains a carriage return, and a
// subnegotiation is swallowed, even where an escaped IAC stands before 0xF0.
TEST(TelnetProtocol, AnswersChangesOnlyAndShowsNothingButData) {
  const struct {
    std::string_view Stream, Answer, Shown;
  } cases[] = {
      {"abc\n" IAC IAC IAC "\xF1!", "", "abc\n\r\xFF!"},
      {WILL "\1" WILL "\0"sv, "", ""},
      {WONT "\1" WILL "\1" WILL "\1", DO "\1", ""},
      {WILL "\3" WILL "\3" WONT "\3", DONT "\3", ""},
      {DO "\0" DO "\1" DO "\3" DONT "\3"sv, "", ""},
      {DO "\37" DO "\37" DONT "\37" DONT "\40" WONT "\40", WONT "\37", ""},
      {DO "\30" DO "\30" DONT "\30" DONT "\30", WILL "\30" WONT "\30", ""},
      {SB "\30\1" SE "x", SB "\30\0VT100" SE ""sv, "x"},
      {SB "\47\1hidden" IAC IAC "\xF0too" SE "x", "", "x"},
  };
  for (const auto &[stream, answer, shown] : cases) {
    SCOPED_TRACE(testing::PrintToString(stream));
    TTelnetProtocol protocol;
    // Feeding single bytes splits every command across calls, so the parser has to keep its state
    // between them.
    for (const char &byte : stream) protocol.FromServer({&byte, 1});
    EXPECT_EQ(protocol.ForServer, std::string(Opening).append(answer));
    EXPECT_EQ(protocol.ForCaller, shown);
  }
}

TEST(TelnetProtocol, SendsEnterAsCrLfOutsideBinaryMode) {
  TTelnetProtocol protocol;
  protocol.ForServer.clear();
  // Enter goes out as CR LF, then as a bare CR after DO 0, then as CR LF again after DONT 0. 0xFF
  // is doubled in all three modes.
  for (const std::string_view mode : {""sv, DO "\0"sv, DONT "\0"sv}) {
    protocol.FromServer(mode);
    protocol.FromCaller('\r');
    protocol.FromCaller(0xFF);
  }
  EXPECT_EQ(protocol.ForServer, "\r\n" IAC IAC "\r" IAC IAC "\r\n" IAC IAC);
}

class InternetClient : public testing::Test, public TInternetCaller {};

TEST_F(InternetClient, TelnetGoesOnAfterItsEscapePromptUntilClosed) {
  TScriptedServer server(0, {"first?", "second?", "third?", ""});
  // The server hears one CR LF for the typed CR LF, and nothing typed at the escape prompt. An
  // empty line there returns to the session, so b reaches the server.
  Com.Say("127.0.0.1\r").Expect("first?").Say("a\r\n").Expect("second?").Say("\x1Dwhat\r\rb\r");
  // The literal is split because C would read the C of CLOSE as another hex digit of the escape.
  Com.Expect("third?").Say(
      "\x1D"
      "CLOSE\r\r");
  Internet().Telnet({}, server.Port());
  EXPECT_EQ(server.Heard(), std::string(Opening) + "a\r\nb\r\n");
  EXPECT_THAT(Text(), HasSubstr("Connected to 127.0.0.1.\nEscape character is '^]'\n\nfirst?"));
  EXPECT_THAT(Text(), EndsWith("telnet> CLOSE\nConnection closed.\ntelnet> \n\nConnection closed.\n"));
  EXPECT_THAT(Log.Messages, ElementsAre("+Telnet to 127.0.0.1", "+End Telnet"));
}

TEST_F(InternetClient, TelnetEndsWithTheCallInTheMiddleOfACommand) {
  TScriptedServer server(0, {"login:" IAC, ""});
  Com.Expect("login:").HangUp();
  Internet().Telnet(Loopback, server.Port());
  EXPECT_THAT(Log.Text(), EndsWith("+End Telnet\n"));
}

TEST_F(InternetClient, FingerCopiesTheAnswerUnchanged) {
  // The percent sign, control bytes and backslash would show up any formatting or translation on
  // the way.
  const std::string answer = "Login: bob\nPlan: %s \x06\x07\\n\n";
  TScriptedServer server(0, {"", answer});
  Com.Say("bob\r");
  Internet().Finger(Loopback, server.Port());
  EXPECT_EQ(server.Heard(), "bob\r\n");
  EXPECT_THAT(Com.Sent, EndsWith(answer));
  EXPECT_THAT(Log.Messages, ElementsAre("+Finger => 127.0.0.1"));
}

TEST_F(InternetClient, FingerGivesUpASilentServer) {
  TScriptedServer server(0, [&](TServedClient &client) {
    client.HearLine();
    RealClock.Hurry();
    client.HearAll();
  });
  Com.Say("bob\r");
  Internet().Finger(Loopback, server.Port());
  EXPECT_THAT(Text(), EndsWith("The server does not answer.\n"));
}

TEST_F(InternetClient, EachEndsWithoutAHostAndLogsOneThatIsDown) {
  constexpr uint16_t Nobody = 0;
  for (const std::string_view host : {""sv, Loopback}) {
    // One Enter for each of the four clients leaves its host question empty.
    if (host.empty()) Com.Say("\r\r\r\r");
    Internet().Telnet(host, Nobody);
    Internet().Finger(host, Nobody);
    Internet().FTP(host, Nobody);
    Internet().IRC(host, "ann", Nobody);
  }
  const std::string down = "!Unable to connect to 127.0.0.1";
  EXPECT_THAT(Log.Messages,
              ElementsAre(down, down, down, "+Opening IRC connection to 127.0.0.1", "!Connection refused"));
  EXPECT_THAT(Text(), EndsWith("Host name? \n\nTrying...\nConnection refused."));
}

}  // namespace
