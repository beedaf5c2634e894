/*
 * Checks the generic cursor over a file of fixed-size records, with and without a kept order. The
 * cursor itself holds the fields of the current record: a move loads them, a caller edits them,
 * and Update then finds the stored record again by what was loaded. A second object or EditRecords
 * plays another line that changes the file in between. The last test covers the erasing rule on a
 * plain vector.
 */
#include "vesk_api/support/record_cursor.h"

#include <gmock/gmock.h>

#include "common/fixed_text.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;

struct [[gnu::packed]] TNote {
  uint16_t Size = sizeof(TNote);
  TFixedText<8> Name;
  uint32_t Value = 0;
};

// The base depends on Rules, so its members need this-> to be found.
template <typename Rules>
class TNotesWith : public TRecordCursor<TNote, Rules> {
  using TCursor = TRecordCursor<TNote, Rules>;

 public:
  TNotesWith() : TCursor("notes.dat") {}

  bool Read(std::string_view name) {
    return this->LoadFirst([&](const TNote &note) { return note.Name == name; });
  }
  [[nodiscard]] bool DeleteNamed(std::string_view name) {
    return this->DeleteIf([&](const TNote &note) { return note.Name == name; });
  }
  [[nodiscard]] bool Add(std::string_view name, uint32_t value) {
    // New blanks what the current record left in the fields. The qualified call below is needed
    // because this Add hides the base's.
    this->New();
    this->Name = name;
    this->Value = value;
    return TCursor::Add();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Moves the cursor: afterwards the last record is current, so a test must read again before it
    // edits another.
    for (bool more = this->First(); more; more = this->Next()) {
      names.push_back(Format("%s%u", this->Name, this->Value));
    }
    return names;
  }
};

using TNotes = TNotesWith<TCursorRules<TNote>>;

// Kept in the order of names; Update and Delete find a note by its name.
struct TByName : TCursorRules<TNote> {
  static constexpr bool Sorted = true;
  // The name alone identifies a note, so one whose value another line changed is still updated;
  // the plain rules refuse that.
  static bool Same(const TNote &stored, const TNote &loaded) { return stored.Name == loaded.Name; }
  static std::string OrderOf(const TNote &note) { return note.Name.Str(); }
  static bool Before(const std::string &name, const std::string &other) { return name < other; }
};

class RecordCursor : public testing::Test {
 protected:
  TTestSystem System;
  TNotes Notes;
};

TEST_F(RecordCursor, MovesThroughTheRecordsAndAFailedMoveLeavesTheFields) {
  // Even a failed first move creates the file.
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
  EXPECT_THAT(Notes.Names(), ElementsAre("a1", "b1", "c1"));
}

// Update rewrites the record as it was loaded, wherever it stands now; one that another line changed is refused.
TEST_F(RecordCursor, UpdatesTheLoadedRecordWhereverItMoved) {
  for (const char *name : {"a", "b", "c"}) ASSERT_TRUE(Notes.Add(name, 1));
  ASSERT_TRUE(Notes.Read("c"));
  TNotes other;
  // c slips from place 2 to 1, so an update at the old place would miss it.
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
  // Notes loaded b with 1, but the file now has 3: no stored record equals the loaded one, and 3
  // must survive.
  Notes.Value = 4;
  EXPECT_FALSE(Notes.Update());
  ASSERT_TRUE(Notes.Read("b"));
  EXPECT_EQ(Notes.Value, 3u);
}

TEST_F(RecordCursor, DeletingMakesTheFollowerCurrentElseTheLastElseABlank) {
  // Both b go at once, and c follows the current one. When c then goes from the end, the last one
  // left, a, becomes current.
  for (const char *name : {"a", "b", "c", "b"}) ASSERT_TRUE(Notes.Add(name, 1));
  ASSERT_TRUE(Notes.Read("b"));
  ASSERT_TRUE(Notes.DeleteNamed("b"));
  EXPECT_EQ(Notes.Name, "c");
  EXPECT_THAT(Notes.Names(), ElementsAre("a1", "c1"));

  ASSERT_TRUE(Notes.Read("c") && Notes.DeleteNamed("c"));
  EXPECT_EQ(Notes.Name, "a");
  EXPECT_FALSE(Notes.DeleteNamed("z"));
  ASSERT_TRUE(Notes.DeleteNamed("a"));
  EXPECT_EQ(Notes.Name, "");
  EXPECT_EQ(System.Read("notes.dat"), "");
}

