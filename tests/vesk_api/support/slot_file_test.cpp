/*
 * Checks a file of fixed-size records in which several owners keep their lists side by side. The
 * tests save, rework and load lists through one object, then read the raw bytes to see which slots
 * moved, were freed or were filled again. The last test changes the file behind that object's
 * back, through a second object or by putting another file under the name, and expects the next
 * load to follow.
 */
#include "vesk_api/support/slot_file.h"

#include <gmock/gmock.h>

#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;

// Packed, a record is 9 bytes with Free as its first, so `Stored()[sizeof(TSlot)]` is the Free
// byte of the second slot.
struct [[gnu::packed]] TSlot {
  uint8_t Free = 0;
  uint32_t Holder = 0;
  uint32_t Value = 0;

  uint32_t Owner() const { return Holder; }
  bool operator==(const TSlot &) const = default;
};

// One owner's list, with a value each.
std::vector<TSlot> List(uint32_t owner, std::vector<uint32_t> values) {
  std::vector<TSlot> slots;
  for (const uint32_t value : values) slots.push_back({.Holder = owner, .Value = value});
  return slots;
}

// A load that gives no value looks the same here as an empty list.
std::vector<uint32_t> Values(const std::optional<std::vector<TSlot>> &slots) {
  std::vector<uint32_t> values;
  for (const TSlot &slot : slots.value_or(std::vector<TSlot>())) values.push_back(slot.Value);
  return values;
}

class SlotFile : public testing::Test {
 protected:
  TTestSystem System;
  TSlotFile<TSlot> File{"slots"};

  std::string Stored() const { return System.Read("slots"); }
};

TEST_F(SlotFile, KeepsTheListsOfOwnersApartInTheirOrder) {
  EXPECT_THAT(Values(File.Load(1)), ElementsAre());
  ASSERT_TRUE(File.Save(1, List(1, {10, 11})));
  ASSERT_TRUE(File.Save(2, List(2, {20})));
  ASSERT_TRUE(File.Save(1, List(1, {10, 11, 12})));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(10, 11, 12));
  EXPECT_THAT(Values(File.Load(2)), ElementsAre(20));
  EXPECT_THAT(Values(TSlotFile<TSlot>("slots").Load(1)), ElementsAre(10, 11, 12)) << "as another line sees it";
}

// Saving one list never moves another's records, and a shorter list frees slots that the next list fills.
TEST_F(SlotFile, SavesInPlaceAndReusesFreedSlots) {
  ASSERT_TRUE(File.Save(1, List(1, {10, 11, 12})));
  ASSERT_TRUE(File.Save(2, List(2, {20})));
  // Owner 1 holds the first three slots, so owner 2's record begins at byte 27.
  const std::string second = Stored().substr(3 * sizeof(TSlot));

  ASSERT_TRUE(File.Save(1, List(1, {13})));
  // The file does not shrink: one slot in use by owner 1, two free ones and owner 2's.
  EXPECT_EQ(Stored().size(), 4 * sizeof(TSlot));
  EXPECT_EQ(Stored().substr(3 * sizeof(TSlot)), second);
  EXPECT_EQ(Stored()[sizeof(TSlot)], 1) << "freed";

  ASSERT_TRUE(File.Save(3, List(3, {30, 31, 32})));
  // Two of the three records go into the freed slots and one is appended, which makes 4 + 1.
  EXPECT_EQ(Stored().size(), 5 * sizeof(TSlot));
  EXPECT_THAT(Values(File.Load(3)), ElementsAre(30, 31, 32));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(13));
  EXPECT_THAT(Values(File.Load(2)), ElementsAre(20));
}

TEST_F(SlotFile, ReworksAndChangesUnderOneLock) {
  ASSERT_TRUE(File.Save(1, List(1, {10, 11})));
  ASSERT_TRUE(File.Save(2, List(2, {20})));
  // The function gets the stored list, and what it returns is both saved and handed back.
  const auto saved = File.Rework(1, [](std::vector<TSlot> slots) {
    slots.erase(slots.begin());
    return slots;
  });
  EXPECT_THAT(Values(saved), ElementsAre(11));
  // The change reaches the records of both owners: 11 becomes 111 and 20 becomes 120.
  ASSERT_TRUE(File.ChangeEach([](TSlot &slot) { slot.Value += 100; }));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(111));
  EXPECT_THAT(Values(File.Load(2)), ElementsAre(120));
  EXPECT_EQ(Stored()[sizeof(TSlot)], 1) << "the slot that the rework freed stays free";
}

// The file stays open from one load to the next, so each load must still see what the name holds now.
TEST_F(SlotFile, LoadsWhatTheNameHoldsAfterOtherLinesChangeReplaceOrRemoveIt) {
  ASSERT_TRUE(File.Save(1, List(1, {10, 11})));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(10, 11));

  // Again two records, so the size of the file tells nothing about the change.
  ASSERT_TRUE(TSlotFile<TSlot>("slots").Save(1, List(1, {12, 13})));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(12, 13)) << "changed in place";

  ASSERT_TRUE(SaveRecords("slots", List(1, {14, 15})));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(14, 15)) << "replaced by a file of the same size";

  ASSERT_TRUE(RemoveFile("slots"));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre()) << "removed";
  ASSERT_TRUE(SaveRecords("slots", List(1, {16})));
  EXPECT_THAT(Values(File.Load(1)), ElementsAre(16)) << "made again";

  // The copy is taken from an object that has already read the file, and the name is given another
  // file before the copy's first load. Owner 1 has no record there, so anything found for it would
  // come from the old one.
  TSlotFile<TSlot> copy = File;
  ASSERT_TRUE(SaveRecords("slots", List(2, {20})));
  EXPECT_THAT(Values(copy.Load(1)), ElementsAre());
  EXPECT_THAT(Values(copy.Load(2)), ElementsAre(20)) << "a copy reads on its own";
}

}  // namespace
