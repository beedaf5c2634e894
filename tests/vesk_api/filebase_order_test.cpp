#include "vesk_api/filebase_order.h"

#include <gmock/gmock.h>

#include "tests/support/test_system.h"
#include "vesk_api/filebase.h"

namespace {

using testing::ElementsAreArray;

constexpr std::string_view OrderFile = ".vesk-filebase.order";

// In the order of the index: slots 0 to 6.
const std::pair<const char *, const char *> Catalogue[] = {
    {"UTIL", "delta.zip"}, {"UTIL", "ALPHA.ZIP"}, {"UTIL", "Charlie.arj"}, {"GAMES", "ALPHA.ZIP"},
    {"UTIL", "bravo.zip"}, {"UTIL", "alpha.zip"}, {"GAMES", "ECHO.ZIP"},
};
const std::vector<std::string> Util = {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip"};

void Add(TFileBase &base, std::string_view area, std::string_view name) {
  base.Clear();
  base.Area = area;
  base.Name = name;
  ASSERT_TRUE(base.Add());
}

// As a copy over the file does it: the file keeps its inode.
void Overwrite(std::string_view path, std::string_view bytes) {
  TFile file;
  ASSERT_TRUE(file.Open(path, FileMode::Update) && file.Truncate(0) && file.WriteAt(0, bytes));
}

std::vector<std::string> ListByName(const TTestSystem &system, std::string_view library = "UTIL") {
  TFileBase base(system.Path(), library);
  base.OrderByName();
  std::vector<std::string> names;
  for (bool more = base.First(); more; more = base.Next()) names.push_back(base.Name.Str());
  return names;
}

std::vector<std::string> SortByName(const TTestSystem &system) {
  TFileBase base(system.Path(), "UTIL");
  base.SortByName();
  std::vector<std::string> names;
  for (bool more = base.First(); more; more = base.Next()) names.push_back(base.Name.Str());
  return names;
}

// Whatever the order file holds, or whether it is there at all, a list by name is the sorted list; the file is only
// ever a short cut, and listing never changes the file base's own files.
TEST(NameOrder, GivesTheSortedListWhateverTheOrderFileHolds) {
  using TChange = std::function<void(const TTestSystem &, TFileBase &)>;
  const auto rewriteOrder = [](size_t offset, const std::string &bytes) {
    return [=](const TTestSystem &system, TFileBase &) {
      system.Write(OrderFile, system.Read(OrderFile).replace(offset, bytes.size(), bytes));
    };
  };
  const auto edit = [](std::string_view name, const std::function<void(TFileBase &)> &change) {
    return [=](const TTestSystem &, TFileBase &base) {
      ASSERT_TRUE(base.Read(name));
      change(base);
    };
  };
  const std::tuple<const char *, TChange, std::vector<std::string>> cases[] = {
      {"missing", [](const TTestSystem &, TFileBase &) { RemoveFile(OrderFile); }, Util},
      {"entries added since",
       [](const TTestSystem &, TFileBase &base) {
         Add(base, "UTIL", "zulu.zip");
         Add(base, "GAMES", "BETA.ZIP");
         Add(base, "UTIL", "Bravo.Zip");
       },
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Bravo.Zip", "Charlie.arj", "delta.zip", "zulu.zip"}},
      {"a library moved in",
       [](const TTestSystem &, TFileBase &base) { EXPECT_EQ(base.ChangeLibrary("GAMES", "UTIL"), 2U); },
       {"ALPHA.ZIP", "ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip", "ECHO.ZIP"}},
      {"an entry rewritten into another library",
       edit("bravo.zip",
            [](TFileBase &base) {
              base.Area = "GAMES";
              ASSERT_TRUE(base.ReplaceHeader());
            }),
       {"ALPHA.ZIP", "alpha.zip", "Charlie.arj", "delta.zip"}},
      {"an entry replaced into this library",
       edit("ECHO.ZIP",
            [](TFileBase &base) {
              base.Area = "UTIL";
              ASSERT_TRUE(base.Replace());
            }),
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip", "ECHO.ZIP"}},
      {"entries deleted and hidden",
       [&](const TTestSystem &system, TFileBase &base) {
         edit("Charlie.arj", [](TFileBase &entry) { ASSERT_TRUE(entry.Delete()); })(system, base);
         edit("delta.zip", [](TFileBase &entry) {
           entry.Unlisted = true;
           ASSERT_TRUE(entry.ReplaceHeader());
         })(system, base);
       },
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip"}},
      {"cut short", [](const TTestSystem &system, TFileBase &) { system.Write(OrderFile, "VFNO"); }, Util},
      {"a slot cut off",
       [](const TTestSystem &system, TFileBase &) {
         const std::string order = system.Read(OrderFile);
         system.Write(OrderFile, order.substr(0, order.size() - 2));
       },
       Util},
      {"two slots swapped", rewriteOrder(36 + 2 * 12, std::string("\x04\0\0\0\x01\0\0\0", 8)), Util},
      {"a slot past the index", rewriteOrder(36 + 2 * 12 + 4, std::string("\x40\0\0\0", 4)), Util},
      {"a run past the slots", rewriteOrder(36 + 12 + 8, std::string("\x40\0\0\0", 4)), Util},
      {"another base written over this one",
       [](const TTestSystem &system, TFileBase &) {
         const TTestSystem other;
         TFileBase base(other.Path());
         for (const auto &[area, name] : Catalogue)
           Add(base, area, name == std::string_view("delta.zip") ? "apex" : name);
         Add(base, "UTIL", "delta.zip");
         Overwrite(system.Path("filebase.idx"), other.Read("filebase.idx").substr(46));
         Overwrite(system.Path("filebase.dat"), other.Read("filebase.dat"));
       },
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip"}},
  };
  for (const auto &[what, change, expected] : cases) {
    const TTestSystem system;
    TFileBase base(system.Path());
    for (const auto &[area, name] : Catalogue) Add(base, area, name);
    EXPECT_THAT(ListByName(system), ElementsAreArray(Util)) << what;
    ASSERT_TRUE(system.Exists(OrderFile));

    change(system, base);
    const std::string index = system.Read("filebase.idx");
    const std::string data = system.Read("filebase.dat");
    EXPECT_THAT(ListByName(system), ElementsAreArray(expected)) << what;
    EXPECT_THAT(SortByName(system), ElementsAreArray(expected)) << what;
    EXPECT_THAT(ListByName(system), ElementsAreArray(expected)) << what << ", listed again";
    EXPECT_TRUE(system.Read("filebase.idx") == index && system.Read("filebase.dat") == data) << what;
  }
}

// A list of several libraries merges theirs; Pack and ReplaceAll leave an order that matches their new files.
TEST(NameOrder, MergesLibrariesAndFollowsNewFiles) {
  const TTestSystem system;
  TFileBase base(system.Path());
  for (const auto &[area, name] : Catalogue) Add(base, area, name);
  EXPECT_THAT(ListByName(system, ""), ElementsAreArray({"ALPHA.ZIP", "ALPHA.ZIP", "alpha.zip", "bravo.zip",
                                                        "Charlie.arj", "delta.zip", "ECHO.ZIP"}));
  TFileBase chosen(system.Path());
  chosen.RestrictTo({"GAMES", "OTHER"});
  chosen.OrderByName();
  EXPECT_EQ(chosen.ResultCount(5), 2U);
  ASSERT_TRUE(chosen.ReadResult(1));
  EXPECT_EQ(chosen.Name, "ECHO.ZIP");

  ASSERT_TRUE(base.Read("ALPHA.ZIP") && base.Delete() && base.Pack());
  EXPECT_THAT(ListByName(system), ElementsAreArray({"alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip"}));
  TFileEntry only;
  only.Area = "UTIL";
  only.Name = "ONLY.ZIP";
  ASSERT_TRUE(base.ReplaceAll({only}));
  EXPECT_THAT(ListByName(system), ElementsAreArray({"ONLY.ZIP"}));
}

}  // namespace
