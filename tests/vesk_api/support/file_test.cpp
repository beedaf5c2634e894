/*
 * Checks record files, whole-file replacement, locks and path handling against the real file
 * system. A file size limit plays the full disk, and separate processes compete for a lock or die
 * holding it. Tests that touch files make their own test system first and use paths relative to
 * it.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/change_watch.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/record_file.h"

namespace {

using testing::ElementsAre;

TEST(RecordFile, AppendsOverATornLastRecord) {
  const TTestSystem system;
  TRecordFile<uint32_t> file;
  // Six bytes hold one whole record, so the new one gets place 1 and is written at offset 4, over
  // xx.
  ASSERT_TRUE(file.Open(system.Write("r.dat", Le32(1) + "xx"), FileMode::Update));
  EXPECT_EQ(file.Append(2), 1u);
  EXPECT_EQ(system.Read("r.dat"), Le32(1) + Le32(2));
}

TEST(RecordFile, FollowsAReplacedFile) {
  const TTestSystem system;
  TRecordFile<uint32_t> file;
  ASSERT_TRUE(file.Follow("new/r.dat", FileMode::Create));
  EXPECT_EQ(Shell("stat -c %a new/r.dat").Output, "600\n");
  // The save puts another file under the name; without the second Follow, the object would go on
  // reading the one it opened.
  ASSERT_TRUE(SaveRecords("new/r.dat", std::vector<uint32_t>{7}));
  ASSERT_TRUE(file.Follow("new/r.dat", FileMode::Create));
  EXPECT_EQ(file.Read(0), 7u);
}

TEST(Files, StayWholeOnAFullDisk) {
  const TTestSystem system;
  system.Write("big", RandomBytes(5000));
  system.Write("d/target", "old");
  {
    const TFileSizeLimit limit(1000);
    EXPECT_FALSE(ReplaceFile("d/target", RandomBytes(200'000)));
    EXPECT_FALSE(AppendToFile("d/target", RandomBytes(5000)));
    EXPECT_FALSE(CopyFile("big", "d/target"));
  }
  EXPECT_EQ(system.Read("d/target"), "old");
  // -A lists hidden names too, so a temporary file left behind would show.
  EXPECT_EQ(Shell("ls -A d").Output, "target\n");
}

// The stamp after a touch is foreseen only when it is what a stat finds, and trusting it gives no other.
TEST(Touch, ForeseesTheStampOfAFileThatOnlyGrew) {
  const TTestSystem system;
  TFile file;
  ASSERT_TRUE(file.Open(system.Write("index", "abc"), FileMode::Update));
  // Three kept bytes and four new ones make 7. Told 6, the touch cannot foresee the stamp, but
  // After must still equal a fresh stat.
  for (const auto &[size, trusted, foreseen] : {std::tuple{7u, false, true}, {7u, true, true}, {6u, false, false}}) {
    auto before = FileInfo(file.Descriptor());
    ASSERT_TRUE(before && file.Truncate(3) && file.WriteAt(3, "defg"));
    // A time ahead of the clock, as another line's exact touch may leave, is passed too.
    before->Modified += 100;
    const TGrownTouch touched = TouchGrown(file, *before, size, trusted);
    EXPECT_EQ(touched.Foreseen, foreseen) << size << trusted;
    EXPECT_EQ(touched.After, FileInfo(file.Descriptor())) << size << trusted;
    EXPECT_EQ(touched.After->Modified, before->Modified) << size << trusted;
  }
}

TEST(FileLock, KeepsProcessesApartAcrossReplacements) {
  const TTestSystem system;
  system.Write("count", "");
  ASSERT_TRUE(RunSideBySide(4, [](int) {
    for (int i = 0; i < 100; i++) {
      // The nested lock below names the same file by another spelling; its end, like the
      // neighbour's, must not release this one. An early release could lose some of the 4 * 100
      // appended bytes.
      const TFileLock lock("count");
      { const TFileLock again("./count"); }
      { const TFileLock neighbour("other"); }
      // Locks in more directories than the process keeps lock files open for must not let go of the one held.
      for (const char *elsewhere : {"a/x", "b/x", "c/x", "d/x", "e/x", "f/x"}) (void)TFileLock(elsewhere);
      if (!lock || !ReplaceFile("count", *ReadFile("count") + 'x')) return false;
    }
    return true;
  }));
  EXPECT_EQ(system.Read("count").size(), 400u);
}

TEST(FileLock, EndsWithItsProcess) {
  const TTestSystem system;
  TProcess holder([] {
    const TFileLock lock("name");
    // The file held tells the parent that the lock is taken; the wait then keeps it until the
    // kill.
    return ReplaceFile("held", "") && WaitUntil([] { return false; });
  });
  ASSERT_TRUE(WaitUntil([&] { return system.Exists("held"); }));
  EXPECT_FALSE(TFileLock("name", TFileLock::Wait::No));
  // SIGKILL runs no destructors, so the system itself must free the lock.
  holder.Signal(SIGKILL);
  EXPECT_TRUE(TFileLock("name"));
}

TEST(Paths, MakeAStrangersNameSafe) {
  // With 12 characters allowed, the cut keeps the extension: 8 + 4 gives a-very-l.zip. Spaces are
  // trimmed after the cut too, so long-name-x ends up 11 long.
  const std::pair<const char *, const char *> cases[] = {
      {"Mail.MO1", "Mail.MO1"},
      {"../../users.dat", "users.dat"},
      {"c:\\x\\y.zip", "y.zip"},
      {"a;b`c\n.mo0", "a_b_c_.mo0"},
      {"-rf", "_rf"},
      {"..", "_."},
      {"directory/", "unnamed"},
      {" a b ", "a b"},
      {"dir/   ", "unnamed"},
      {"long-name-x y", "long-name-x"},
      {"a-very-long-name.zip", "a-very-l.zip"},
  };
  for (const auto &[name, safe] : cases) EXPECT_EQ(SafeFileName(name, 12), safe);
}

TEST(Paths, BuildAndEmptyDirectories) {
  const TTestSystem system;
  EXPECT_TRUE(BuildPath("./.bbs\\a/b"));
  EXPECT_TRUE(IsDirectory(".bbs/a/b"));

  system.Write("tempx", "");
  system.Write("temp/x", "");
  system.Write("temp/sub/y", "");
  EXPECT_FALSE(BuildPath("tempx/below"));
  EXPECT_TRUE(BuildEmptyPath("temp") && BuildEmptyPath(""));
  // Files directly in temp go, the directory sub stays, and so does tempx, which only shares the
  // prefix.
  EXPECT_THAT(system.List("temp"), ElementsAre("sub"));
  EXPECT_TRUE(system.Exists("tempx"));
}

TEST(Paths, RemoveATreeWithoutFollowingLinks) {
  const TTestSystem system;
  system.Write("kept/file", "");
  system.Write("work/sub/file", "");
  ASSERT_EQ(Shell("ln -s ../kept work/link").Status, 0);
  EXPECT_TRUE(RemoveTree("work/"));
  EXPECT_TRUE(system.Exists("kept/file"));
}

}  // namespace
