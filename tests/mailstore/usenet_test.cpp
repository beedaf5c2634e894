/*
 * Runs the newsgroup store against servers inside a private network, so the real NNTP port can be
 * used. One server keeps a set of articles, while the scripted ones give fixed answers in a fixed
 * order, whatever they are asked. A script therefore has to match the commands that the store
 * sends, one answer for each.
 */
#include "mailstore/usenet.h"

#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/mail_servers.h"
#include "tests/support/messages.h"

namespace {

using testing::ElementsAre;

constexpr char Greeting[] = "200 Hi\r\n";
// The numbers are the count of articles, then the lowest and the highest article number. The count
// is less than the range of 150 because of gaps.
constexpr char Group[] = "211 120 3001 3150 a.b\r\n";
const TBaseLocation Location{.Storage = StorageUsenet, .NewsServer = "localhost", .Newsgroup = TNewsServer::Group};

TEST(Newsgroup, StepsOverGapsFromAnyNumber) {
  const TTestSystem system;
  InPrivateNetwork([&] {
    TNewsServer server(system);
    server.Post({"10", "11", "12", "13", "14"});
    server.Cancel(11);
    server.Cancel(12);
    const auto group = OpenMailStore(Location);
    EXPECT_THAT(SubjectsIn(*group), ElementsAre("10", "13", "14"));
    // A step that finds nothing returns false and leaves the number alone, which the table shows
    // as the same number: 14 has no next. The start need not exist, so 11 and 99 work too.
    const struct {
      uint32_t From, Next, Previous;
    } steps[] = {{0, 10, 0}, {10, 13, 10}, {11, 13, 10}, {12, 13, 10}, {13, 14, 10}, {14, 14, 13}, {99, 99, 14}};
    for (const auto &step : steps) {
      uint32_t up = step.From, down = step.From;
      EXPECT_EQ(group->Next(up), step.Next != step.From);
      EXPECT_EQ(group->Previous(down), step.Previous != step.From);
      EXPECT_EQ(std::pair(up, down), std::pair(step.Next, step.Previous)) << step.From;
    }
  });
}

TEST(Newsgroup, SplitsEachHeadAfresh) {
  InPrivateNetwork([] {
    TScriptedServer server(119, {Greeting, Group, "223 1\r\n",
                                 "221 1\r\nPath: x\r\nfrom: e@x (Eve)\r\nTo: \"Bob\" <b@x>\r\nSubject: A\r\n.\r\n",
                                 "223 2\r\n", "221 2\r\nFrom: a@b\r\n.\r\n"});
    USENET group("localhost", "a.b");
    // A message number is the distance from the lowest article: 3150 - 3001 + 1 = 150, although
    // the group counts only 120. A number beyond the range, such as 5000, comes back unchanged.
    EXPECT_THAT((std::array{group.Number(), group.MsgnToUid(1), group.UidToMsgn(3150), group.UidToMsgn(5000)}),
                ElementsAre(120, 3001, 150, 5000));
    const auto ends = [&] { return std::array{group.From, group.FromAddress, group.To, group.ToAddress}; };
    EXPECT_TRUE(group.ReadHeader(3001));
    EXPECT_THAT(ends(), ElementsAre("Eve", "e@x", "Bob", "b@x"));
    EXPECT_EQ(group.Text.Elements(), 2u);
    EXPECT_FALSE(group.ReadHeader(3002));
    // Although this read fails, nothing of Eve or Bob is left over. A bare address serves as the
    // name too, and a head without a To line gives empty fields.
    EXPECT_THAT(ends(), ElementsAre("a@b", "a@b", "", ""));
  });
}

TEST(Newsgroup, PostsItsOwnHeaderButNoFidoNetPath) {
  InPrivateNetwork([] {
    // The Date line is expected in GMT, so local time must be the same.
    setenv("TZ", "UTC", 1);
    tzset();
    TScriptedServer server(119, {Greeting, Group, "340 Go\r\n", "240 Ok\r\n", Group, "440 Not now\r\n"});
    USENET group("localhost", "a.b");
    // The line break in the subject becomes a blank, or the rest would go out as a header line of
    // its own. The first kludge becomes a header line, SEEN-BY and PATH are left out, and the line
    // that starts with a dot gets a second one, because a single dot ends an article.
    EXPECT_TRUE(AddMessage(group, "Hi\nControl: x", {"\001Organization: Us", ".a", "SEEN-BY: 1/1", "\001PATH: 1/1"}));
    EXPECT_EQ(server.Heard(),
              "GROUP a.b\r\nPOST\r\nOrganization: Us\r\nPath: bbs.invalid\r\n"
              "From: Ann Sender <anonymous@bbs.invalid>\r\nNewsgroups: a.b\r\nSubject: Hi Control: x\r\n"
              "Date: 24 Mar 1997 10:20:30 GMT\r\nLines: 1\r\nX-Newsreader: Dorny's NNTP Client/Server\r\n\r\n"
              "..a\r\n.\r\nGROUP a.b\r\n");
    EXPECT_FALSE(AddMessage(group));
    EXPECT_EQ(group.LastResponse, "440 Not now");
  });
}

TEST(Newsgroup, GivesUpOnASilentServerAtTheTimeOutOrWhenAbandoned) {
  for (const bool callerLeaves : {false, true}) {
    InPrivateNetwork([&] {
      THurriedClock clock;
      std::atomic<bool> silent = false;
      TScriptedServer server(119, [&](TServedClient &client) {
        // The article stops in the middle of a line and without its closing dot, so the reader
        // goes on waiting.
        client.Answer({Greeting, Group, "220 1\r\nSubject: A\r\n\r\nhalf"});
        // Set only after the half article is out; an earlier value would let the caller leave
        // before the read has got that far.
        silent = true;
        clock.Hurry();
        client.HearAll();
      });
      const TDeadline timeOut = TimerSet(ReplyTime);
      const auto group = OpenMailStore(Location, [&] { return callerLeaves && silent; });
      EXPECT_FALSE(group->Read(3001, Unwrapped));
      EXPECT_TRUE(group->Text.Empty());
      EXPECT_THAT(NumbersIn(*group), ElementsAre());
      // The time runs out only if the caller stays. One who leaves must get away before that.
      EXPECT_EQ(TimeUp(timeOut), !callerLeaves);
    });
  }
}

}  // namespace
