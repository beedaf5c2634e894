// The Internet clients on a real call to the starter board, against real servers.
#include <gmock/gmock.h>

#include <functional>

#include "tests/support/channels.h"
#include "tests/support/network.h"
#include "tests/support/new_caller.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::HasSubstr;

using TCallBody = std::function<void(TTestSystem &, TTestStation &, TCom &)>;

// The body begins at the Internet menu, and ends when its client has.
void OnACall(const std::function<void(TConfig &)> &configure, const TCallBody &body) {
  // Every test gets a station and its servers in a private network, where the servers can take
  // their usual ports. A new caller is brought to the Internet menu, the test body then plays the
  // caller on the open line, and the call has to come back to the board afterwards. Texts are
  // awaited before the next keys go out, so the client, the server and the caller stay in step.
  InPrivateNetwork([&] {
    TTestSystem system;
    TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
    station.Config.NewUserLevel = 20;
    // This comes after the defaults and before the start, so a test can override any setting and
    // the station starts with it.
    configure(station.Config);
    ASSERT_TRUE(station.Start());
    TNewCaller jo(station, "jo bloggs");
    jo.Answer("min left", "i");
    jo.Answer("asks for a host");
    body(system, station, jo.Line());
    jo.Answer("Press [Enter]");
  });
}

void OnACall(const TCallBody &body) {
  OnACall([](TConfig &) {}, body);
}

TEST(InternetCall, TelnetReachesAShellAndIsLeftByItsEscape) {
  OnACall([](TTestSystem &system, TTestStation &station, TCom &call) {
    // The prompt shows $TERM, so waiting for "vt100> " also checks that the client has passed on
    // its terminal type.
    const std::string login = system.WriteScript("login", "PS1=\"$TERM> \" exec /bin/sh");
    system.WriteScript("telnetd", "exec /usr/sbin/telnetd -h -E " + login);
    // With nofork socat becomes telnetd itself, which thus has the network socket in its hands and
    // not a pipe.
    const TServerProcess server("socat TCP-LISTEN:23 EXEC:./telnetd,nofork", 23);
    call.SendBytes("t127.0.0.1\r");
    // The line as typed does not contain "42nd", so only a shell that has worked out the sum can
    // show it, not an echo.
    Answer(call, "vt100> ", "echo $((6 * 7))nd\r");
    // This is Ctrl-], the escape that brings up the client's own prompt.
    Answer(call, "42nd", "\x1D");
    Answer(call, "telnet> ", "quit\r\r");
    Answer(call, "Connection closed.");
    EXPECT_TRUE(station.Logs("+Telnet to 127.0.0.1\n+End Telnet\n"));
  });
}

TEST(InternetCall, FingerAsksItsPort) {
  OnACall([](TTestSystem &, TTestStation &, TCom &call) {
    const TScriptedServer server(79, {"", "No plan.\r\n"});
    call.SendBytes("w127.0.0.1\rbob\r");
    Answer(call, "No plan.");
  });
}

TEST(InternetCall, FtpMovesFilesButNotTheUserFile) {
  OnACall([](TTestSystem &system, TTestStation &station, TCom &call) {
    const std::string bytes = RandomBytes(20'000);
    system.Write("remote/one.zip", bytes);
    system.Write("remote/pub/two.txt", "2");
    system.Write("remote/pub/three.txt", "3");
    const TServerProcess server("/usr/bin/python3 -m pyftpdlib -p 21 -w -d remote -u jo -P sesame 2>ftpd.log", 21);
    call.SendBytes("f127.0.0.1\rjo\rsesame\rls\r");
    // put names the remote file first: "copy" is made from the one.zip that was fetched before.
    // The last put asks for the user file.
    Answer(call, "one.zip\r\n", "get one.zip\rcd pub\rmget .\rput copy one.zip\rput x ../../users.dat\rbye\r");
    Answer(call, "The file one.zip is tagged for download");
    Answer(call, "221 Goodbye");
    EXPECT_TRUE(system.Read("remote/pub/copy") == bytes);
    // There is no x here, so the user file was not sent.
    EXPECT_THAT(system.List("remote/pub"), testing::ElementsAre("copy", "three.txt", "two.txt"));
    // one.zip by get, and two.txt and three.txt by mget.
    EXPECT_EQ(station.Count(":Tagged file"), 3u);
    EXPECT_THAT(station.LogText(), testing::Not(HasSubstr("sesame")));
  });
}

// The system has no host name of its own.
TEST(InternetCall, IrcChatsWithAnotherClientUnderASecondChoiceOfNickname) {
  const auto nameless = [](TConfig &config) { config.HostName = ""; };
  OnACall(nameless, [](TTestSystem &system, TTestStation &, TCom &call) {
    // No penalty time, name lookup or ident query, so the server does not hold up commands that
    // follow each other quickly.
    const std::string settings =
        system.Write("ngircd.conf", Format("[Global]\nName = irc.test\nListen = 127.0.0.1\nMotdPhrase = Hello\n"
                                           "ServerUID = %d\nServerGID = %d\n[Limits]\nMaxPenaltyTime = 0\n"
                                           "[Options]\nDNS = no\nIdent = no\nPAM = no\nIncludeDir =\n",
                                           PrivateNetworkUser, PrivateNetworkUser));
    const TServerProcess server(Format("/usr/sbin/ngircd -n -f %s >ngircd.log 2>&1", settings), 6667);
    TTcpip bob;
    ASSERT_TRUE(bob.ConnectServer("127.0.0.1", 6667));
    // Bob registers first, which makes the caller's first choice of nickname a taken one.
    bob.SendBytes("NICK bob\r\nUSER bob 0 * :Bob\r\n");
    // 376 ends the greeting and 366 the list of names, after which bob is in the channel and
    // misses nothing said there.
    Answer(bob, " 376 ", "JOIN #bbs\r\n");
    Answer(bob, " 366 ");

    call.SendBytes("i127.0.0.1\rbob\r");
    Answer(call, "already in use", "/nick jo\r");
    Answer(call, "End of MOTD", "/join #bbs\r");
    // The second line is left without a return. Bob's messages arrive while it stands half typed;
    // it has to be shown again after them and reach him in one piece.
    Answer(call, "Current channel is #bbs", "hello bob\rhalf a li");
    Answer(bob, "PRIVMSG #bbs :hello bob\r\n");
    Answer(call, "half a li");
    bob.SendBytes("PRIVMSG #bbs :hello jo\r\n");
    Answer(call, "<bob> hello jo");
    bob.SendBytes("PRIVMSG jo :\1VERSION\1\r\n");
    Answer(bob, "NOTICE bob :\1VERSION ZuzoVAD 2.99.37 *IX :1024 bytes\1\r\n");
    Answer(call, "> half a li", "ne\r/quit\r");
    Answer(bob, ":half a line\r\n");
    Answer(bob, "veskbbs - exit");
  });
}

}  // namespace
