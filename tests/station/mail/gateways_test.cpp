/*
 * Runs the station's mail and news gateways against small servers in a private network, then
 * compares what the server received, what the message bases hold and what was logged. The fixture
 * prepares a configuration and one user with a mailbox; a test writes messages, starts a server
 * and calls a gateway through SentAndFetched. Several tests run the same gateway again, because
 * the second result shows whether the first run marked mail as sent, removed it from the server or
 * moved the newsgroup's mark. Bases and area records live on disk, so the helpers open them afresh
 * to see what a run left.
 */
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "station/mail/processor.h"
#include "tests/support/echo_system.h"
#include "tests/support/mail_servers.h"
#include "tests/support/messages.h"
#include "vesk_api/user.h"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The bare positive answer of POP3, for the steps of a scripted session whose answer carries no
// data.
constexpr char Yes[] = "+OK\r\n";

class Gateways : public testing::Test, protected TEchoSystem {
 protected:
  // The processor keeps pointers to the inherited Config and Log, so a test can change a setting
  // between two runs without telling the processor. The user needs both ImportEMail and the
  // mailbox details for the fetching test.
  Gateways() {
    Config.HostName = "bbs.example";
    Processor.Cfg = &Config;
    Processor.Log = &Log;
    TUser user(Config.UsersFile);
    user.Name = "Ann Sender";
    user.MailBox = "ann";
    user.ImportEMail = 1;
    user.EMailAddress = "ann@localhost";
    user.Pop3Password = TPop3Server::Password;
    EXPECT_TRUE(user.Add());
  }

  std::unique_ptr<TMailStore> Base(SpecialBase which) const { return OpenMailStore(which, Config); }

  // The store is itself the header of the message being composed, which is why it can be passed to
  // the change function. That function runs after ComposeMessage, so its values replace the
  // composed ones, and before Add, which stores them.
  void Write(TMailStore &base, std::string_view subject, const TTextLines &lines,
             const std::function<void(TMessageHeader &)> &change) {
    ComposeMessage(base, subject, lines);
    change(base);
    EXPECT_TRUE(base.Add());
  }

  // The newsgroup is set in the area's record and saved before the base is opened, so that the
  // base and the gateway both work from a record that names the group.
  std::unique_ptr<TMailStore> GatedArea() {
    AddEcho("TEST");
    TMsgData area = Area();
    area.Newsgroup = TNewsServer::Group;
    area.UpdateNewsgroup = 1;
    EXPECT_TRUE(area.Update());
    return OpenMailStore(area, Config);
  }

  // Reads the record from disk at each call, so a test sees the counters and the news mark as the
  // last run left them.
  TMsgData Area() const {
    TMsgData area(Config.SystemPath);
    EXPECT_TRUE(area.Read("TEST"));
    return area;
  }

  // Takes the gateway as a pointer to a member, so Mail and News share one helper. The counts are
  // those of a single run: after a run that sent 4, a run with nothing to do must give 0, not 4.
  std::array<uint32_t, 2> SentAndFetched(void (TMailProcessor::*gateway)()) {
    (Processor.*gateway)();
    return {Processor.SentCount, Processor.MessageCount};
  }

  TMailProcessor Processor;
};

