#include <gmock/gmock.h>

#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/protocol.h"

namespace {

using namespace testing;

class ExternalProtocol : public Test {
 protected:
  void Run(bool batch, const std::vector<std::string> &paths) {
    // The script copies its list while it runs, because list and log are removed afterwards.
    System.WriteScript("send", "printf '%s|' \"$@\" >arguments; cat \"$4\" >list; cp report xfer3.log");
    TProtocol protocols(System.Path());
    protocols.Key = "H";
    protocols.Active = true;
    protocols.Batch = batch;
    protocols.DownloadCmd = "./send %P %b %1 %2";
    protocols.LogFile = "xfer%k.log";
    protocols.ListFile = "xfer%k.lst";
    protocols.DownloadString = "send %1";
    protocols.DownloadKeyword = "Z";
    // Words count from 1 with the keyword itself: in "Z 5000 1700 /Files/X.zip" the third is the
    // speed and the fourth the name.
    protocols.CpsWord = 3;
    protocols.FilenameWord = 4;
    ASSERT_TRUE(protocols.Add());

    Transfer.Task = 3;
    Transfer.Device = "/dev/serial/by-id/a-long-name";
    Transfer.Queue.Size = 5000;
    for (const std::string &path : paths) {
      Transfer.Queue.Path = path;
      Transfer.Queue.Add();
    }
    Transfer.RunExternalProtocol(TTransfer::Direction::Download, "h", &protocols);
  }

  TTestSystem System;
  TScriptedCom Com;
  TRecordingLog Log;
  TWired<TTransfer> Transfer{Com, Log};
};

TEST_F(ExternalProtocol, GetsHostileNamesAsDataAndReportsWhatItSent) {
  // The first line fails on the keyword's case and the second lacks the words; the third matches
  // its file despite the different case.
  System.Write("report", "z 1 2 /files/x.zip\nZ\nZ 5000 1700 /Files/X.zip\r\n");
  Run(true, {"a;touch pwned;%2", "/files/x.zip"});
  EXPECT_EQ(System.Read("arguments"), "/dev/serial/by-id/a-long-name|19200|a;touch pwned;%2|xfer3.lst|");
  EXPECT_EQ(System.Read("list"), "send a;touch pwned;%2\nsend /files/x.zip\n");
  EXPECT_THAT(System.List(), Each(Not(AnyOf("pwned", "xfer3.log", "xfer3.lst"))));
  TFileQueue &queue = Transfer.Queue;
  EXPECT_TRUE(queue.First() && !queue.Sent && queue.Next() && queue.Sent && queue.Path == "/files/x.zip");
  // At 19200 bits the line carries 1920 bytes a second, and 1700 of those are 88%.
  EXPECT_THAT(Log.Messages, ElementsAre(StartsWith(":Running ./send"), ":Returned from external protocol",
                                        "+CPS: 1700 (5000 bytes)  Efficiency: 88%", "+Sent-H /FILES/X.ZIP"));
}

TEST_F(ExternalProtocol, IsNotRunForMoreFilesThanItTakes) {
  Run(false, {"a", "b"});
  EXPECT_FALSE(System.Exists("arguments"));
}

}  // namespace
