/*
 * Runs the IRC client against scripted servers on the local machine and checks both what the
 * caller sees and what the server hears. Chat() covers the tests about incoming messages: it
 * registers, plays some lines and returns only what the client sent in answer to them. Tests about
 * typing, registration and flooding set up their own server, as there the timing or the full
 * conversation matters.
 */
#include <gmock/gmock.h>
#include <poll.h>

#include <chrono>

#include "tests/support/internet_caller.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;

class IrcClient : public testing::Test, public TInternetCaller {
 protected:
  // The mail box and the host name appear in the USER line and in the FINGER answer.
  IrcClient() {
    User.MailBox = "annm";
    Cfg.HostName = "bbs.test";
  }

  // What the client sent after its registration, in a session of these lines.
  std::string Chat(const std::string &lines) {
    TScriptedServer server(0, [&](TServedClient &client) {
      client.HearUntil(":ann\r\n");
      // The client handles lines in order, so its PONG proves that everything in `lines` has been
      // dealt with before the session ends.
      client.Say(lines + "\r\nPING :end\r\n");
      client.HearUntil("PONG :end\r\n");
    });
    Internet().IRC(Format("127.0.0.1:%u", server.Port()), "ann");
    const std::string opening = "NICK ann\r\nUSER annm bbs.test 127.0.0.1 :ann\r\n", closing = "PONG :end\r\n";
    const std::string heard = server.Heard();
    EXPECT_TRUE(heard.starts_with(opening) && heard.ends_with(closing)) << heard;
    // An empty result means that the client sent nothing beyond registration and PONG.
    return heard.substr(opening.size(), heard.size() - opening.size() - closing.size());
  }
};

TEST_F(IrcClient, ShowsEachKindOfMessage) {
  // Some rows hold several lines because they test what the client remembers. After joining #c, a
  // message to "#C" is shown without the channel, and after PART the channel is named again. A
  // single \r or \n also ends a line. In the colour row, a comma belongs to the colour code only
  // between digits, so ",green" and ",5" remain. Messages that lack fields show blanks, and 2000
  // letters are cut to 510.
  const std::pair<std::string, std::string> cases[] = {
      {"NOTICE AUTH :raw %s \\n\x06\x07\x1B", "NOTICE AUTH :raw %s \\n"},
      {":s 352 ann #c user host s bob H@ :0 Bob", "#c              bob         H@ user@host 0 Bob"},
      {":s 372 ann :- be nice", "- be nice"},
      {":s 252 ann 12 :operators", "12 operators"},
      {":bob!b@h PRIVMSG #c :hello all", "<bob:#c> hello all"},
      {":Ann!a@h JOIN #c\r\n:bob!b@h PRIVMSG #C :hello all", "<bob> hello all"},
      {":ann JOIN :#c\n:ann PART :#c\r:bob PRIVMSG #c :hi", "<bob:#c> hi"},
      {":bob!b@h PRIVMSG ann :psst you", "*bob* psst you"},
      {":bob!b@h PRIVMSG #c :\1ACTION waves\1", "*** ACTION: bob waves "},
      {":bob!b@h PRIVMSG #c :\00304,12red\003 \0039,1x\00312,green\003,5 \002bold\002 1\003 2",
       "<bob:#c> red x,green,5 bold 1 2"},
      {":bob!b@h PART #c", "*** bob (b@h) has left channel #c"},
      {":ann!a@h PART :#c", "*** You have left #c"},
      {":bob!b@h NOTICE ann :\1VERSION one\1", "*** CTCP VERSION reply from bob: one "},
      {":bob!b@h NOTICE ann :note", "-bob- note"},
      {":irc.test NOTICE ann :note", " note"},
      {":bob!b@h NICK rob", "*** bob is now known as rob"},
      {":ann NICK :nan\r\n:nan NICK anna", "*** You have changed your nickname to anna"},
      {":s 001 ann_ :Welcome\r\n:ann_!a@h JOIN :#c", "*** Current channel is #c"},
      {":bob!b@h JOIN :#c", "*** bob (b@h) has joined #c"},
      {":bob!b@h QUIT :so long", "*** bob quit so long"},
      {":bob!b@h TOPIC #c :new one", "*** bob changed the #c topic to new one"},
      {":bob!b@h INVITE ann #d", "*** bob invited you to #d"},
      {":bob!b@h MODE #c +o ann", "*** bob changed #c to \"+o ann\""},
      {":bob!b@h KICK #c cy :out", "*** bob kicked cy from #c"},
      {":s ERROR :too bad", "*** ERROR: too bad"},
      {":\r\n:s 352\r\n:s 001\r\n:s PRIVMSG\r\n:s NOTICE\r\n:s MODE\r\n:s WALLOPS :x\r\n:s KICK",
       "*** s kicked  from "},
      {std::string(2000, 'x'), std::string(510, 'x')},
  };
  for (const auto &[lines, shown] : cases) {
    SCOPED_TRACE(lines);
    EXPECT_EQ(Chat(lines), "");
    // The line may open the output or follow a line end or the prompt, but nothing may come after
    // it on the same line.
    EXPECT_THAT(TakeText(), testing::AnyOf(HasSubstr("\n" + shown + "\n"), HasSubstr("> " + shown + "\n"),
                                           testing::StartsWith(shown + "\n")));
  }
}

