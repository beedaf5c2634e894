// Replies that come back, in the same packet or a mended one, after later packets and other tags: each is stored once,
// in the area it was written in.
#include <gmock/gmock.h>

#include "tests/support/messages.h"
#include "tests/support/offline_caller.h"

namespace {

using enum MenuCommand;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ReturningReplies : public testing::Test, public TOfflineCaller {
 protected:
  ReturningReplies() {
    AddArea("LOCAL");
    AddArea("ECHO", [](MESSAGE &area) { area.EchoMail = 1; });
  }
};

// A reader keeps its reply packet after the upload, and after a refusal the caller sends it again mended.
TEST_F(ReturningReplies, AReplyIsStoredOnceHoweverOftenItComes) {
  AddArea("HIGH", [](MESSAGE &area) { area.WriteLevel = 99; });
  const std::string first = TQwkReply{.Subject = "First"}.Bytes();
  const TMembers refused{
      {"offline.msg", QwkReplyStart + first + TQwkReply{.Conference = 3, .Subject = "Second"}.Bytes()}};
  const TMembers mended{{"offline.msg", QwkReplyStart + first + TQwkReply{.Subject = "Second"}.Bytes()}};
  const TMembers elsewhere{{"offline.msg", QwkReplyStart + TQwkReply{.Conference = 2, .Subject = "First"}.Bytes()}};
  const TMembers wave{{"offline.upl", UplStart + BlueWaveReply("LOCAL", "a.txt")}, {"a.txt", "Hi"}};
  const TMembers point{{"1.pkt", PointPacket("AREA:LOCAL\rFrom a point\r")}};
  const struct {
    const TMembers &Members;
    const char *Told;
    std::vector<std::string> Local;
  } uploads[] = {
      {refused, "can't write messages", {"First"}},
      {refused, "1 of your replies had been stored before", {"First"}},
      {mended, "1 of your replies had been stored before", {"First", "Second"}},
      {mended, "2 of your replies had been stored before", {"First", "Second"}},
      {elsewhere, "CONFIRMED", {"First", "Second"}},
      {wave, "CONFIRMED", {"First", "Second", "Wave"}},
      {wave, "1 of your replies had been stored before", {"First", "Second", "Wave"}},
      {point, "CONFIRMED", {"First", "Second", "Wave", "Hello"}},
      {point, "1 of your replies had been stored before", {"First", "Second", "Wave", "Hello"}},
  };
  for (const auto &[members, told, local] : uploads) {
    EXPECT_THAT(Upload(members), HasSubstr(told));
    EXPECT_EQ(SubjectsIn(*Open("LOCAL")), local) << told;
  }
  EXPECT_THAT(SubjectsIn(*Open("ECHO")), ElementsAre("First"));
  EXPECT_THAT(SubjectsIn(*Open("HIGH")), IsEmpty());
}

// The reply to LOCAL was written in the first packet, before LOCAL was untagged.
TEST_F(ReturningReplies, AQwkConferenceStandsForOneAreaFromPacketToPacket) {
  AddArea("THIRD");
  AddArea("FOURTH");
  Choose(UntagAreas, "fourth\r");
  for (const char *key : {"LOCAL", "ECHO", "THIRD", "FOURTH"}) Post(key);
  Choose(QwkDownload, TagIt);
  Take("offline.QWK");
  Choose(UntagAreas, "local\r");
  Post("THIRD");
  Choose(QwkDownload, TagIt);
  Take("offline.QWK");

  EXPECT_THAT(Upload({{"offline.msg", QwkReplyStart + TQwkReply{.Subject = "For LOCAL"}.Bytes() +
                                          TQwkReply{.Conference = 3, .Subject = "For THIRD"}.Bytes() +
                                          TQwkReply{.Conference = 4, .Subject = "Nowhere"}.Bytes()}}),
              HasSubstr("Unknown Forum 4, Skipping your reply \"Nowhere\""));  // no packet had it
  EXPECT_THAT(SubjectsIn(*Open("LOCAL")), ElementsAre("Hello", "For LOCAL"));
  EXPECT_THAT(SubjectsIn(*Open("THIRD")), ElementsAre("Hello", "Hello", "For THIRD"));
  EXPECT_THAT(SubjectsIn(*Open("FOURTH")), ElementsAre("Hello"));
}

// An older version numbered the tagged areas from 1 and noted the last packet's in the same file.
TEST_F(ReturningReplies, WhatAnOlderVersionNumberedHoldsUntilItCannotBeToldFromOurs) {
  AddArea("THIRD");
  System.Write(Home + ".qwk-conferences", "THIRD\nLOCAL\n");
  Upload({{"offline.msg", QwkReplyStart + TQwkReply{.Subject = "Old"}.Bytes()}});
  EXPECT_THAT(SubjectsIn(*Open("THIRD")), ElementsAre("Old"));

  Post("LOCAL");
  Choose(QwkDownload, TagIt);  // where LOCAL is 1
  Take("offline.QWK");
  const TMembers which{{"offline.msg", QwkReplyStart + TQwkReply{.Subject = "Which"}.Bytes()}};
  EXPECT_THAT(Upload(which), HasSubstr("Forum 1 has stood for THIRD and for LOCAL in your packets, so your reply "
                                       "\"Which\" is not stored"));
  EXPECT_THAT(SubjectsIn(*Open("LOCAL")), ElementsAre("Hello"));
  EXPECT_THAT(Upload(which), HasSubstr("CONFIRMED"));
  EXPECT_THAT(SubjectsIn(*Open("LOCAL")), ElementsAre("Hello", "Which"));
  EXPECT_THAT(SubjectsIn(*Open("THIRD")), ElementsAre("Old"));
}

}  // namespace
