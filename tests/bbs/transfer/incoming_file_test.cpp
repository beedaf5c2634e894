/*
 * Receives files under names that a remote system announces, and checks what ends up on disk. A
 * file is opened with its announcement, appended to from the position that Open has set, and given
 * its final name by Finish. Until then its bytes are kept apart, where a later call may resume
 * them.
 */
#include "bbs/transfer/incoming_file.h"

#include <gmock/gmock.h>

#include "tests/support/fakes.h"
#include "tests/support/test_system.h"

namespace {

using namespace testing;

class IncomingFile : public Test {
 protected:
  static TAnnouncement Offer(std::string_view name, size_t size, time_t time) {
    // The name ends with a null; the size follows in decimal and the time in octal.
    return TAnnouncement(std::string(name) + '\0' + Format("%d %o", size, time));
  }

  // The name under which it was stored; empty when it was not.
  std::string Store(std::string_view name, std::string_view bytes, time_t time = 1000) {
    TIncomingFile file(Log, Accept);
    // When an earlier attempt is resumed, Position is past zero, and the bytes already there are
    // left out.
    const bool stored = file.Open("in", Offer(name, bytes.size(), time)) == Arrival::Stored &&
                        file.Append(bytes.substr(file.Position())) && file.Finish();
    return stored ? file.Path().substr(3) : "";
  }

  TTestSystem System;
  TRecordingLog Log;
  NameFilter Accept;
};

TEST_F(IncomingFile, KeepsHostileNamesInsideItsDirectory) {
  // Directories go by either slash, letters become small, and a long name loses its middle but
  // keeps its extension: 121 letters and ".zip" make 125.
  const std::pair<std::string, std::string> cases[] = {
      {"../../Up.PKT", "up.pkt"},
      {"c:\\dos\\x.mo0", "x.mo0"},
      {"dir/", "unnamed"},
      {"..", "_."},
      {"a;cmd;.mo0", "a_cmd_.mo0"},
      {"-rf\n", "_rf_"},
      {std::string(300, 'n') + ".zip", std::string(121, 'n') + ".zip"},
  };
  for (const auto &[announced, stored] : cases) EXPECT_EQ(Store(announced, "x"), stored);
  EXPECT_THAT(System.List(), ElementsAre("in"));
}

TEST_F(IncomingFile, NeverTouchesAFileThatIsThere) {
  Store("a.pkt", "1");
  std::vector<std::string> names(12);
  for (std::string &name : names) name = Store("a.pkt", "longer");
  // The last letter of the extension gives way to the digits 0 to 9 first; after those ten names a
  // number is put behind the stem.
  EXPECT_THAT(names, ElementsAre("a.pk0", _, _, _, _, _, _, _, _, "a.pk9", "a-1.pkt", "a-2.pkt"));
  EXPECT_EQ(System.Read("in/a.pkt"), "1");
}

TEST_F(IncomingFile, ResumesOnlyTheSameFile) {
  // Both attempts leave three of six bytes behind, in capitals so that they can be told from new
  // ones. Time 0 means undated, which is no proof of the same file.
  for (const time_t time : {0, 1000}) {
    TIncomingFile broken(Log);
    ASSERT_TRUE(broken.Open("in", Offer("a", 6, time)) == Arrival::Stored && broken.Append("OLD"));
  }
  EXPECT_EQ(System.Read("in/" + Store("a", "undate", 0)), "undate");
  EXPECT_EQ(System.Read("in/" + Store("a", "others", 2000)), "others");
  EXPECT_EQ(System.Read("in/" + Store("a", "oldone", 1000)), "OLDone");
}

// Broken calls of strangers must not fill the disk: of the unfinished files only the newest few are kept.
TEST_F(IncomingFile, KeepsOnlyTheNewestUnfinishedFiles) {
  for (size_t i = 0; i < UnfinishedKept + 5; i++) {
    TIncomingFile broken(Log);
    ASSERT_TRUE(broken.Open("in", Offer(Format("f%d", i), 6, 1000)) == Arrival::Stored && broken.Append("OLD"));
  }
  EXPECT_THAT(ListDirectory(Format("in/%s", UnfinishedDirectory)), SizeIs(UnfinishedKept + 1));
}

TEST_F(IncomingFile, GivesWayToAFileThatArrivesMeanwhile) {
  TIncomingFile file(Log);
  ASSERT_TRUE(file.Open("in", Offer("a.mo0", 4, 1)) == Arrival::Stored && file.Append("ours"));
  // The name was free at Open, so Finish has to look again and move on to a.mo1.
  System.Write("in/a.mo0", "theirs");
  ASSERT_TRUE(file.Finish());
  EXPECT_EQ(System.Read("in/a.mo0") + System.Read("in/a.mo1"), "theirsours");
}

TEST_F(IncomingFile, CannotBeRenamedIntoARefusedName) {
  Accept = [](std::string_view name) { return name != "x.mo0"; };
  EXPECT_EQ(Store("x.mon", "1"), "x.mon");
  // The name is taken, and the next choice, x.mo0, is one that the filter refuses.
  EXPECT_EQ(Store("x.mon", "22"), "");
}

}  // namespace
