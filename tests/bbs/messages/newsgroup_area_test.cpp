/*
 * Opens a newsgroup area on a server that listens without answering, and checks that the caller's
 * hang-up after five seconds ends the wait before ReplyTime is over, with an empty base and the
 * session aborted.
 */
#include <gtest/gtest.h>

#include "bbs/messages/area_view.h"
#include "comm/line_reader.h"
#include "tests/support/network.h"
#include "tests/support/test_caller.h"

namespace {

TEST(NewsgroupArea, StopsWaitingForTheServerWhenTheCallerHangsUp) {
  InPrivateNetwork([] {
    TTestCaller caller;
    const TScriptedServer silent(119, [](TServedClient &client) { client.HearAll(); });
    const TDeadline timeOut = TimerSet(ReplyTime);
    caller.Com.Pause(Seconds(5)).HangUp();
    MESSAGE area;
    area.Storage = StorageUsenet;
    const auto base = OpenAreaBase(area, caller.Context());
    EXPECT_EQ(base->Number(), 0u);
    EXPECT_TRUE(caller.Embedded.AbortSession());
    EXPECT_FALSE(TimeUp(timeOut));
  });
}

}  // namespace
