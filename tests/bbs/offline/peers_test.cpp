// Our packets in independent programs, and their answers back in our areas.
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/offline_caller.h"
#include "tests/support/tmux.h"

namespace {

using enum MenuCommand;
using testing::Contains;
using testing::ElementsAre;

class OfflinePeer : public testing::Test, public TOfflineCaller {
 protected:
  // A private message in a local area, where its answer may be private too. The sender's name is longer than a QWK
  // header has room for.
  static constexpr std::string_view Sender = "Bartholomew Fitzgerald-Montgomery";

  OfflinePeer() {
    AddArea("LOCAL");
    Post("LOCAL", [](TMailStore &message) {
      message.From = Sender;
      message.To = "Ann Miller";
      message.Subject = "Question";
      message.Private = true;
      message.Text = {"Anyone there?"};
    });
  }

  // Reads the one message, answers it, and leaves the reply packet in the caller's home directory.
  void AnswerInMultiMail(std::string_view packet) {
    ASSERT_TRUE(RenameFile(Home + std::string(packet), packet));
    // The reader takes a text whose time has not changed for one that was abandoned.
    const std::string editor = System.WriteScript("editor", "echo 'Yes, here.' >\"$1\"; touch -d tomorrow \"$1\"");
    const TTmux reader(Format("HOME=%s EDITOR=%s mm %s", System.Path(), editor, System.Path(packet)));
    ASSERT_TRUE(reader.Follows({
        {"Edit .mmailrc now?", "n Enter"},
        {"LOCAL", "Enter"},
        {"Question", "Enter"},
        {"Anyone there?", "r"},
        {"Reply goes to", "Enter"},
        {"Re: Question", "Enter"},
    }));
    // Enter accepts the remaining fields, whose number depends on the format, and a tagline.
    const auto saved = [&] {
      reader.Press("Enter");
      return !System.List("mmail/up").empty();
    };
    ASSERT_TRUE(WaitUntil(saved)) << reader.Screen();
    reader.Press("C-x");
    ASSERT_TRUE(reader.Ends());
    const std::string replies = System.List("mmail/up").front();
    ASSERT_TRUE(RenameFile("mmail/up/" + replies, Home + replies));
  }

  // Privately, as its question was, and to the whole name of the sender.
  void ExpectTheAnswer() {
    const std::string screen = Choose(UploadReplies);
    const auto base = Open("LOCAL");
    ASSERT_THAT(SubjectsIn(*base), ElementsAre("Question", "Re: Question")) << screen;
    EXPECT_THAT(LinesOf(*base, 2), Contains("Yes, here."));
    EXPECT_TRUE(base->ReadHeader(2) && base->Private);
    EXPECT_EQ(base->To.Str(), Sender);
  }
};

TEST_F(OfflinePeer, MultiMailAnswersAQwkPacket) {
  Choose(QwkDownload, TagIt);
  ASSERT_NO_FATAL_FAILURE(AnswerInMultiMail("offline.QWK"));
  ExpectTheAnswer();
}

// The reader takes the first lines of DOOR.ID by their places.
TEST_F(OfflinePeer, MultiMailNamesTheSoftwareThatMadeAQwkPacket) {
  Choose(QwkDownload, TagIt);
  ASSERT_TRUE(RenameFile(Home + "offline.QWK", "offline.QWK"));
  const TTmux reader(Format("HOME=%s mm %s", System.Path(), System.Path("offline.QWK")));
  ASSERT_TRUE(reader.Follows({{"Edit .mmailrc now?", "n Enter"}}));
  EXPECT_TRUE(reader.Shows("Door: ZuzoVAD 2.99.37"));
  EXPECT_TRUE(reader.Shows("BBS: ZuzoVAD"));
}

// The .INF file has room for eight characters of the name, which the reader looks for in the names of the files.
TEST_F(OfflinePeer, MultiMailAnswersABlueWavePacketWithALongName) {
  Cfg.PacketName = "LongPacketName";
  Choose(BlueWaveDownload, TagIt);
  ASSERT_NO_FATAL_FAILURE(AnswerInMultiMail("LongPack.mo0"));
  ExpectTheAnswer();
}

TEST_F(OfflinePeer, CrashMailTossesAPointPacketAndAnswersIt) {
  TCrashMail point(System, "2:100/1.5");
  point.Configure("AKA 2:100/1");  // the packet is addressed from us to us
  point.AddNode("2:100/1");
  point.AddArea("ECHO", "JAM", "point-echo", "2:100/1");
  AddArea("ECHO", [](MESSAGE &area) { area.EchoMail = 1, area.EchoTag = "ECHO"; });
  Post("ECHO", [](TMailStore &message) { message.Subject = "Question"; });
  Choose(UntagAreas, "local\r");
  Choose(PointDownload, TagIt);
  ASSERT_TRUE(RenameFile(Home + "27E219CD.mo0", point.Inbound() + "27E219CD.mo0"));
  ASSERT_TRUE(point.Toss()) << point.Log();
  EXPECT_THAT(SubjectsIn(*OpenMailStore({StorageJam, "point-echo"})), ElementsAre("Question"));

  const std::string packet = point.WritePacket({.Area = "ECHO", .Subject = "Answer"}, "answers/");
  const std::string screen = Upload({{"00000001.pkt", System.Read(packet)}});
  EXPECT_THAT(SubjectsIn(*Open("ECHO")), ElementsAre("Question", "Answer")) << screen;
}

}  // namespace
