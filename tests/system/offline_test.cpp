// Offline mail on real calls, with independent programs at the caller's end.
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/new_caller.h"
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
  // Optional because the caller can only be made once the station has been started in SetUp.
  std::optional<TNewCaller> Jo;

  void SetUp() override {
    const auto general = Open("general");
    ComposeMessage(*general, "Secret", {"For your eyes"});
    general->To = "Jo Bloggs";
    general->Private = true;
    ASSERT_TRUE(general->Add());
    ASSERT_TRUE(AddMessage(*Open("test"), "Echoed", {"For everyone", " * Origin: Far (2:100/2)"}));
    ASSERT_TRUE(Station.Start());
    Jo.emplace(Station, "jo bloggs");
    Jo->Answer("min left", "otgeneral test\r\r");
  }

  // Opens the base anew at each call, so that a check sees what the station has stored meanwhile.
  std::unique_ptr<TMailStore> Open(const std::string &name) const {
    return OpenMailStore({.Path = Station.Path("msgs/" + name)});
  }

  // The shell expands wildcards, as in "sz *", inside the given directory. The command stands in
  // single quotes, so it must not contain any itself.
  void RunOnLine(std::string_view command, std::string_view directory) {
    Jo->Transfer(Format("env -C %s sh -c 'exec %s'", ShellQuote(System.MakeDirectory(directory)), command));
  }

  // The key picks the packet's format. By default 2 messages are expected, one from each area; a
  // later download that holds only one new message has to say so.
  void BeginDownload(char key, int found = 2) {
    Jo->Answer("min left", {&key, 1});
    Jo->Answer(Format("Total messages found: %d", found), "yZIP\rZ");
    Jo->Answer("Beginning ZMODEM");
  }

  // Gives the packet's path.
  std::string Download(char key, std::string_view directory = "down/", int found = 2) {
    // The path is that of the first file listed, so each download needs a directory without other
    // files. The name must end in a slash, as the two are simply joined.
    BeginDownload(key, found);
    RunOnLine("rz", directory);
    Jo->Answer("Press [Enter]", "\r");
    return System.Path(directory) + System.List(directory).at(0);
  }

  void Upload(std::string_view directory) {
    Jo->Answer("min left", "u");
    Jo->Answer("Choose an upload option", "Z");
    RunOnLine("sz *", directory);
    Jo->Answer("Press [Enter]", "\r");
    EXPECT_EQ(Station.Count("Upload kept"), 0U) << Station.Messages();
  }

  // Answers the private message.
  std::unique_ptr<TTmux> ReplyInMultiMail(const std::string &packet, const char *headerKeys) const {
    // The file's time is set an hour ahead so that it clearly differs from before, even when the
    // edit takes less than a second.
    const std::string editor = System.WriteScript("edit", "echo My answer >\"$1\"; touch -d '+1 hour' \"$1\"");
    auto reader =
        std::make_unique<TTmux>(Format("env HOME=%s EDITOR=%s mm %s", System.MakeDirectory("jo"), editor, packet));
    EXPECT_TRUE(reader->Follows({
        {".mmailrc now?", "n Enter"},
        {"Letters addressed to you", "Enter"},
        {"Secret", "Enter"},
        {"For your eyes", "r"},
        {"Reply goes to area", "Enter"},
        {"Re: Secret", headerKeys},
    }));
    EXPECT_TRUE(reader->Shows("Taglines"));
    reader->Press("Enter");
    return reader;
  }

  // Once, in its own area, and private as the question was.
  void ExpectAnswer() const {
    const auto general = Open("general");
    EXPECT_THAT(SubjectsIn(*general), ElementsAre("Secret", "Re: Secret"));
    EXPECT_THAT(LinesOf(*general, 2), Contains("My answer"));
    // Private belongs to the message the base object read last, so this has to follow the reading
    // of message 2.
    EXPECT_TRUE(general->Private);
    EXPECT_THAT(SubjectsIn(*Open("test")), Contains(testing::StartsWith("Re:")).Times(0));
  }

  // The reader keeps the reply packet after it has gone, so it is easily sent twice. And a caller who tags other areas
  // before sending it must find the replies where they were written.
  void UploadAgainAndAfterARetag(char key, std::string_view retag) {
    Upload("jo/mmail/up");
    EXPECT_TRUE(Station.Logs("1 replies of offline"));
    ExpectAnswer();

    // Gives the next download exactly one new message, which is why 1 is passed to it. The old
    // reply packet is then uploaded again, and the answer must still be there only once.
    ASSERT_TRUE(AddMessage(*Open("test"), "Later", {"Another one"}));
    Jo->Answer("min left", Format("t%s\r\r", retag));
    Download(key, "later/", 1);
    Upload("jo/mmail/up");
    EXPECT_TRUE(Station.Logs("1 replies of offline", 2));
    ExpectAnswer();
    EXPECT_THAT(SubjectsIn(*Open("test")), ElementsAre("Echoed", "Later"));
  }
};

