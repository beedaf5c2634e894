/*
 * Tests TCollection, a list with a cursor that inserting, removing and moving elements shift in
 * fixed ways.
 */
#include "vesk_api/collect.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using testing::ElementsAre;

TEST(Collection, AddsAtTheEndAndInsertsAfterTheCursor) {
  TCollection<int> list;
  list.Insert(1);
  list.Add(3);
  list.First();
  list.Insert(2);
  list.Add(4);
  EXPECT_THAT(list, ElementsAre(1, 2, 3, 4));
  // Add put the cursor on 4, the end. A failed Next leaves it there.
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(*list.Value(), 4);
}

TEST(Collection, MovesOnFromARemovedElement) {
  TCollection<int> list{1, 2, 3};
  list.Next();
  // After 2 goes, the cursor moves on to 3; after 3, the last, it falls back to 1.
  for (const int current : {3, 1}) {
    list.Remove();
    EXPECT_EQ(*list.Value(), current);
  }
  list.Remove();
  EXPECT_EQ(list.Value(), nullptr);
  EXPECT_EQ(list.Previous(), nullptr);
  EXPECT_FALSE(list.Replace(5));
}

TEST(Collection, MovesElementsIntoAnotherListAndAddsThemBackAsTheyWere) {
  TCollection<std::string> list{"a", "b", "", "c"};
  TCollection<std::string> spare;
  const std::string *c = &*std::next(list.begin(), 3);
  std::string asked;
  const auto nonEmpty = [&](const std::string &line) {
    asked += line + ",";
    return !line.empty();
  };
  list.Last();
  EXPECT_EQ(list.MoveIf(std::next(list.begin()), nonEmpty, spare), 2U);
  EXPECT_EQ(asked, "b,,c,");
  EXPECT_THAT(list, ElementsAre("a", ""));
  EXPECT_THAT(spare, ElementsAre("b", "c"));
  // The cursor stood on "c", which was moved away, so it returns to the first element left.
  EXPECT_EQ(*list.Value(), "a");
  EXPECT_EQ(*spare.Value(), "b");

  EXPECT_EQ(list.AddFrom(spare), "b");
  EXPECT_EQ(*spare.Value(), "c");
  // The address is the same as at the start: elements change lists without being copied, so
  // pointers to them stay valid.
  EXPECT_EQ(&list.AddFrom(spare), c);
  EXPECT_EQ(list.Value(), c);
  EXPECT_EQ(spare.Value(), nullptr);
  // With nothing left to take, an empty element is added instead.
  EXPECT_EQ(list.AddFrom(spare), "");
  EXPECT_THAT(list, ElementsAre("a", "", "b", "c", ""));
  EXPECT_EQ(list.Previous(), c);
}

}  // namespace
