/*
 * Checks the stored lists of message and file tags, which many users share one file for and which
 * several lines may change at once. The message tests compose the expected file slot by slot and
 * compare it whole, so a record that moved or a stray byte shows up. The later tests let two
 * objects, or two lines, work on the same file and check that a save merges its own changes with
 * those stored meanwhile. A list is loaded by setting the user's number and calling Load, and what
 * is edited reaches the file with Save.
 */
#include "vesk_api/tags.h"

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

// A free slot has 1 in its first field, and its 30 bytes are those of Slot: 2 + 4 + 16 + 4 + 4.
const std::string FreeSlot = Padded("\1", 30);

std::string Slot(uint32_t user, std::string_view area, uint32_t lastRead = 0) {
  return Le16(0) + Le32(user) + Padded(area, 16) + Le32(lastRead) + Le32(0);
}

// Nothing is loaded first, so the areas given replace the user's whole stored list.
bool SaveAreas(uint32_t user, std::initializer_list<const char *> areas) {
  TMsgTag tags;
  tags.UserId = user;
  for (const char *area : areas) {
    tags.Area = area;
    tags.Add();
  }
  return tags.Save();
}

TEST(MessageTags, FillOwnAndFreeSlotsThenAppendAndFreeTheSurplus) {
  const TTestSystem system;
  system.Write("msgtags.dat", Slot(2, "x") + Slot(1, "old") + FreeSlot + Slot(2, "y") + "torn");
  ASSERT_TRUE(SaveAreas(1, {"a", "b", "c"}));
  // "a" takes user 1's own slot, "b" the free one, and "c" goes where the torn bytes began. User
  // 2's slots stay where they are.
  EXPECT_EQ(system.Read("msgtags.dat"), Slot(2, "x") + Slot(1, "a") + Slot(1, "b") + Slot(2, "y") + Slot(1, "c"));
  ASSERT_TRUE(SaveAreas(1, {"c"}));
  const std::string stored = Slot(2, "x") + Slot(1, "c") + FreeSlot + Slot(2, "y") + FreeSlot;
  EXPECT_EQ(system.Read("msgtags.dat"), stored);

  // Four tags need four slots, but one own and two free ones make three, so the last would have to
  // grow the file past the limit. The failed save must not leave the first three changed either.
  const TFileSizeLimit full(stored.size());
  EXPECT_FALSE(SaveAreas(1, {"d", "e", "f", "g"}));
  EXPECT_EQ(system.Read("msgtags.dat"), stored);
}

TEST(MessageTags, AreEditedForOneUserAndRenamedOrRenumberedForAll) {
  const TTestSystem system;
  system.Write("Data/msgtags.dat", Slot(1, "a", 5) + Slot(2, "B", 6) + Slot(1, "b", 7));
  // The tags lie in the directory of the users' files, and a backslash in that path separates as a
  // slash does.
  TMsgTag tags("Data\\users");
  tags.UserId = 1;
  ASSERT_TRUE(tags.Load() && tags.Read("B"));
  tags.LastRead = 8;
  ASSERT_TRUE(tags.Update() && tags.Save());
  // A failed Read leaves the place in the list alone: still at "b", the last tag, with "a" before
  // it.
  EXPECT_TRUE(!tags.Read("c") && !tags.Next() && tags.Previous() && tags.Area == "a");

  // Both calls reach every user and ignore case: "B" and "b" become "c", and their numbers go from
  // 6 to 60 and from 8 to 80.
  ASSERT_TRUE(tags.Change("b", "c") && tags.ChangeLastRead("C", [](uint32_t number) { return number * 10; }));
  EXPECT_EQ(system.Read("Data/msgtags.dat"), Slot(1, "a", 5) + Slot(2, "c", 60) + Slot(1, "c", 80));
}

TEST(MessageTags, LinesSavingAtOnceLoseNone) {
  const TTestSystem system;
  ASSERT_TRUE(RunSideBySide(2, [](int line) {
    bool saved = true;
    // One line takes the even users and the other the odd ones, 400 in all.
    for (int user = 0; user < 200; user++) saved = saved && SaveAreas(user * 2 + line, {"a", "b"});
    return saved;
  }));
  TMsgTag tags;
  for (uint32_t user = 0; user < 400; user++) {
    tags.UserId = user;
    EXPECT_TRUE(tags.Load() && tags.First() && tags.Next() && !tags.Next()) << user;
  }
}

