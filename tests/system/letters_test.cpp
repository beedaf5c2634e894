// What a caller writes reaches another system.
#include <gmock/gmock.h>

#include "bbs/messages/email.h"
#include "bbs/messages/msg_editor.h"
#include "mailstore/factory.h"
#include "tests/support/archiver.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/test_caller.h"
#include "tests/support/test_station.h"
#include "vesk_api/echolink.h"
#include "vesk_api/msgdata.h"

namespace {

using testing::ElementsAre;

// The board's editor and its mail reader run inside the test, while the station program tosses,
// scans and packs with the same configuration. The caller writes two equal echo messages and
// answers a letter from the peer. CrashMail then has to import both messages and the reply, which
// it would not do if it took the second message for a duplicate.
TEST(CallersLetters, ReachCrashMailAndAreNoDuplicatesThoughWrittenInOneSecond) {
  TTestCaller caller;
  TTestStation station(".", "2:100/1");
  station.Config.Outbound = "out/";
  caller.Cfg = station.Config;
  TCrashMail peer(caller.System, "2:100/2");
  peer.AddNode("2:100/1");
  peer.AddArea("TEST", "JAM", "echo", "2:100/1");

  TMsgData area;
  area.Key = area.EchoTag = "TEST";
  area.Path = "test";
  area.EchoMail = 1;
  TEchoLink links;
  links.Load("TEST");
  links.AddString("2:100/2");
  ASSERT_TRUE(area.Add() && links.Save());
  AddZipPacker();
  caller.System.Write("route.cfg", "send-to normal 2:all\n");

  caller.Embedded.More = false;
  const auto base = OpenMailStore(area, caller.Cfg);
  for (int i = 0; i < 2; i++) {
    // The clock is set back for each message, so time cannot tell the two apart; sender, subject
    // and text are the same too.
    caller.Clock.SetLocalTime(2020, 1, 1);
    // The keys are typed ahead and wait until the editor asks for them.
    caller.Type("All\rEcho\rText\r/save\r");
    ASSERT_FALSE(TMsgEditor(caller.Context(), area, *base).Write());
  }
  // This letter has to be tossed before CheckUnread can offer it for the reply.
  peer.WritePacket({.To = "Ann Miller", .Subject = "Question"}, station.Config.NormalInbound);
  ASSERT_EQ(station.Run("TOSS").Status, 0);
  caller.Type("RAnswer\r/save\rN");
  TEMail(caller.Context()).CheckUnread();

  ASSERT_EQ(station.Run("SCAN PACK").Status, 0);
  for (const std::string &name : caller.System.List("out")) {
    if (name.ends_with(".flo")) continue;
    // A packet that is not in a bundle ends in .out here, but a tosser looks for .pkt in its
    // inbound.
    ASSERT_TRUE(RenameFile("out/" + name, peer.Inbound() + (name.ends_with(".out") ? "00000001.pkt" : name)));
  }
  ASSERT_TRUE(peer.Toss()) << peer.Log() << station.Messages();
  EXPECT_THAT(SubjectsIn(*OpenMailStore({StorageJam, "echo"})), ElementsAre("Echo", "Echo")) << station.Messages();
  EXPECT_THAT(SubjectsIn(*OpenMailStore({StorageFido, peer.NetMail()})), ElementsAre("Question")) << caller.Text();
}

}  // namespace
