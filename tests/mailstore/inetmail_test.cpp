/*
 * Checks the store that sends mail through an SMTP server in Add and reads a POP3 mailbox by
 * message number. TScriptedServer gives fixed replies in order, and Heard returns what the client
 * sent, so the tests fix the dialogue byte for byte. The first reply is the greeting, and each
 * later one answers a command or the end of the message. The other concern is that text, addresses
 * and passwords cannot add commands, headers or kludges of their own.
 */
#include "mailstore/inetmail.h"

#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/network.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr char Yes[] = "+OK\r\n";
constexpr char Done[] = "250 Ok\r\n";

void Address(INETMAIL &mail, const TTextLines &lines = {"Text"}) {
  ComposeMessage(mail, "Hello", lines);
  mail.Server = "localhost";
  mail.FromAddress = "ann@example.org";
  mail.To = "Desk <desk@example.org>";
}

TEST(InternetMail, SendsExactlyOneMessageWhateverItsTextHolds) {
  InPrivateNetwork([] {
    setenv("TZ", "XXX-2", 1);
    tzset();
    // Replies may span several lines, a refused HELO does not stop the sending, and 251 is as good
    // as 250 for a recipient.
    TScriptedServer server(25, {"220-Hello\r\n220 there\r\n", "502 No\r\n", Done, "251 Will forward\r\n", "354 Go\r\n",
                                "250-Queued\r\n250 as 1\r\n", "221 Bye\r\n"});
    INETMAIL mail;
    // MSGID and SEEN-BY are left out, while in-reply-to becomes a header. CR and LF inside a line
    // turn into spaces, or the rest would be a line of its own, and a leading dot is doubled
    // because a single one ends the message.
    Address(mail, {"\001MSGID: 1", "\001in-reply-to: <1@x>\nCc: x", ".", "a\r\n.\r\nRSET", "SEEN-BY: 1/1"});
    mail.From = "Sender, Ann";
    mail.Subject = "Hi\r\nBcc: eve@example.org";
    EXPECT_TRUE(mail.Add());
    EXPECT_EQ(server.Heard(),
              "HELO bbs.invalid\r\nMAIL FROM:<ann@example.org>\r\nRCPT TO:<desk@example.org>\r\nDATA\r\n"
              "in-reply-to: <1@x> Cc: x\r\nFrom: \"Sender, Ann\" <ann@example.org>\r\nTo: Desk <desk@example.org>\r\n"
              "Subject: Hi  Bcc: eve@example.org\r\nDate: 24 Mar 1997 08:20:30 GMT\r\n\r\n"
              "..\r\na  .  RSET\r\n.\r\nQUIT\r\n");
  });
}

TEST(InternetMail, FailsOnEveryRefusalAndUnsafeAddress) {
  InPrivateNetwork([] {
    const std::vector<std::string> good{"220 Hi\r\n", Done, Done, Done, "354 Go\r\n", Done, "221 Bye\r\n"};
    INETMAIL mail;
    Address(mail);
    // Step 1 is left out because a refused HELO is no failure.
    for (const size_t step : {0, 2, 3, 4, 5}) {
      std::vector<std::string> replies = good;
      replies[step] = "550 No\r\n";
      TScriptedServer server(25, [&](TServedClient &client) { client.Answer(replies); });
      EXPECT_FALSE(mail.Add());
      EXPECT_EQ(mail.LastResponse, "550 No");
      // After a refused greeting the client leaves without QUIT.
      EXPECT_EQ(server.Heard().ends_with("QUIT\r\n"), step != 0);
    }
    TScriptedServer server(25, [&](TServedClient &client) { client.Answer(good); });
    for (const char *to : {"a@b\r\nRSET", "a@b>"}) {
      mail.To = to;
      EXPECT_FALSE(mail.Add());
    }
    // Both addresses are refused before anything is sent.
    EXPECT_EQ(server.Heard(), "");
  });
}

TEST(InternetMail, SendsToEveryRecipientOrToNone) {
  InPrivateNetwork([] {
    INETMAIL mail;
    Address(mail);
    // Commas in quotes or in a comment do not split the list, the empty entry is skipped, and the
    // bare word Roe gives no recipient. That leaves a@x, j@x and b@x.
    mail.To = "a@x, \"Doe, J\" <j@x>,, Roe, B <b@x> (Bob, desk)";
    TScriptedServer server(25, {"220 Hi\r\n", Done, Done, Done, "251 Will forward\r\n", "550 No\r\n", "221 Bye\r\n"});
    EXPECT_FALSE(mail.Add());
    EXPECT_EQ(mail.LastResponse, "550 No");
    // The third recipient is refused, so DATA is not sent and the two accepted ones get nothing
    // either.
    EXPECT_EQ(server.Heard(),
              "HELO bbs.invalid\r\nMAIL FROM:<ann@example.org>\r\nRCPT TO:<a@x>\r\nRCPT TO:<j@x>\r\n"
              "RCPT TO:<b@x>\r\nQUIT\r\n");
  });
}

TEST(InternetMail, ReadsWholeLinesAndLetsNoneBecomeAKludge) {
  InPrivateNetwork([] {
    setenv("TZ", "XXX-2", 1);
    tzset();
    // If this line were cut after 1023 characters, the dot left over would look like the end of
    // the message.
    const std::string longLine = std::string(1023, 'x') + '.';
    TScriptedServer server(110, {Yes, Yes, Yes, "+OK 3 4567\r\n",
                                 "+OK\r\nFROM: Eve <e@x>\r\nTOPT 5\r\nDate: Tue, 5 may 05 14:03 +0200\r\n\r\n..\r\n"
                                 "a\r.\r\001INTL\r\n" +
                                     longLine + "\r\n.\r\n",
                                 "-ERR gone\r\n", "+OK\r\nSubject: Bare\r\n.\r\n", Yes});
    {
      INETMAIL mailbox("localhost", "ann", "word");
      EXPECT_THAT(NumbersIn(mailbox), ElementsAre(1, 2, 3));
      ASSERT_TRUE(mailbox.Read(1, Unwrapped));
      // Header lines get a leading \001. TOPT has no colon, so a space keeps it from being read as
      // a kludge, and a \001 in the body becomes @. A lone CR splits lines, but the dot between
      // two of them does not end the message.
      EXPECT_THAT(mailbox.Text, ElementsAre("\001FROM: Eve <e@x>", "\001 TOPT 5", testing::StartsWith("\001Date: "),
                                            ".", "a", ".", "@INTL", longLine));
      EXPECT_EQ(mailbox.From, "Eve <e@x>");
      EXPECT_EQ(mailbox.Written, (MDATE{5, 5, 2005, 14, 3, 0}));
      // An error for one message must not end the session, as message 3 is read next.
      EXPECT_FALSE(mailbox.Read(2, Unwrapped));
      EXPECT_THAT(LinesOf(mailbox, 3), ElementsAre(testing::EndsWith("Subject: Bare")));
    }
    EXPECT_EQ(server.Heard(), "USER ann\r\nPASS word\r\nSTAT\r\nRETR 1\r\nRETR 2\r\nRETR 3\r\nQUIT\r\n");
  });
}

TEST(InternetMail, SendsNoPasswordThatHoldsACommand) {
  InPrivateNetwork([] {
    TScriptedServer server(110, {Yes, Yes, Yes, Yes});
    // Sent as it is, the line break would make DELE 1 a command of its own.
    EXPECT_FALSE(INETMAIL().Open("localhost", "ann", "word\r\nDELE 1"));
    EXPECT_THAT(server.Heard(), Not(HasSubstr("DELE")));
  });
}

}  // namespace
