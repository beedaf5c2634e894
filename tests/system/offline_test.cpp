// Offline mail on real calls, with independent programs at the caller's end.
#include <fcntl.h>
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/channels.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/test_station.h"
#include "tests/support/tmux.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Jo Bloggs is in the offline menu, has tagged both areas, and has one message in each.
class OfflineCall : public testing::Test {
 protected:
  TTestSystem System;
  TTestStation Station{"station", "2:100/1", TTestStation::Layout::Starter};
  std::unique_ptr<TTcpip> Call;

  void SetUp() override {
    const auto general = Open("general");
    ComposeMessage(*general, "Secret", {"For your eyes"});
    general->To = "Jo Bloggs";
    general->Private = true;
    ASSERT_TRUE(general->Add());
    ASSERT_TRUE(AddMessage(*Open("test"), "Echoed", {"For everyone", " * Origin: Far (2:100/2)"}));
    ASSERT_TRUE(Station.Start());
    LogOn("jo bloggs\ryLeeds\rpass\rpass\ry\r");
    Call->SendBytes("tgeneral test\r\r");
  }

  std::unique_ptr<TMailStore> Open(std::string name) const { return OpenMailStore({.Path = Station.Path("msgs/" + name)}); }

  void Answer(std::string_view prompt, std::string_view keys) {
    EXPECT_THAT(ReadUntil(*Call, prompt), testing::EndsWith(std::string(prompt)));
    Call->SendBytes(keys);
  }

  void LogOn(std::string_view keys) {
    Call = Station.Call();
    Call->SendBytes("\x1B\x1B");
    Answer("full name", keys);
    Answer("Press [Enter]", "\r");
    // The mailbox is empty, so nothing else stops on the way.
    Answer("min left", "o");
  }

  void RunOnLine(std::string_view command, std::string_view directory) {
    const int flags = fcntl(Call->Handle, F_GETFL);
    fcntl(Call->Handle, F_SETFL, flags & ~O_NONBLOCK);
    const std::string place = ShellQuote(System.MakeDirectory(directory));
    EXPECT_EQ(TProcess(Format("env -C %s sh -c 'exec %s' 2>/dev/null", place, command), Call->Handle).Wait(), 0);
    fcntl(Call->Handle, F_SETFL, flags);
  }

  void BeginDownload(char key) {
    Call->SendBytes({&key, 1});
    Answer("Total messages found: 2", "yZIP\rZ");
    Answer("Beginning ZMODEM", "");
  }

  // Gives the packet's path.
  std::string Download(char key, std::string_view directory = "down/") {
    BeginDownload(key);
    RunOnLine("rz", directory);
    Answer("Press [Enter]", "\r");
    return System.Path(directory) + System.List(directory).at(0);
  }

  void Upload(std::string_view directory) {
    Call->SendBytes("uZ");
    Answer("Choose an upload option", "");
    RunOnLine("sz *", directory);
    Answer("Press [Enter]", "\r");
    EXPECT_EQ(Station.Count("Upload kept"), 0U) << Station.Messages();
  }

  // Answers the private message, and is back in the list of areas.
  std::unique_ptr<TTmux> ReplyInMultiMail(const std::string &packet) const {
    const std::string editor = System.WriteScript("edit", "echo My answer >\"$1\"; touch -d '+1 hour' \"$1\"");
    auto reader = std::make_unique<TTmux>(Format("env HOME=%s EDITOR=%s mm %s", System.MakeDirectory("jo"), editor, packet));
    const std::pair<const char *, const char *> steps[] = {
        {".mmailrc now?", "n Enter"}, {"Letters addressed to you", "Enter"}, {"Secret", "Enter"},
        {"For your eyes", "r"},       {"Reply goes to area", "Enter"},       {"Re: Secret", "Enter Enter"}};
    for (const auto &[text, keys] : steps) {
      EXPECT_TRUE(reader->Shows(text));
      reader->Press(keys);
    }
    return reader;
  }

  void ExpectPrivateAnswer() const {
    const auto general = Open("general");
    EXPECT_THAT(SubjectsIn(*general), ElementsAre("Secret", "Re: Secret"));
    EXPECT_THAT(LinesOf(*general, 2), Contains("My answer"));
    EXPECT_TRUE(general->Private);
  }
};

TEST_F(OfflineCall, QwkWithMultiMail) {
  const auto reader = ReplyInMultiMail(Download('k'));
  ASSERT_TRUE(reader->Hides("Re: Secret"));
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("jo/mmail/up/offline.rep"); }));
  reader->Press("q");
  ASSERT_TRUE(reader->Shows("Msg# From"));
  reader->Press("q");
  ASSERT_TRUE(reader->Shows("Area#"));
  reader->Press("End u !");
  ASSERT_TRUE(reader->Shows("overwrite"));
  reader->Press("y");
  ASSERT_TRUE(WaitUntil([] { return Shell("unzip -p jo/mmail/up/offline.rep | grep -aq DROP").Status == 0; }));

  Upload("jo/mmail/up");
  ExpectPrivateAnswer();
  EXPECT_THAT(SubjectsIn(*Open("test")), ElementsAre("Echoed"));
  Call->SendBytes("k");
  EXPECT_TRUE(Station.Logs(":OLR Prescan: 1 Areas, 1 Messages"));
}

TEST_F(OfflineCall, BlueWaveWithMultiMail) {
  const auto reader = ReplyInMultiMail(Download('b'));
  ASSERT_TRUE(WaitUntil([] { return Shell("unzip -t jo/mmail/up/offline.new").Status == 0; }));
  Upload("jo/mmail/up");
  ExpectPrivateAnswer();
}

TEST_F(OfflineCall, PointWithCrashMail) {
  TCrashMail point(System, "2:100/1.5");
  point.AddNode("2:100/1", "", "ZIP");
  point.AddArea("GENERAL", "JAM", "jo/general", "2:100/1");
  point.AddArea("TEST", "JAM", "jo/test", "2:100/1");
  Download('p', point.Inbound());
  ASSERT_TRUE(point.Toss()) << point.Log();

  const auto theirs = OpenMailStore({.Path = "jo/test"});
  EXPECT_THAT(LinesOf(*theirs, 1), Contains("For everyone"));
  ComposeMessage(*theirs, "Answer", {"\001MSGID: 2:100/1.5 1", "My answer", "--- Point", " * Origin: Home (2:100/1.5)"});
  theirs->Local = true;
  theirs->FromAddress = "2:100/1.5";
  ASSERT_TRUE(theirs->Add() && point.Scan()) << point.Log();

  Upload(point.Packets());
  const std::vector<std::string> lines = LinesOf(*Open("test"), 2);
  EXPECT_THAT(lines, Contains("My answer"));
  for (const char *once : {"\001MSGID", "---", " * Origin"}) EXPECT_THAT(lines, Contains(StartsWith(once)).Times(1));
}

TEST_F(OfflineCall, PlainTextComesAgainAfterACallCutDuringItsDownload) {
  BeginDownload('a');
  Call.reset();
  ASSERT_TRUE(Station.Logs("off-line"));
  LogOn("jo bloggs\rypass\r");
  EXPECT_THAT(Shell("unzip -p " + Download('a')).Output, HasSubstr("For everyone"));
  Call->SendBytes("a");
  EXPECT_TRUE(Station.Logs(":OLR Prescan: 2 Areas, 0 Messages"));
}

}  // namespace
