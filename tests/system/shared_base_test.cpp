// Another tosser and the station store into one message base at the same time.
#include <gmock/gmock.h>

#include <algorithm>

#include "mailstore/jam.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "tests/support/tossing_system.h"

namespace {

using testing::ElementsAreArray;

constexpr int PerSide = 3000;
constexpr int PerPacket = 100;

std::vector<std::string> SubjectsFor(std::string_view side) {
  std::vector<std::string> subjects;
  for (int i = 0; i < PerSide; i++) subjects.push_back(Format("%s%d", side, i));
  return subjects;
}

void WritePackets(TTestSystem &system, std::string_view directory, std::string_view to,
                  const std::vector<std::string> &subjects) {
  for (size_t first = 0; first < subjects.size(); first += PerPacket) {
    std::string bytes = PacketHeaderBytes("2:100/2", to);
    for (size_t i = first; i < std::min(first + PerPacket, subjects.size()); i++) {
      bytes += PackedEcho("TEST", subjects[i]).Bytes();
    }
    system.Write(Format("%s%08x.pkt", directory, first), bytes + PacketEnd);
  }
}

// The number of headers when each one follows the one before, from the base header to the end of the file; else 0.
size_t WalkableHeaders(std::string_view headers) {
  size_t count = 0;
  size_t offset = JamBaseSize;
  for (; offset + sizeof(JAMHEADER) <= headers.size(); count++) {
    const auto header = RecordFrom<JAMHEADER>(headers.substr(offset));
    if (header.Signature != JamSignature) return 0;
    offset += sizeof header + header.SubfieldLength;
  }
  return offset == headers.size() ? count : 0;
}

class SharedJamBase : public testing::Test, public TTossingSystem {
 protected:
  SharedJamBase() {
    System.AddEcho("TEST", "2:100/2 3");
    Peer.AddNode("2:100/2");
    Peer.AddArea("TEST", "JAM", "msg/test", "2:100/2");
  }

  TCrashMail Peer{System, "2:100/3"};
};

TEST_F(SharedJamBase, TakesEveryMessageOfTwoTossersOnceAndStaysWalkable) {
  const std::vector<std::string> theirs = SubjectsFor("peer");
  const std::vector<std::string> ours = SubjectsFor("ours");
  WritePackets(System, Peer.Inbound(), "2:100/3", theirs);
  WritePackets(System, "inbound/", "2:100/1", ours);
  ASSERT_TRUE(Base("TEST")->Readable());  // made before, as a sysop's base is: two programs could each make one

  TProcess peer([&] { return Peer.Toss(); });
  ASSERT_TRUE(WaitUntil([&] { return Base("TEST")->Number() > 0 || !peer.Running(); }));
  Toss();
  ASSERT_EQ(peer.Wait(), 0) << Peer.Log();

  std::vector<std::string> all = theirs;
  all.insert(all.end(), ours.begin(), ours.end());
  std::ranges::sort(all);
  std::vector<std::string> stored = Subjects("TEST");
  std::ranges::sort(stored);
  EXPECT_THAT(stored, ElementsAreArray(all));

  const std::string headers = System.Read("msg/test.jhr");
  EXPECT_EQ(WalkableHeaders(headers), all.size());
  // The active count is not compared: the peer miscounts by itself once the count's low byte reaches 0x80.
  EXPECT_EQ(System.Read("msg/test.jdx").size(), all.size() * sizeof(JAMINDEX));
}

}  // namespace