// Four messages should leave: the local one and three netmails. The sender is built from the
// user's record, the node's record or the FidoNet address, and control lines such as "from:" in
// the text have no say in it.
TEST_F(Gateways, SendMailOnceUnderTheSenderThatWeChoose) {
  AddNode("2:100/3", [](NODES &node) {
    node.UseEMailAddress = 1;
    node.EMailAddress = "three@example.net";
  });
  Write(*Base(SpecialBase::EMail), "Local", {"To: other@example.org", "", "Text"}, [](TMessageHeader &mail) {
    mail.Local = true;
    mail.To = "cut@example";
  });
  const auto netmail = [&](std::string_view subject, const char *name, const char *from, const char *to) {
    Write(*Base(SpecialBase::NetMail), subject, {"\001from: boss@bank", "\001Sender: boss@bank", "Text"},
          [&](TMessageHeader &mail) {
            mail.From = name;
            mail.FromAddress = from;
            mail.To = "desk@example.org";
            mail.ToAddress = to;
          });
  };
  // The line break in the subject has to become a space, giving "Subject: Point Bcc: x"; left as
  // it is, it would start a header line of its own. The point address 2:100/2.5 turns into
  // p5.f2.n100.z2 before the host name.
  netmail("Point\nBcc: x", "Joe Point", "2:100/2.5", "2:100/1");
  // An @ in the sender's name may not survive into the address: boss@bank becomes boss.bank,
  // followed by the domain made from 2:100/2.
  netmail("Forged", "boss@bank", "2:100/2", "2:100/1");
  netmail("Node", "Joe", "2:100/3", "2:100/1");
  // Addressed to 2:100/9 rather than to this system, so the gateway must leave it alone.
  netmail("In transit", "Joe", "2:100/2", "2:100/9");

  InPrivateNetwork([&] {
    // No server listens yet. The run gives up with one log line for the whole queue, and the
    // messages must stay unsent, or the next run could not send 4.
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 0));
    EXPECT_THAT(Log.Messages, Contains("!Cannot reach the mail server localhost").Times(1));
    const TSmtpServer server(*this);
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(4, 0));
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 0));
    EXPECT_THAT(server.Received(), testing::Each(Not(HasSubstr("boss@bank"))));
    EXPECT_THAT(server.Received(),
                testing::UnorderedElementsAre(AllOf(HasSubstr("From: Ann Sender <ann@bbs.example>\n"),
                                                    HasSubstr("X-RcptTo: other@example.org\n\nText\n")),
                                              AllOf(HasSubstr("X-MailFrom: Joe.Point@p5.f2.n100.z2.bbs.example\n"),
                                                    HasSubstr("Subject: Point Bcc: x\n")),
                                              HasSubstr("X-MailFrom: boss.bank@f2.n100.z2.bbs.example\n"),
                                              testing::StartsWith("From: three@example.net\n")));
  });
}

// Mail with two recipients goes out once with both, while mail whose address does not fit is left
// out whole. The sender's names check how characters that an address cannot hold are replaced.
TEST_F(Gateways, SendMailFromAnyNameToEveryRecipientOrNotAtAll) {
  const auto email = [&](std::string_view subject, const std::string &recipients) {
    Write(*Base(SpecialBase::EMail), subject, {"To: " + recipients, "", "Text"}, [](TMessageHeader &mail) {
      mail.Local = true;
      mail.To = "cut@example";
    });
  };
  email("Two", "a@example.org, \"Doe, J\" <j@example.org>");
  email("Long", std::string(70, 'q') + "@example.org");  // longer than a line that is wrapped
  // A run of unsuitable characters becomes one dot, and none is left at the end: "J\x94rg
  // <M\x81ller>" gives J.rg.M.ller, and the two spaces of "Joe  Point" give one dot. A name with
  // nothing usable, such as "\x8E", becomes "anonymous".
  for (const char *name : {"J\x94rg <M\x81ller>", "Joe  Point", "\x8E"}) {
    Write(*Base(SpecialBase::NetMail), name, {"Text"}, [&](TMessageHeader &mail) {
      mail.From = name;
      mail.FromAddress = "2:100/2";
      mail.To = "desk@example.org";
      mail.ToAddress = "2:100/1";
    });
  }
  InPrivateNetwork([&] {
    const TSmtpServer server(*this);
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(4, 0)) << Log.Text();
    // "Long" was written second to its base, hence message 2. Its address has 70 + 12 = 82
    // characters. The other four messages are sent in the same run, so one refusal does not stop
    // the queue.
    EXPECT_THAT(Log.Messages, Contains("!Message 2 not sent: the address is too long"));
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 0));
    EXPECT_THAT(server.Received(), testing::Each(Not(HasSubstr("cut@example"))));
    EXPECT_THAT(server.Received(),
                testing::UnorderedElementsAre(HasSubstr("X-RcptTo: a@example.org, j@example.org\n"),
                                              HasSubstr("X-MailFrom: J.rg.M.ller@f2.n100.z2.bbs.example\n"),
                                              HasSubstr("X-MailFrom: Joe.Point@f2.n100.z2.bbs.example\n"),
                                              HasSubstr("X-MailFrom: anonymous@f2.n100.z2.bbs.example\n")));
  });
}

