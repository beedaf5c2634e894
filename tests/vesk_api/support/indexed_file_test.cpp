#include "vesk_api/support/indexed_file.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "common/fixed_text.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/crc.h"

namespace {

using testing::ElementsAre;

struct [[gnu::packed]] TItem {
  uint16_t Size = sizeof(TItem);
  TFixedText<8> Name;
  uint32_t Colour = 0;
};

// A key that collides for every name of the same length, so that Find must compare the real thing.
struct [[gnu::packed]] TItemEntry {
  static constexpr size_t ByName = 0, ByColour = 1, KeyKinds = 2;
  uint8_t Deleted = 0;
  uint32_t Colour = 0;  // repeated from the record
  uint32_t Position = 0;

  bool Live() const { return Deleted == 0; }
  void Describe(const TItem &item) { Colour = item.Colour; }
  static uint32_t KeyOf(const TItem &item, size_t kind) {
    return kind == ByName ? static_cast<uint32_t>(item.Name.View().size()) : item.Colour;
  }
};

using TItems = TIndexedFile<TItem, TItemEntry>;

TItem Item(std::string_view name, uint32_t colour) { return {.Name = TFixedText<8>(name), .Colour = colour}; }

std::vector<std::string> Names(const std::optional<std::vector<TItems::TRow>> &rows) {
  std::vector<std::string> names;
  for (const auto &row : rows.value_or(std::vector<TItems::TRow>())) names.push_back(row.Data.Name.Str());
  return names;
}

class IndexedFile : public testing::Test {
 protected:
  TTestSystem System;
  TItems Items{"items"};

  std::optional<TItems::TRow> Named(std::string_view name) {
    return Items.Find(TItemEntry::ByName, name.size(), [&](const TItems::TRow &row) { return row.Data.Name == name; });
  }
};

TEST_F(IndexedFile, FindsARecordByEachKeyAmongCollisions) {
  const auto lock = Items.Open();
  ASSERT_TRUE(lock);
  for (const auto &[name, colour] : {std::pair{"red", 1}, {"tan", 2}, {"fig", 3}})
    ASSERT_TRUE(Items.Append(Item(name, colour)));
  ASSERT_TRUE(Named("fig"));
  EXPECT_EQ(Named("fig")->Slot, 2u);
  EXPECT_EQ(Named("fig")->Index.Colour, 3u) << "the entry repeats the record";
  EXPECT_FALSE(Named("ash"));

  ASSERT_TRUE(Items.Write(*Named("tan"), Item("tan", 7)));
  const auto byColour = Items.Find(TItemEntry::ByColour, 7, [](const TItems::TRow &) { return true; });
  ASSERT_TRUE(byColour);
  EXPECT_EQ(byColour->Data.Name, "tan");
  EXPECT_FALSE(Items.Find(TItemEntry::ByColour, 2, [](const TItems::TRow &row) { return row.Data.Colour == 2; }));
}

// What one object writes, another finds, also after a pack has moved the rows.
TEST_F(IndexedFile, SkipsDeletedRowsAndPacksThemAway) {
  {
    const auto lock = Items.Open();
    ASSERT_TRUE(lock);
    for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Items.Append(Item(name, 0)));
    TItemEntry deleted = Items.Seek(1, 1)->Index;
    deleted.Deleted = 1;
    ASSERT_TRUE(Items.WriteEntry(1, deleted));
    EXPECT_EQ(Items.Seek(1, 1)->Data.Name, "c");
    EXPECT_EQ(Items.Seek(1, -1)->Data.Name, "a");
    EXPECT_THAT(Names(Items.LiveRows()), ElementsAre("a", "c"));
  }
  TItems other("items");
  const auto lock = other.Open();
  ASSERT_TRUE(lock);
  EXPECT_FALSE(other.Find(TItemEntry::ByName, 1, [](const TItems::TRow &row) { return row.Data.Name == "b"; }));
  ASSERT_TRUE(other.Pack());
  EXPECT_EQ(System.Read("items.dat").size(), 2 * sizeof(TItem));
  EXPECT_EQ(other.Count(), 2u);
  const auto c = other.Find(TItemEntry::ByName, 1, [](const TItems::TRow &row) { return row.Data.Name == "c"; });
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Slot, 1u);
}

// A data file cut short, by a full disk or a bad copy, has lost what the index still names.
TEST_F(IndexedFile, DoesNotPackAwayARecordThatTheDataFileLost) {
  {
    const auto lock = Items.Open();
    ASSERT_TRUE(lock);
    for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Items.Append(Item(name, 0)));
  }
  for (const size_t cut : {size_t{1}, sizeof(TItem)}) {
    const std::string before = System.Read("items.dat").substr(0, 3 * sizeof(TItem) - cut);
    System.Write("items.dat", before);
    TItems other("items");
    const auto lock = other.Open();
    ASSERT_TRUE(lock);
    EXPECT_FALSE(other.Pack()) << cut;
    EXPECT_EQ(System.Read("items.dat"), before) << cut;
    EXPECT_EQ(other.Count(), 3u) << cut;
  }
}

// A lost index would make an empty database of a full one; it is rebuilt, and the deleted stay deleted.
TEST_F(IndexedFile, RebuildsALostIndexFromTheRecords) {
  {
    const auto lock = Items.Open();
    ASSERT_TRUE(lock);
    for (const char *name : {"a", "b"}) ASSERT_TRUE(Items.Append(Item(name, 0)));
  }
  System.Write("items.idx", "");
  TItems reopened("items");
  const auto lock = reopened.Open();
  ASSERT_TRUE(lock);
  EXPECT_EQ(reopened.LiveRows(), std::nullopt);
  ASSERT_TRUE(reopened.RestoreLostIndex());
  EXPECT_THAT(Names(reopened.LiveRows()), ElementsAre("a", "b"));

  TItemEntry deleted = reopened.Seek(0, 1)->Index;
  deleted.Deleted = 1;
  ASSERT_TRUE(reopened.WriteEntry(0, deleted));
  ASSERT_TRUE(reopened.Reindex());
  EXPECT_THAT(Names(reopened.LiveRows()), ElementsAre("b"));
}

// Another line was killed while replacing the pair, after renaming the index: the data file that bears the name is
// still the one held open here, and the new one waits staged. The next opening finishes the replacement.
TEST_F(IndexedFile, AnOpenObjectFinishesAReplacementLeftHalfDone) {
  {
    const auto lock = Items.Open();
    ASSERT_TRUE(lock);
    for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Items.Append(Item(name, 0)));
  }
  ASSERT_EQ(link("items.dat", "held.dat"), 0);
  TItems other("items");
  {
    const auto lock = other.Open();
    ASSERT_TRUE(lock);
    auto rows = other.LiveRows().value();
    rows.erase(rows.begin());
    ASSERT_TRUE(other.Replace(rows));
  }
  ASSERT_TRUE(RenameFile("items.dat", ".vesk-staged.items.dat") && RenameFile("held.dat", "items.dat"));

  const auto lock = Items.Open();
  ASSERT_TRUE(lock);
  EXPECT_THAT(Names(Items.LiveRows()), ElementsAre("b", "c"));
  EXPECT_EQ(System.Read("items.dat").size(), 2 * sizeof(TItem));
  EXPECT_FALSE(FileExists(".vesk-staged.items.dat"));
}

}  // namespace
