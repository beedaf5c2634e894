// The FTP client against a real server, and against scripted ones for what a real one will not do.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "bbs/files/home.h"
#include "comm/socket.h"
#include "comm/tcpip.h"
#include "tests/support/internet_caller.h"
#include "vesk_api/support/text.h"

namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class TFtpCaller : public TInternetCaller {
 public:
  // Members are set up after the base class, so Cfg and User are ready to use here.
  const std::string Home = HomeDirectoryOf(Cfg, User);

  // The login and the closing "quit" are added here, so `commands` holds only what is typed at the
  // prompt, each command ending in \r.
  void Run(std::string_view commands) {
    Type(Format("ann\rsesame\r%squit\r", commands));
    Internet().FTP(Loopback);
  }

  // With the directory "remote" on a real server.
  void RunReal(std::string_view commands) {
    // The server is given this directory at its start, so it has to exist first. The server object
    // then lives until Run() has returned.
    System.MakeDirectory("remote");
    const TServerProcess server("/usr/bin/python3 -m pyftpdlib -p 21 -w -d remote -u ann -P sesame 2>ftpd.log", 21);
    Run(commands);
  }

  // Gives "name size" for each tag and checks on the way that it lies in USER, points into Home
  // and is marked for deletion after use.
  std::vector<std::string> Tags() {
    std::vector<std::string> tags;
    TFileTag &tag = User.FileTag;
    for (bool more = tag.First(); more; more = tag.Next()) {
      EXPECT_TRUE(tag.Area == "USER" && tag.DeleteAfter && tag.Complete == Home + tag.Name.Str());
      tags.push_back(Format("%s %u", tag.Name, uint32_t{tag.Size}));
    }
    return tags;
  }
};

void WithCaller(const std::function<void(TFtpCaller &)> &body) {
  // The caller is made inside the private network, where the tests can claim fixed ports such as
  // 21 and 2050.
  InPrivateNetwork([&] {
    TFtpCaller caller;
    body(caller);
  });
}

// Logs anyone in and agrees to all, but leaves the commands that move data to the test.
class TFaultyServer {
 public:
  using TTransfer = std::function<void(TServedClient &, std::string_view command, uint16_t dataPort)>;

  // The function is copied into the handler, so it may be a temporary at the call.
  explicit TFaultyServer(const TTransfer &transfer)
      : Server(21, [transfer](TServedClient &client) { Serve(client, transfer); }) {}

  std::string Heard() { return Server.Heard(); }

 private:
  static void Serve(TServedClient &client, const TTransfer &transfer) {
    // A reply opened by "220-" ends only at a line that starts with "220 ". The line with 230
    // between them is part of the text, and a client that stopped there would be one reply ahead
    // from then on.
    client.Answer({"220-Welcome\r\n230 not the end\r\n220 Ready\r\n", "331 Password\r\n", "230 In\r\n"});
    uint16_t port = 0;
    for (std::optional<std::string> line; (line = client.HearLine()) && *line != "QUIT\r\n";) {
      const auto words = SplitWords(*line, " ,\r\n");
      // PORT names four address bytes and two port bytes, so "PORT 127,0,0,1,8,4" gives 8 * 256 +
      // 4 = 2052.
      if (words[0] == "PORT") port = static_cast<uint16_t>(LeadingNumber(words[5]) * 256 + LeadingNumber(words[6]));
      const bool movesData = words[0] == "RETR" || words[0] == "NLST" || words[0] == "STOR";
      movesData ? transfer(client, Trim(*line), port) : client.Say("200 Fine\r\n");
    }
  }

  TScriptedServer Server;
};