TEST_F(Gateways, EmptyTheMailboxesOfUsersAndNodes) {
  AddNode("3:7/2", [](NODES &node) {
    node.SysopName = "Sy Sop";
    node.ImportEMail = 1;
    node.EMailAddress = "node@localhost";
    node.Pop3Password = TPop3Server::Password;
  });
  InPrivateNetwork([&] {
    TPop3Server server(*this);
    // The line with a single dot is also POP3's end mark. It must come back as text, so the client
    // has to undo the doubling of leading dots and not stop there.
    for (const char *mailbox : {"ann", "node"}) server.Deliver(mailbox, "From: e@x\nSubject: Hi\n\n.\nText\n");
    {
      // Points EMailPath below a plain file, where no base can be created, and keeps the real path
      // to restore it. The node's mail goes to the netmail base and is still fetched; Ann's cannot
      // be stored and must therefore stay on the server.
      const auto blocked = std::exchange(Config.EMailPath, TTestSystem::Write("plain", "") + "/email");
      EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 1)) << Log.Text() << Read("pop3/log");
      EXPECT_EQ(server.Waiting("ann"), 1u);
      Config.EMailPath = blocked;
    }
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 1));
    EXPECT_EQ(server.Waiting("ann") + server.Waiting("node"), 0u);
    EXPECT_THAT(Log.Text(), Not(HasSubstr(TPop3Server::Password)));
  });

  const auto email = Base(SpecialBase::EMail);
  EXPECT_THAT(LinesOf(*email, 1), ElementsAre("\001From: e@x", "\001Subject: Hi", ".", "Text"));
  EXPECT_EQ(email->To, "Ann Sender");
  // Mail for a user has arrived and is marked sent. The node's copy is netmail that still has to
  // travel to 3:7/2, so it must not carry that mark.
  EXPECT_TRUE(email->Sent && email->Private);
  const auto netmail = Base(SpecialBase::NetMail);
  ASSERT_TRUE(netmail->Read(netmail->Highest(), Unwrapped));
  EXPECT_THAT((std::array{netmail->To, netmail->ToAddress, netmail->FromAddress}),
              ElementsAre("Sy Sop", "3:7/2.0", "3:7/1.0"));
  EXPECT_TRUE(!netmail->Sent && netmail->Private);
}

TEST_F(Gateways, NeitherStoreNorDeleteMailThatBreaksOff) {
  InPrivateNetwork([&] {
    // The mailbox claims 4000000000 messages, more than a signed 32-bit number holds. The message
    // then ends in a dot without its line end, so the end mark is incomplete and the text must not
    // be taken as whole.
    TScriptedServer server(110, {Yes, Yes, Yes, "+OK 4000000000 9\r\n", "+OK\r\nSubject: Cut\r\n\r\nhalf\r\n."});
    EXPECT_THAT(SentAndFetched(&TMailProcessor::Mail), ElementsAre(0, 0));
    EXPECT_THAT(Log.Messages, Contains("!Cannot fetch message 1 of ann@localhost"));
    // RETR is the last command heard, so no DELE followed the broken message.
    EXPECT_THAT(server.Heard(), testing::EndsWith("RETR 1\r\n"));
  });
  EXPECT_EQ(Base(SpecialBase::EMail)->Number(), 0u);
}