TEST_F(IrcClient, AnswersCtcpRequests) {
  const std::pair<std::string, std::string> cases[] = {
      {"VERSION", "VERSION ZuzoVAD 2.99.37 *IX :1024 bytes"},
      {"PID", "PID 1"},
      {"FINGER", "FINGER Unix (annm@bbs.test) Idle 0 seconds"},
      {"CLIENTINFO", "CLIENTINFO VERSION FINGER PID ERRMSG"},
      {"ERRMSG a b c d", "ERRMSG a b c"},
      {"ERRMSG a\rQUIT", "ERRMSG a"},
      {"DCC SEND x", "DCC not supported"},
      {"", "ERRMSG This client does not know that request"},
  };
  for (const auto &[request, answer] : cases) {
    EXPECT_EQ(Chat(":bob!b@h PRIVMSG ann :\1" + request + "\1"), "NOTICE bob :\1" + answer + "\1\r\n");
  }
}

TEST_F(IrcClient, SendsWhatIsTyped) {
  // The first entry is said on connecting and the others after one heard line each, so the fourth
  // answers the "join" that follows NICK and USER.
  TScriptedServer server(0, {"", "", "", ":ann!a@h JOIN #x\r\n", "", "", ""});
  Com.Say("ann\r\b/join #x\r").Expect("Current channel is #x");
  // DEL and \b each take back a letter and \x03 is ignored: "hex" becomes "he", "hely" becomes
  // "hel", and "lo" makes it "hello". Of the 600 letters, 400 are sent.
  Com.Say("hex\x7Fly\b\x03lo\r" + std::string(600, 'y') + "\r/quit\r");
  Internet().IRC(Loopback, {}, server.Port());
  EXPECT_THAT(server.Heard(), EndsWith(":ann\r\njoin #x\r\nPRIVMSG #x :hello\r\nPRIVMSG #x :" + std::string(400, 'y') +
                                       "\r\nquit :veskbbs - exit\r\n"));
  EXPECT_THAT(Text(), HasSubstr("> /join #x/join #x\n"));
  EXPECT_THAT(Text(), HasSubstr("<ann> hello\n"));
}

TEST_F(IrcClient, RegistersWithAWordInEveryFieldWithoutAHostName) {
  Cfg.HostName = "";
  TScriptedServer server(0, [](TServedClient &client) {
    client.HearUntil(":ann\r\n");
    client.Say(":bob!b@h PRIVMSG ann :\1FINGER\1\r\n");
    client.HearLine();
  });
  Internet().IRC(Format("127.0.0.1:%u", server.Port()), "ann");
  EXPECT_EQ(server.Heard(),
            "NICK ann\r\nUSER annm bbs.invalid 127.0.0.1 :ann\r\n"
            "NOTICE bob :\1FINGER Unix (annm@bbs.invalid) Idle 0 seconds\1\r\n");
}

// The server sends without end and takes no notice of QUIT; only the client's hanging up stops it.
TEST_F(IrcClient, LeavesAServerThatFloodsAndLogsOnlySoMuchOfIt) {
  TScriptedServer server(0, [](TServedClient &client) {
    client.HearUntil(":ann\r\n");
    std::string burst;
    // One burst is about 42,000 bytes, so the second already passes the 64 KB that may be logged.
    for (int line = 0; line < 100; line++) burst += ":bob!b@h PRIVMSG #c :" + std::string(400, 'x') + "\r\n";
    // The limit ends the test even if the client never leaves.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
      client.Say(burst);
      pollfd input{client.Descriptor(), POLLIN, 0};
      // A poll without waiting keeps the flood going. Hearing "quit" does not stop it; only the
      // closed connection, where HearLine() gives nothing, does.
      if (poll(&input, 1, 0) > 0 && !client.HearLine()) return;
    }
  });
  Com.Expect("<bob:#c> xxx").Say("/quit\r");
  Internet().IRC(Format("127.0.0.1:%u", server.Port()), "ann");
  EXPECT_THAT(server.Heard(), EndsWith(":ann\r\nquit :veskbbs - exit\r\n"));
  size_t logged = 0;
  for (const std::string &message : Log.Messages) logged += message.size() + 1;
  EXPECT_LE(logged, 64u * 1024);
  EXPECT_EQ(Log.Messages.back(), "!The server says too much to be logged");
}

}  // namespace
