#include "vesk_api/support/record_cursor.h"

#include <gmock/gmock.h>

#include "common/fixed_text.h"
#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;

struct [[gnu::packed]] TNote {
  uint16_t Size = sizeof(TNote);
  TFixedText<8> Name;
  uint32_t Value = 0;
};

class TNotes : public TRecordCursor<TNote> {
 public:
  TNotes() : TRecordCursor("notes.dat") {}

  bool Read(std::string_view name) {
    return LoadFirst([&](const TNote &note) { return note.Name == name; });
  }
  [[nodiscard]] bool DeleteNamed(std::string_view name) {
    return DeleteIf([&](const TNote &note) { return note.Name == name; });
  }
  [[nodiscard]] bool Add(std::string_view name, uint32_t value) {
    New();
    Name = name;
    Value = value;
    return TRecordCursor::Add();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (bool more = First(); more; more = Next()) names.push_back(Name.Str());
    return names;
  }
};

class RecordCursor : public testing::Test {
 protected:
  TTestSystem System;
  TNotes Notes;
};

TEST_F(RecordCursor, MovesThroughTheRecordsAndAFailedMoveLeavesTheFields) {
  EXPECT_FALSE(Notes.First());
  EXPECT_TRUE(System.Exists("notes.dat"));
  for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Notes.Add(name, 1));
  EXPECT_EQ(Notes.Name, "c") << "the added record is current";
  EXPECT_FALSE(Notes.Next());
  EXPECT_EQ(Notes.Name, "c");
  ASSERT_TRUE(Notes.Previous());
  EXPECT_EQ(Notes.Name, "b");
  EXPECT_FALSE(Notes.Read("z"));
  EXPECT_EQ(Notes.Name, "b");
  EXPECT_THAT(Notes.Names(), ElementsAre("a", "b", "c"));
}

// Update rewrites the record as it was loaded, wherever it stands now; one that another line changed is refused.
TEST_F(RecordCursor, UpdatesTheLoadedRecordWhereverItMoved) {
  for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Notes.Add(name, 1));
  ASSERT_TRUE(Notes.Read("c"));
  TNotes other;
  ASSERT_TRUE(other.Read("a") && other.DeleteNamed("a"));
  Notes.Value = 2;
  ASSERT_TRUE(Notes.Update());
  ASSERT_TRUE(other.Read("c"));
  EXPECT_EQ(other.Value, 2u);

  ASSERT_TRUE(Notes.Read("b"));
  other.Value = 3;
  ASSERT_TRUE(other.Read("b"));
  other.Value = 3;
  ASSERT_TRUE(other.Update());
  Notes.Value = 4;
  EXPECT_FALSE(Notes.Update());
  ASSERT_TRUE(Notes.Read("b"));
  EXPECT_EQ(Notes.Value, 3u);
}

TEST_F(RecordCursor, DeletingMakesTheFollowerCurrentElseTheLastElseABlank) {
  for (const char *name : {"a", "b", "c", "b"}) ASSERT_TRUE(Notes.Add(name, 1));
  ASSERT_TRUE(Notes.Read("b"));
  ASSERT_TRUE(Notes.DeleteNamed("b"));
  EXPECT_EQ(Notes.Name, "c");
  EXPECT_THAT(Notes.Names(), ElementsAre("a", "c"));

  ASSERT_TRUE(Notes.Read("c") && Notes.DeleteNamed("c"));
  EXPECT_EQ(Notes.Name, "a");
  EXPECT_FALSE(Notes.DeleteNamed("z"));
  ASSERT_TRUE(Notes.DeleteNamed("a"));
  EXPECT_EQ(Notes.Name, "");
  EXPECT_EQ(System.Read("notes.dat"), "");
}

// The whole file changes under its lock, or not at all.
TEST_F(RecordCursor, EditRecordsReplacesTheFileOnlyWhenTheChangeSaysSo) {
  ASSERT_TRUE(Notes.Add("a", 1));
  const std::string before = System.Read("notes.dat");
  EXPECT_FALSE(EditRecords<TNote>("notes.dat", [](std::vector<TNote> &notes) {
    notes.clear();
    return false;
  }));
  EXPECT_EQ(System.Read("notes.dat"), before);

  std::vector<TNote> seen;
  ASSERT_TRUE(EditRecords<TNote>(
      "notes.dat",
      [](std::vector<TNote> &notes) {
        notes.push_back(notes.front());
        return true;
      },
      [&](const std::vector<TNote> &notes) {
        seen = notes;
        return true;
      }));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(System.Read("notes.dat"), before + before);
  EXPECT_TRUE(EditRecords<TNote>("missing.dat", [](std::vector<TNote> &notes) { return notes.empty(); }));
}

TEST(EraseRecords, GivesWhereTheFollowerOfTheCurrentRecordNowStands) {
  const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 2}, {9, 2}};  // current, place
  for (const auto &[current, place] : cases) {
    std::vector<int> records{1, 2, 0, 0, 3};
    EXPECT_EQ(EraseRecords(records, current, [](int record) { return record == 0 || record == 2; }), place) << current;
    EXPECT_THAT(records, ElementsAre(1, 3));
  }
}

}  // namespace
