#include "vesk_api/support/field_merge.h"

#include <gtest/gtest.h>

#include "common/fixed_text.h"

namespace {

struct [[gnu::packed]] TPair {
  uint16_t First = 0;
  uint16_t Second = 0;
};

struct [[gnu::packed]] TAccount {
  uint8_t Flag = 0;
  uint16_t Counts[3] = {};
  TPair Pair;
  TFixedText<8> Name;
  uint32_t Last = 0;
};

// Two lines change one loaded record: what `edit` changed wins, the rest is as `other` stored it. An array is merged
// element by element; a nested record and a text are one field each, so they never mix the bytes of two edits.
TEST(MergeFields, TakesEachEditedFieldAndKeepsTheRestAsStored) {
  TAccount loaded{.Flag = 1, .Counts = {1, 2, 3}, .Pair = {1, 2}, .Name = TFixedText<8>("Anna"), .Last = 9};
  struct TCase {
    const char *What;
    void (*Other)(TAccount &);
    void (*Edit)(TAccount &);
    void (*Expect)(TAccount &);
  };
  const TCase cases[] = {
      {"nothing edited", [](TAccount &a) { a.Last = 5; }, [](TAccount &) {}, [](TAccount &a) { a.Last = 5; }},
      {"neighbouring fields", [](TAccount &a) { a.Flag = 2; }, [](TAccount &a) { a.Last = 7; },
       [](TAccount &a) { a.Flag = 2, a.Last = 7; }},
      {"array elements", [](TAccount &a) { a.Counts[0] = 10, a.Counts[2] = 30; }, [](TAccount &a) { a.Counts[1] = 20; },
       [](TAccount &a) { a.Counts[0] = 10, a.Counts[1] = 20, a.Counts[2] = 30; }},
      {"nested record", [](TAccount &a) { a.Pair.Second = 20; }, [](TAccount &a) { a.Pair.First = 10; },
       [](TAccount &a) {
         a.Pair = {10, 2};
       }},
      {"text", [](TAccount &a) { a.Name = "Annabel"; }, [](TAccount &a) { a.Name = "Ann"; },
       [](TAccount &a) { a.Name = "Ann"; }},
      {"the same field", [](TAccount &a) { a.Last = 1; }, [](TAccount &a) { a.Last = 2; },
       [](TAccount &a) { a.Last = 2; }},
  };
  for (const TCase &test : cases) {
    TAccount stored = loaded, edited = loaded, expected = loaded;
    test.Other(stored);
    test.Edit(edited);
    test.Other(expected);
    test.Expect(expected);
    EXPECT_EQ(BytesOf(MergeFields(stored, loaded, edited)), BytesOf(expected)) << test.What;
  }
}

}  // namespace
