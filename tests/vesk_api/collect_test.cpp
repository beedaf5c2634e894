#include "vesk_api/collect.h"

#include <gmock/gmock.h>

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
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(*list.Value(), 4);
}

TEST(Collection, MovesOnFromARemovedElement) {
  TCollection<int> list{1, 2, 3};
  list.Next();
  for (const int current : {3, 1}) {
    list.Remove();
    EXPECT_EQ(*list.Value(), current);
  }
  list.Remove();
  EXPECT_EQ(list.Value(), nullptr);
  EXPECT_EQ(list.Previous(), nullptr);
  EXPECT_FALSE(list.Replace(5));
}

}  // namespace
