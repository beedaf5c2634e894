// Eight lines on one system directory, whose callers write in one area while mail for it is tossed and scanned out.
#include <gmock/gmock.h>

#include <deque>
#include <future>

#include "mailstore/packet.h"
#include "tests/support/channels.h"
#include "tests/support/test_station.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/support/text.h"

namespace {

// Callers on all lines write messages in step while packets arrive and two tossers run over the
// same area, once for each kind of storage. Written collects the subject of everything that goes
// in; at the end the message base and the mail packed for the link must each hold exactly these.
// That makes 8 callers x 3 rounds = 24 messages, and 3 rounds x 2 packets x 25 = 150 more, 174 in
// all.
constexpr int Lines = 8;
constexpr int Rounds = 3;
constexpr int Tossers = 2;
constexpr int PerPacket = 25;

// The subjects of the messages that have the text which belongs to their subject.
void CollectWhole(TMailStore &base, std::vector<std::string> &subjects) {
  for (uint32_t number = 0; base.Next(number);) {
    ASSERT_TRUE(base.Read(number, Unwrapped));
    if (base.From == "MailStore") continue;
    EXPECT_THAT(base.Text, testing::Contains(Format("Text of %s", base.Subject)));
    subjects.push_back(base.Subject.Str());
  }
}

class EightLines : public testing::TestWithParam<StorageCode> {
 protected:
  TTestSystem System;
  // A deque builds each station in place and never moves it as more are added, so references to
  // the stations stay good.
  std::deque<TTestStation> Stations;
  std::vector<std::unique_ptr<TTcpip>> Calls;
  TMsgData Area{"station/"};
  std::vector<std::string> Written;

  void SetUp() override {
    for (int line = 1; line <= Lines; line++) {
      // The stations share one directory, so only the first lays out the starter system in it.
      const auto layout = line == 1 ? TTestStation::Layout::Starter : TTestStation::Layout::Bare;
      Stations.emplace_back("station", "2:100/1", layout).Config.TaskNumber = line;
    }
    ASSERT_TRUE(Area.ReadEcho("TEST"));
    Area.Storage = GetParam();
    Area.Path = System.Path("shared");
    Area.Board = 1;
    TEchoLink links("station/");
    links.Load("TEST");
    ASSERT_TRUE(Area.Update() && links.AddString("2:100/2 2:100/3") && links.Save());
    System.Write("station/route.cfg", "send-to normal 2:100/3\n");

    for (TTestStation &station : Stations) ASSERT_TRUE(station.Start(Format("-n%d", station.Config.TaskNumber)));
    std::vector<std::future<std::unique_ptr<TTcpip>>> dialling;
    for (const TTestStation &station : Stations) {
      dialling.push_back(std::async(std::launch::async, &TTestStation::Call, &station));
    }
    for (auto &call : dialling) Calls.emplace_back(call.get())->SendBytes("\x1B\x1B");
  }

  // All the callers answer together; '#' stands for a letter of the caller's own.
  void Answer(const std::string &prompt, std::string_view keys) {
    // Nobody gets keys until every caller has seen the prompt; this is what makes the lines write
    // at the same moment.
    for (const auto &call : Calls) ASSERT_THAT(ReadUntil(*call, prompt), testing::EndsWith(prompt));
    for (int line = 0; line < Lines; line++) {
      std::string own(keys);
      // With "jo bloggs#" the first caller becomes "jo bloggsa" and the eighth "jo bloggsh".
      std::ranges::replace(own, '#', static_cast<char>('a' + line));
      Calls[line]->SendBytes(own);
    }
  }

  void Deliver(std::string_view name) {
    std::vector<TPackedMessage> messages;
    for (int i = 0; i < PerPacket; i++) {
      // The reference points into Written and is good only until the next emplace_back, which may
      // move the strings.
      const std::string &subject = Written.emplace_back(Format("%s-%d", name, i));
      strsrep(messages.emplace_back(PackedEcho("TEST", subject)).Text, "Text", "Text of " + subject);
    }
    const std::string inbound = Stations[0].Path(Stations[0].Config.NormalInbound);
    ASSERT_TRUE(ReplaceFile(JoinPath(inbound, Format("%s.pkt", name)), InboundPacket(messages)));
  }
};

TEST_P(EightLines, LoseDoubleAndDamageNothing) {
  Answer("full name", "jo bloggs#\ryLeeds\rpass\rpass\ry\r");
  Answer("Press [Enter]", "\r");
  Answer("min left", "ma");
  Answer("X to exit", "\x18\r");

  const std::string process = Stations[0].Command("-n9 TOSS SCAN PACK");
  std::deque<TProcess> tossers;
  for (int i = 0; i < Tossers; i++) {
    // Each tosser repeats the whole run until the file "enough" appears. A run that fails ends the
    // loop at once, and its result is checked after the rounds.
    tossers.emplace_back([&] {
      bool good = true;
      while (good && !System.Exists("enough")) good = Shell(process).Status == 0;
      return good;
    });
  }
  for (int round = 0; round < Rounds && !HasFailure(); round++) {
    Answer("min left", Format("wAll\rRound %d#\r", round));
    Deliver(Format("early%d", round));
    Answer("Control-N", Format("Text of Round %d#\x1A", round));
    Deliver(Format("late%d", round));
    Answer("WRITTEN", "");
    for (int line = 0; line < Lines; line++) Written.push_back(Format("Round %d%c", round, 'a' + line));
  }
  System.Write("enough", "");
  for (TProcess &tosser : tossers) EXPECT_EQ(tosser.Wait(), 0);
  // The tossers may have made their last pass before the last messages came, so one more run takes
  // what is left.
  ASSERT_EQ(Shell(process).Status, 0);

  std::vector<std::string> stored, sent;
  CollectWhole(*OpenMailStore(Area, Stations[0].Config), stored);
  // unzip takes the first name as the archive and further names as members of it, so the pattern
  // has to match a single bundle.
  ASSERT_EQ(Shell("unzip -qq -d sent station/outbound/*[0-9]").Status, 0);
  for (const std::string &name : System.List("sent")) {
    PACKET packet;
    ASSERT_TRUE(packet.OpenToRead("sent/" + name));
    CollectWhole(packet, sent);
  }
  // The order of arrival is a matter of chance. Once sorted, the lists differ if a message is lost
  // and also if one is there twice.
  for (auto *subjects : {&Written, &stored, &sent}) std::ranges::sort(*subjects);
  EXPECT_EQ(stored, Written);
  EXPECT_EQ(sent, Written);
}

INSTANTIATE_TEST_SUITE_P(, EightLines,
                         testing::Values(StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson));

}  // namespace
