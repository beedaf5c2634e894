/*
 * Tests how lines and numbered server replies are cut out of a channel's input, and when reading
 * gives up. Scripts supply odd line ends, pauses and endless input; the last test goes through a
 * real connection.
 */
#include "comm/line_reader.h"

#include <gtest/gtest.h>

#include "comm/tcpip.h"
#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/network.h"

namespace {

TEST(LineReader, GivesOnlyWholeLinesAndDropsLongTails) {
  TFakeClock clock;
  TScriptedCom com;
  com.Say("a\r.\r\nbare\n12345\r\n123456.\r\nsl").Pause(Seconds(90)).Say("ow\r\ncut").HangUp();
  // At most 5 characters of a line are kept, so 123456. comes back as 12345 and the rest is
  // dropped up to the line end.
  TLineReader reader(com, 5);
  for (const char *line : {"a\r.", "bare", "12345", "12345"}) EXPECT_EQ(reader.ReadLine(), line);
  EXPECT_EQ(reader.ReadLine(0), std::nullopt);
  // The default wait ends before the 90 seconds are over, but the sl already read is kept and
  // becomes part of slow.
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
  EXPECT_EQ(reader.ReadLine(), "slow");
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

TEST(LineReader, EndsAReplyOnlyAtItsOwnCode) {
  TFakeClock clock;
  TScriptedCom com("230-Hello\r\n550 inside\r\nthe text\r\n230 In\r\nabc def\r\n250\r\n220-never ends\r\n");
  TLineReader reader(com);
  int shown = 0;
  // The line with 550 has another code and so is mere text; the reply ends at 230 followed by a
  // space.
  EXPECT_EQ(reader.ReadReply([&](std::string_view) { shown++; }).Line, "230 In");
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(reader.ReadReply().Code, 250);
  EXPECT_EQ(reader.ReadReply().Code, 0);
}

TEST(LineReader, GivesUpOnAPeerThatNeverStops) {
  class TFlood : public TScriptedCom {
   public:
    TFakeClock Clock;
    std::string Bytes;
    void Fetch() override {
      // Input never pauses here, so a limit on silence would not help; time must pass for a limit
      // on the whole reply to strike.
      Clock.Advance(Seconds(1));
      Hold(Bytes);
    }
  };
  for (const char *bytes : {"no end", "220-more\r\n"}) {
    TFlood com;
    com.Bytes = bytes;
    EXPECT_EQ(TLineReader(com).ReadReply().Code, 0);
  }
}

TEST(LineReader, TalksToAServerUntilItFallsSilent) {
  InPrivateNetwork([] {
    THurriedClock clock;
    TScriptedServer server(25, [&](TServedClient &client) {
      client.Answer({"220 Hello\r\n", "250 half"});
      clock.Hurry();
      client.HearAll();
    });
    TTcpip channel;
    TLineReader reader(channel);
    ASSERT_TRUE(channel.ConnectServer("localhost", 25));
    EXPECT_EQ(reader.ReadReply().Code, 220);
    // Refused whole, since the line break inside would make two commands of it.
    EXPECT_FALSE(SendCommand(channel, "HELO a\r\nQUIT"));
    EXPECT_TRUE(SendCommand(channel, "HELO a"));
    EXPECT_EQ(reader.ReadReply().Code, 0);
    EXPECT_EQ(server.Heard(), "HELO a\r\n");
  });
}

}  // namespace