TEST_F(OfflineCall, QwkWithMultiMail) {
  const auto reader = ReplyInMultiMail(Download('k'), "Enter Enter");
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("jo/mmail/up/offline.rep"); }));
  reader->Press("q");
  ASSERT_TRUE(reader->Shows("by subject"));
  reader->Press("q");
  ASSERT_TRUE(reader->Shows("Area#"));
  reader->Press("End u !");
  ASSERT_TRUE(reader->Shows("overwrite"));
  reader->Press("y");
  // The reply packet has existed since the first wait, so its content is what shows that the
  // reader has rewritten it.
  ASSERT_TRUE(WaitUntil([] { return Shell("unzip -p jo/mmail/up/offline.rep | grep -aq DROP").Status == 0; }));

  Upload("jo/mmail/up");
  ExpectAnswer();
  EXPECT_THAT(SubjectsIn(*Open("test")), ElementsAre("Echoed"));
  Jo->Answer("min left", "k");
  // Two areas were tagged before the upload; the DROP in the packet leaves one to be scanned.
  EXPECT_TRUE(Station.Logs(":OLR Prescan: 1 Areas, 1 Messages"));
  Jo->Answer("download these messages", "n");
  Jo->Answer("Press [Enter]", "\r");
  UploadAgainAndAfterARetag('k', "general test");  // GENERAL is no longer the first of the tags
}

TEST_F(OfflineCall, BlueWaveWithMultiMail) {
  const auto reader = ReplyInMultiMail(Download('b'), "Enter Enter");  // the second makes it private
  // The test of the archive succeeds only once it is complete, so a half-written packet is never
  // uploaded.
  ASSERT_TRUE(WaitUntil([] { return Shell("unzip -t jo/mmail/up/offline.new").Status == 0; }));
  Upload("jo/mmail/up");
  ExpectAnswer();
  UploadAgainAndAfterARetag('b', "general");
}

TEST_F(OfflineCall, PointWithCrashMail) {
  TCrashMail point(System, "2:100/1.5");
  point.AddNode("2:100/1");
  point.AddArea("GENERAL", "JAM", "jo/general", "2:100/1");
  point.AddArea("TEST", "JAM", "jo/test", "2:100/1");
  // The packet goes straight into the point's inbound directory, where its own tosser picks it up.
  Download('p', point.Inbound());
  ASSERT_TRUE(point.Toss()) << point.Log();

  EXPECT_THAT(LinesOf(*OpenMailStore({.Path = "jo/test"}), 1), Contains("For everyone"));

  const std::string packet = point.WritePacket({.Area = "TEST", .Text = "My answer\n"}, "answers/");
  ASSERT_EQ(Shell("mkdir up && zip -jq up/00000005.su0 " + packet).Status, 0);
  Upload("up");
  const std::vector<std::string> lines = LinesOf(*Open("test"), 2);
  EXPECT_THAT(lines, Contains("My answer"));
  // These lines must survive the way from the point into the base, but the station must not add a
  // second set: none or two of one kind fails.
  for (const char *once : {"\001MSGID", "---", " * Origin"}) EXPECT_THAT(lines, Contains(StartsWith(once)).Times(1));
}

TEST_F(OfflineCall, PlainTextComesAgainAfterACallCutDuringItsDownload) {
  BeginDownload('a');
  Jo->HangUp();
  // The station has to have noticed the lost call before Jo calls again.
  ASSERT_TRUE(Station.Logs("off-line"));
  Jo->CallAgain();
  Jo->Answer("min left", "o");
  // Download expects 2 messages again, so the broken transfer must not have marked them as sent.
  // Only after this complete one does the prescan find 0.
  EXPECT_THAT(Shell("unzip -p " + Download('a')).Output, HasSubstr("For everyone"));
  Jo->Answer("min left", "a");
  EXPECT_TRUE(Station.Logs(":OLR Prescan: 2 Areas, 0 Messages"));
}

}  // namespace