// Another line replaces the file whole; every move, and Update, look at the file that is there now.
TEST_F(RecordCursor, NextBeginsAtTheFirstAndEveryMoveFollowsAReplacement) {
  for (const char *name : {"a", "b"}) ASSERT_TRUE(Notes.Add(name, 1));
  TNotes other;
  ASSERT_TRUE(other.Next());
  EXPECT_EQ(other.Name, "a");
  // The cursor remembers a place, not a record: it stood at 0, so Next takes place 1, which is a
  // again once z is in front.
  ASSERT_TRUE(EditRecords<TNote>("notes.dat", [](std::vector<TNote> &notes) {
    notes.insert(notes.begin(), TNote{.Name = TFixedText<8>("z")});
    return true;
  }));
  ASSERT_TRUE(other.Next());
  EXPECT_EQ(other.Name, "a") << "the second record of the new file";
  other.Value = 2;
  ASSERT_TRUE(other.Update());
  EXPECT_THAT(Notes.Names(), ElementsAre("z0", "a2", "b1"));
}

// A copy opens its own file, and goes on from what its original loaded.
TEST_F(RecordCursor, ACopyUpdatesTheRecordThatItsOriginalLoaded) {
  for (const char *name : {"a", "b"}) ASSERT_TRUE(Notes.Add(name, 1));
  ASSERT_TRUE(Notes.Read("a"));
  TNotes copy = Notes;
  copy.Value = 3;
  // The copy has the original's loaded record and place, so it can update a and step to b without
  // reading first.
  ASSERT_TRUE(copy.Update() && copy.Next());
  EXPECT_EQ(copy.Name, "b");
  EXPECT_THAT(Notes.Names(), ElementsAre("a3", "b1"));
}

// Equal names stay in the order added. A record whose name changes moves; one changed by another line is still found
// by its name.
TEST_F(RecordCursor, AKeptOrderPlacesNewRecordsAndMovesRenamedOnes) {
  TNotesWith<TByName> notes;
  const std::pair<const char *, uint32_t> added[] = {{"c", 1}, {"a", 2}, {"b", 3}, {"a", 4}};
  for (const auto &[name, value] : added) ASSERT_TRUE(notes.Add(name, value));
  // The second a goes behind the first, to place 1 of a2 a4 b3 c1, so Next finds b.
  EXPECT_EQ(notes.Name, "a");
  ASSERT_TRUE(notes.Next());
  EXPECT_EQ(notes.Name, "b") << "the added record is current where it was put";
  EXPECT_THAT(notes.Names(), ElementsAre("a2", "a4", "b3", "c1"));

  ASSERT_TRUE(notes.Read("b"));
  TNotesWith<TByName> other;
  ASSERT_TRUE(other.Read("b"));
  other.Value = 6;
  ASSERT_TRUE(other.Update());
  notes.Value = 7;
  ASSERT_TRUE(notes.Update());
  notes.Name = "d";
  // The record is found by its loaded name b, then moves behind c, so nothing follows it.
  ASSERT_TRUE(notes.Update());
  EXPECT_FALSE(notes.Next());
  EXPECT_EQ(notes.Value, 7u);
  ASSERT_TRUE(notes.Previous());
  EXPECT_EQ(notes.Name, "c");
  EXPECT_THAT(notes.Names(), ElementsAre("a2", "a4", "c1", "d7"));
  ASSERT_TRUE(notes.Read("a") && notes.DeleteNamed("a"));
  EXPECT_EQ(notes.Name, "c");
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
        // The second function gets the records as changed, here two.
        seen = notes;
        return true;
      }));
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(System.Read("notes.dat"), before + before);
  // A missing file is edited as an empty one.
  EXPECT_TRUE(EditRecords<TNote>("missing.dat", [](std::vector<TNote> &notes) { return notes.empty(); }));
}

TEST(EraseRecords, GivesWhereTheFollowerOfTheCurrentRecordNowStands) {
  // The place is the number of kept records before the current one: of 1 2 0 0 3 only 1 and 3
  // stay, so 2 and 4 both give 1, where 3 now is, and 5 or 9 gives 2, past the end.
  const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 2}, {9, 2}};  // current, place
  for (const auto &[current, place] : cases) {
    std::vector<int> records{1, 2, 0, 0, 3};
    EXPECT_EQ(EraseRecords(records, current, [](int record) { return record == 0 || record == 2; }), place) << current;
    EXPECT_THAT(records, ElementsAre(1, 3));
  }
}

}  // namespace