// Plays the server's side of a data connection. Binding first fixes the address that the client
// sees as the source, and the close on return marks the end of the data.
void Deliver(uint16_t port, std::string_view bytes, uint32_t from = INADDR_LOOPBACK) {
  const TDescriptor data(socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in source{AF_INET, 0, {htonl(from)}, {}}, target{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
  EXPECT_EQ(bind(data.Get(), reinterpret_cast<const sockaddr *>(&source), sizeof source), 0);
  EXPECT_EQ(connect(data.Get(), reinterpret_cast<const sockaddr *>(&target), sizeof target), 0);
  send(data.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

TEST(FtpClient, FetchesTagsAndSendsFiles) {
  WithCaller([](TFtpCaller &caller) {
    const std::string big = RandomBytes(300'000), own = RandomBytes(5000, 2);
    caller.System.Write("remote/README", big);
    caller.System.Write("remote/pub/a.txt", "one\r\n");
    caller.System.Write("remote/pub/nlst.tmp", "two");
    caller.System.Write(caller.Home + "mine", own);
    // "get" and "put" both take the remote name first, so "put yours mine" sends the local file
    // mine. a.txt is fetched twice, by "mget ." and by "get", yet must be tagged once, and its 5
    // bytes show that the CR LF came through unchanged.
    caller.RunReal("get README readme.txt\rget missing\rmget *\rcd pub\rls\rmget .\rget a.txt\rput yours mine\r");

    EXPECT_THAT(caller.Tags(), ElementsAre("readme.txt 300000", "a.txt 5", "nlst.tmp 3"));
    EXPECT_THAT(caller.System.List(caller.Home), ElementsAre("a.txt", "mine", "nlst.tmp", "readme.txt"));
    EXPECT_TRUE(caller.System.Read(caller.Home + "readme.txt") == big);
    EXPECT_TRUE(caller.System.Read("remote/pub/yours") == own);
    EXPECT_THAT(caller.Text(), ContainsRegex("#\n300000 bytes received in .*\n550 .* 5 [^\n]* a.txt\n"
                                             ".*\n##\n5000 bytes sent in .*\n221 Goodbye"));
    EXPECT_THAT(caller.Text(), HasSubstr("ftp> mget *\n550 No such file or directory.\nftp> "));  // no patterns here
    EXPECT_THAT(caller.Log.Text(), HasSubstr("   USER ann\n   PASS\n Receiving "));
    EXPECT_THAT(caller.Log.Text(), HasSubstr("readme.txt, 300000 bytes\n:Tagged file readme.txt, library USER\n"));
    EXPECT_THAT(caller.Log.Text() + caller.Text(), Not(HasSubstr("sesame")));
  });
}

TEST(FtpClient, ConvertsLineEndsInTypeA) {
  WithCaller([](TFtpCaller &caller) {
    const std::string line(2047, 'x');  // its CR ends a block
    std::string stored;
    {
      // The server lives only in this block, so it is gone before `stored` is compared below.
      TFaultyServer server([&](TServedClient &client, std::string_view command, uint16_t port) {
        client.Say("125 Going\r\n");
        // 2047 letters and the CR fill 2048 bytes, which leaves the LF to the next block. The pair
        // must still become one \n, while the CR inside "bare\rreturn" and the one at the very end
        // stay. "put" then sends that file back with each \n made into \r\n again.
        if (command == "RETR t") Deliver(port, line + "\r\nbare\rreturn\r\n\r");
        if (TTcpip data; command == "STOR t" && data.ConnectServer("127.0.0.1", port)) stored = ReadUntil(data, "end");
        client.Say("226 Done\r\n");
      });
      caller.Run("ascii\rget t\rput t\r");
      EXPECT_THAT(server.Heard(), HasSubstr("TYPE A\r\n"));
    }
    EXPECT_EQ(caller.System.Read(caller.Home + "t"), line + "\nbare\rreturn\n\r");
    EXPECT_EQ(stored, line + "\r\nbare\rreturn\r\n\r");
  });
}

TEST(FtpClient, PassesCommandsOnAndStepsOverPortsInUse) {
  WithCaller([](TFtpCaller &caller) {
    // Data ports go up in twos from 2048, written 8,0. The next would be 2050, which is taken
    // here, so the second transfer uses 8,4 and the third 8,6.
    const TDescriptor otherLine = ListenOn({INADDR_ANY, 2050});
    TFaultyServer server([](TServedClient &client, auto, auto) { client.Say("550 No\r\n"); });
    caller.Run(
        "account x\rCD a b\rcd\rcdup x\rdelete f\rmd d\rrd d\rpwd\rremotehelp\rsyst\rren a\rrename a b\r"
        "site   chmod 1 f\rsite\rnonsense\r\rhash\rascii\rget a\rbinary\rretr b\rmget *\r");
    // Surplus words are dropped, as in "CD a b". Commands that lack a word they need, such as
    // "cd", "ren a" and "site", send nothing, and neither do "nonsense", the empty line and
    // "hash".
    EXPECT_EQ(server.Heard(),
              "USER ann\r\nPASS sesame\r\nACCT x\r\nCWD a\r\nCDUP\r\nDELE f\r\nMKD d\r\nRMD d\r\nPWD\r\nHELP\r\n"
              "SYST\r\nRNFR a\r\nRNTO b\r\nSITE chmod 1 f\r\nTYPE A\r\nPORT 127,0,0,1,8,0\r\nRETR a\r\n"
              "TYPE I\r\nPORT 127,0,0,1,8,4\r\nRETR b\r\nTYPE A\r\nPORT 127,0,0,1,8,6\r\nNLST *\r\nQUIT\r\n");
    EXPECT_THAT(caller.Text(), HasSubstr("Hash printing off.\n"));
    EXPECT_FALSE(caller.System.Exists(caller.Home));
  });
}

TEST(FtpClient, KeepsEveryNameInsideTheHomeDirectory) {
  WithCaller([](TFtpCaller &caller) {
    const std::string users = caller.System.Read("users.dat");
    TFaultyServer server([](TServedClient &client, std::string_view command, uint16_t port) {
      client.Say("150 Going\r\n");
      // The list mixes a path upwards, the directory itself, a hidden name, a name with a command
      // after a CR, and one of 126 letters. Only the first yields a file, kept in Home under its
      // last part, users.dat.
      Deliver(port, command == "NLST *" ? "../../users.dat\r\n..\r\n.profile\r\na\rDELE b\r\n" + std::string(126, 'n')
                                        : "evil");
      client.Say("226 Done\r\n");
    });
    caller.Run("put x ../../users.dat\rput missing\rget x ..\\..\\up\rget x /\rmget *\r");
    EXPECT_THAT(server.Heard(), Not(ContainsRegex("STOR|DELE")));
    EXPECT_THAT(caller.Tags(), ElementsAre("up 4", "users.dat 4"));
    EXPECT_THAT(caller.System.List(caller.Home), ElementsAre("up", "users.dat"));
    EXPECT_TRUE(!users.empty() && caller.System.Read("users.dat") == users);
  });
}

TEST(FtpClient, TakesDataFromTheServersAddressOnly) {
  WithCaller([](TFtpCaller &caller) {
    TFaultyServer server([](TServedClient &client, auto, uint16_t port) {
      client.Say("150 Going\r\n");
      Deliver(port, "forged", INADDR_LOOPBACK + 1);
      Deliver(port, "true");
      client.Say("226 Done\r\n");
    });
    caller.Run("get f\r");
    EXPECT_EQ(caller.System.Read(caller.Home + "f"), "true");
  });
}

TEST(FtpClient, AFailedFetchLeavesTheOlderFileAndNoTag) {
  for (const std::string_view fault : {"aborted", "no connection", "cut off", "silent", "full disk"}) {
    SCOPED_TRACE(fault);
    WithCaller([&](TFtpCaller &caller) {
      caller.System.Write(caller.Home + "f", "older");
      TFaultyServer server([&](TServedClient &client, auto, uint16_t port) {
        client.Say("150 Going\r\n");
        // Nothing more is sent, and the hurried clock brings the client's time limit on soon.
        if (fault == "silent") return caller.RealClock.Hurry();
        if (fault != "no connection") Deliver(port, std::string(5000, 'x'));
        // The data has arrived, but the control connection ends before the final reply, so the
        // client cannot know the file to be whole.
        if (fault == "cut off") shutdown(client.Descriptor(), SHUT_RDWR);
        client.Say(fault == "full disk" ? "226 Done\r\n" : "426 Failed\r\n");
      });
      {
        // With the 100 byte limit the server still reports success, so the failed write is the
        // only sign that the file is incomplete.
        const TFileSizeLimit disk(fault == "full disk" ? 100 : 100'000);
        caller.Run("get f\r");
      }
      EXPECT_THAT(caller.Tags(), IsEmpty());
      // "older" is the untouched content and "f" the whole listing; -A would also reveal a hidden
      // leftover.
      EXPECT_EQ(Shell("cat " + caller.Home + "* && ls -A " + caller.Home).Output, "olderf\n");
      EXPECT_THAT(caller.Log.Text(), EndsWith("!File not received: f\n:Closing FTP connection\n"));
    });
  }
}

TEST(FtpClient, EndsWithTheCallWhileTheServerKeepsItWaiting) {
  WithCaller([](TFtpCaller &caller) {
    TFaultyServer server([](TServedClient &client, auto, auto) { client.Say("150 Going\r\n"); });
    caller.Com.Say("ann\rsesame\rget f\r").Expect("150 Going").HangUp();
    caller.Internet().FTP(caller.Loopback);
    // The fetch must end because the caller hung up, not because the server's time ran out.
    EXPECT_THAT(caller.Log.Text(), Not(HasSubstr("does not answer")));
    EXPECT_FALSE(caller.System.Exists(caller.Home));
  });
}

TEST(FtpClient, OffersNoPromptAfterARefusedLogin) {
  TFtpCaller caller;
  // The system picks the port, so this test needs no private network. The text must end at the
  // refusal, without an "ftp> " after it.
  TScriptedServer server(0, {"220 Ready\r\n", "331 Password\r\n", "530 No\r\n", ""});
  caller.Type("ann\rwrong\r");
  caller.Internet().FTP(caller.Loopback, server.Port());
  EXPECT_THAT(caller.Text(), EndsWith("Password: *****\n530 No\n"));
}

}  // namespace
