// From a caller's keyboard to another system's message base.
#include <gmock/gmock.h>

#include <set>

#include "mailstore/jam.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/new_caller.h"
#include "vesk_api/echolink.h"
#include "vesk_api/support/text.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

// A new caller writes a message in the full screen editor and answers it in the line editor; then
// the station is stopped and its scan and pack fill the outbound. CrashMail, linked as 2:999/2,
// tosses that mail into a JAM base, and the checks read this base rather than the station's own.
TEST(EchomailCall, WhatACallerWritesInEitherEditorIsImportedByAnotherTosser) {
  TTestSystem system;
  TTestStation station("station", "2:999/9999", TTestStation::Layout::Starter);
  TEchoLink links(station.Directory);
  links.Load("TEST");
  ASSERT_TRUE(links.AddString("2:999/2") && links.Save());
  ASSERT_TRUE(station.Start());

  TNewCaller jo(station, "jo bloggs");
  const std::pair<const char *, const char *> dialogue[] = {
      {"min left", "ma"},
      {"X to exit", "\x18\r"},
      {"min left", "wAll\rFirst\r"},
      {"Control-N", "Full screen\x1A"},
      {"#1 WRITTEN", "qse"},
      {"min left", "qmrf\rr"},
      {"/SAVE", "By line\r/OK\rq1\r1\rs"},
      {"#2 WRITTEN", ""},
  };
  // Each pair is a text to wait for and the keys that follow it. The last pair has no keys: it
  // holds the station open until the second message is written.
  for (const auto &[prompt, keys] : dialogue) jo.Answer(prompt, keys);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(station.Stop(), 0);
  ASSERT_EQ(station.Run("SCAN PACK").Status, 0);

  TCrashMail peer(system, "2:999/2");
  peer.AddNode("2:999/9999");
  peer.AddArea("TEST", "JAM", "peer/test", "2:999/9999");
  for (const std::string &name : system.List("station/outbound")) {
    // A .flo file only lists what is to be sent, so it stays behind.
    if (ExtensionOf(name) != ".flo") system.Write(peer.Inbound() + name, system.Read("station/outbound/" + name));
  }
  ASSERT_TRUE(peer.Toss()) << peer.Log();

  JAM imported("peer/test");
  ASSERT_THAT(SubjectsIn(imported), ElementsAre("First", "First")) << station.Messages() << peer.Log();
  EXPECT_THAT(LinesOf(imported, 1), Contains("Full screen"));
  EXPECT_THAT(LinesOf(imported, 2), testing::IsSupersetOf({"By line", " JB> Full screen"}));
  std::set<std::string> ids;
  for (const uint32_t number : NumbersIn(imported)) {
    for (const std::string &line : LinesOf(imported, number)) {
      if (line.starts_with("\001MSGID: 2:999/9999 ")) ids.insert(line);
    }
  }
  // The set drops repeats, so a size of 2 means that both messages carry an id and that the ids
  // differ.
  EXPECT_EQ(ids.size(), 2u);
}

}  // namespace