TEST_F(Gateways, ExchangeAnAreaWithItsNewsgroup) {
  const auto base = GatedArea();
  Write(*base, "Ours", {"Text"}, [](TMessageHeader &message) { message.Local = true; });
  Write(*base, "Secret", {"Text"}, [](TMessageHeader &message) { message.Private = true; });
  InPrivateNetwork([&] {
    // The log line comes before the connection fails, so it proves that the message was chosen,
    // not that it was sent.
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(0, 0));
    EXPECT_THAT(Log.Messages, Contains(":Sending msg# 1 in local.test"));

    TNewsServer server(*this);
    server.Post({"A", "Cancelled", "B"});
    server.Cancel(TNewsServer::FirstArticle + 1);
    // Three articles arrive: "A", "B" and our own "Ours", which the server hands back. The
    // cancelled number between them must be stepped over.
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(1, 3)) << Log.Text();
    EXPECT_THAT(Log.Messages, Contains(":   local.test           (Toss=0003,Sent=0001)"));
    // "Ours" moved from first to last place: the local original has gone and the copy from the
    // newsgroup stands for it. "Secret" is private and stays where it was, unsent.
    EXPECT_THAT(SubjectsIn(*base), ElementsAre("Secret", "A", "B", "Ours"));
    EXPECT_EQ(base->From, "Ann Sender <ann@bbs.example>");
    EXPECT_THAT(Read("echotoss.log"), HasSubstr("TEST"));

    // The article that the mark points to no longer exists on the server. The run must neither
    // fail nor start again from the first article.
    server.Cancel(Area().LastRetrieved);
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(0, 0));
    server.Post({"Too old", "C", "D"});
    // With three new articles and a limit of 2, the oldest is skipped and the newest two are
    // fetched. The area then holds 4 + 2 = 6 messages.
    Config.NewsMaxMsgs = 2;
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(0, 2));
    EXPECT_THAT(SubjectsIn(*base), ElementsAre("Secret", "A", "B", "Ours", "C", "D"));
    EXPECT_EQ(Area().ActiveMsgs + 0, 6u);
  });
}

TEST_F(Gateways, KeepTheNewsMarkBeforeAnArticleThatBreaksOff) {
  const auto base = GatedArea();
  InPrivateNetwork([&] {
    // The group has articles 5 to 7. Article 5 arrives whole, 6 is announced but gone when asked
    // for, and 7 stops without the final dot.
    TScriptedServer server(119, {"200 Hi\r\n", "211 3 5 7 g\r\n", "223 5\r\n", "220 5\r\nSubject: Whole\r\n.\r\n",
                                 "223 6\r\n", "423 Gone\r\n", "223 7\r\n", "220 7\r\nSubject: Cut\r\n\r\nhalf\r\n"});
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(0, 1));
    EXPECT_THAT(Log.Messages, Contains("!Cannot fetch article 7 of local.test"));
  });
  EXPECT_THAT(SubjectsIn(*base), ElementsAre("Whole"));
  // The mark passes the missing article 6 but stays before 7, so a later run asks for 7 again. A
  // mark of 7 would lose it, and a mark of 5 would ask for 6 once more.
  EXPECT_EQ(Area().LastRetrieved + 0, 6u);
}

TEST_F(Gateways, PassAnArticleTooLargeEverToBeStored) {
  const auto base = GatedArea();
  InPrivateNetwork([&] {
    TScriptedServer server(119, [](TServedClient &client) {
      client.Answer({"200 Hi\r\n", "211 3 5 7 g\r\n", "223 5\r\n", "220 5\r\nSubject: Before\r\n.\r\n", "223 6\r\n"});
      (void)client.HearLine();
      client.Say("220 6\r\nSubject: Huge\r\n\r\n");
      const std::string line = std::string(size_t{64} << 10, 'x') + "\r\n";
      // Each line is 65536 + 2 bytes, so 2100 of them make 137,629,800 bytes, above the limit of
      // 134,217,728.
      for (int i = 0; i < 2100; i++) client.Say(line);  // above the 128 MB that a message may take in memory
      client.Say(".\r\n");
      (void)client.HearLine();
      client.Answer({"223 7\r\n", "220 7\r\nSubject: After\r\n.\r\n", "421 No more\r\n"});
    });
    EXPECT_THAT(SentAndFetched(&TMailProcessor::News), ElementsAre(0, 2));
    EXPECT_THAT(Log.Messages, Contains("!Article 6 of local.test is too large to store"));
  });
  EXPECT_THAT(SubjectsIn(*base), ElementsAre("Before", "After"));
  // Unlike an article that breaks off, one that is too large would fail at each attempt. The mark
  // therefore passes it, and article 7 behind it is still stored.
  EXPECT_EQ(Area().LastRetrieved + 0, 7u);
}

}  // namespace