TEST(MessageTags, ASaveKeepsWhatAnotherLineChangedUnlessThisOneChangedItToo) {
  const TTestSystem system;
  system.Write("msgtags.dat", Slot(1, "a", 5) + Slot(1, "b", 6));
  TMsgTag tags;
  tags.UserId = 1;
  ASSERT_TRUE(tags.Load() && tags.Read("b"));
  tags.LastRead = 7;
  ASSERT_TRUE(tags.Update());
  // Another object stores 50 for "a" while `tags` still holds the 5 it loaded.
  ASSERT_TRUE(TMsgTag().ChangeLastRead("a", [](uint32_t number) { return number * 10; }));
  tags.Area = "c";
  tags.LastRead = 1;
  tags.Add();
  ASSERT_TRUE(tags.Save());
  EXPECT_EQ(system.Read("msgtags.dat"), Slot(1, "a", 50) + Slot(1, "b", 7) + Slot(1, "c", 1));
  // The save also brings the other line's number into the list in memory.
  EXPECT_TRUE(tags.Read("a") && tags.LastRead == 50);
}

TEST(FileTags, KeepNumbersAndTotalsAndDeleteOnlyMarkedFiles) {
  const TTestSystem system;
  TFileTag tags;
  tags.UserId = 9;
  for (const char *name : {"a", "b", "c", "d"}) {
    tags.New();
    tags.Name = tags.Complete = name;
    tags.Size = 100;
    tags.DeleteAfter = tags.Name == "b";
    system.Write(name, "");
    ASSERT_TRUE(tags.Add());
  }
  // Names match in any case. "a" loses its tag but keeps its file, "b" was marked and loses both,
  // and "none" changes nothing.
  for (const char *name : {"A", "B", "none"}) tags.Remove(name);
  EXPECT_TRUE(system.Exists("a") && !system.Exists("b"));
  // Numbers do not close up when tags go, so "d" is still 4.
  ASSERT_TRUE(tags.Select(4));
  tags.Size = 50;
  tags.CdRom = 1;
  ASSERT_TRUE(tags.Update() && tags.Save());
  EXPECT_TRUE(tags.FileCount == 2 && tags.TotalBytes == 150);
  // A record is 191 bytes, so this is the second one, with the number 4 stored in it.
  EXPECT_EQ(system.Read("filetags.dat").substr(191), Padded("", 1) + Le32(9) + Le16(4) + Padded("", 16) +
                                                         Padded("d", 32) + Le32(50) + Padded("d", 128) + Le16(0) +
                                                         Le16(1));

  tags.Clear();
  EXPECT_TRUE(tags.FileCount == 0 && tags.TotalBytes == 0);
  ASSERT_TRUE(tags.Load());
  // Loading numbers the tags afresh, so "d" is now 2.
  EXPECT_TRUE(tags.FileCount == 2 && tags.TotalBytes == 150 && tags.Select(2) && tags.Name == "d");
}

TEST(FileTags, ListsOfOneUserOnTwoLinesKeepEachOthersChanges) {
  const TTestSystem system;
  const auto tag = [](TFileTag &tags, const char *name) {
    tags.New();
    tags.Name = tags.Complete = name;
    tags.Size = 10;
    return tags.Add();
  };
  TFileTag session, other;
  session.UserId = other.UserId = 3;
  ASSERT_TRUE(tag(session, "x") && tag(session, "y") && session.Save());

  ASSERT_TRUE(other.Load() && tag(other, "gift"));
  other.Remove("y");
  ASSERT_TRUE(other.Save());
  // `session` still holds "x" and "y" and knows nothing of "gift" or of the removal of "y".
  session.Remove("x");
  ASSERT_TRUE(tag(session, "z") && session.Save());

  std::vector<std::string> names;
  for (bool more = session.First(); more; more = session.Next()) names.push_back(session.Name.Str());
  // "y" stays removed although this list held it, and the other line's "gift" comes after the
  // list's own tags.
  EXPECT_EQ(names, (std::vector<std::string>{"z", "gift"}));
  EXPECT_TRUE(session.FileCount == 2 && session.TotalBytes == 20 && session.Select(2) && session.Name == "gift");
  ASSERT_TRUE(other.Load());
  EXPECT_TRUE(other.FileCount == 2 && other.Check("z") && other.Check("gift"));
}

}  // namespace
