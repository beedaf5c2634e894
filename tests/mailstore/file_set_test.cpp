/*
 * Checks that opening a set of files settles a replacement that stopped halfway, so that the files
 * are all old or all new.
 */
#include "mailstore/file_set.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

TEST(FileSet, SettlesAReplacementThatWasCutShort) {
  const TTestSystem system;
  TFileSet files({"index", "text"});
  system.Write("index", "old");
  system.Write("text", "old");

  system.Write(".vesk-staged.index", "new");
  system.Write(".vesk-staged.text", "new");
  // With both staged files still there, nothing was replaced yet, so the old contents stay.
  ASSERT_TRUE(files.Open() && files.Open());
  EXPECT_EQ(system.Read("index") + system.Read("text"), "oldold");

  // Now index has been replaced and only text is still staged, so Open must finish the job.
  ASSERT_TRUE(ReplaceFile("index", "new"));
  system.Write(".vesk-staged.text", "new");
  ASSERT_TRUE(!files.HeldStamp() && files.Open());
  EXPECT_EQ(files[1].ReadBytes(), "new");
}

}  // namespace
