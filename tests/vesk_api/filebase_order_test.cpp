#include "vesk_api/filebase_order.h"

#include <gmock/gmock.h>

#include <map>

#include "tests/support/test_system.h"
#include "vesk_api/filebase.h"
#include "vesk_api/support/crc.h"

namespace {

using testing::ElementsAreArray;

constexpr std::string_view OrderFile = ".vesk-filebase.order";

// In the order of the index: slots 0 to 6.
const std::pair<const char *, const char *> Catalogue[] = {
    {"UTIL", "delta.zip"}, {"UTIL", "ALPHA.ZIP"}, {"UTIL", "Charlie.arj"}, {"GAMES", "ALPHA.ZIP"},
    {"UTIL", "bravo.zip"}, {"UTIL", "alpha.zip"}, {"GAMES", "ECHO.ZIP"},
};
const std::vector<std::string> Util = {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip"};

void Add(TFileBase &base, std::string_view area, std::string_view name, std::string_view keyword = {}) {
  base.Clear();
  base.Area = area;
  base.Name = name;
  base.Keyword = keyword;
  ASSERT_TRUE(base.Add());
}

// The catalogue, each entry with its slot as its keyword.
void AddCatalogue(TFileBase &base) {
  for (size_t slot = 0; const auto &[area, name] : Catalogue) Add(base, area, name, std::to_string(slot++));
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

using TChange = std::function<void(const TTestSystem &, TFileBase &)>;

// Rewrites the order file, told where UTIL's run lies in it, where its slots begin and how many it has.
TChange RewriteUtilRun(const std::function<void(std::string &order, size_t run, size_t slots, size_t count)> &change) {
  return [=](const TTestSystem &system, TFileBase &) {
    std::string order = system.Read(OrderFile);
    const size_t slotsStart = 36 + Le32At(order, 32) * 12;
    for (size_t run = 36; run < slotsStart; run += 12) {
      if (Le32At(order, run) == StringCrc32("UTIL"))
        change(order, run, slotsStart + Le32At(order, run + 4) * 4, Le32At(order, run + 8));
    }
    system.Write(OrderFile, order);
  };
}

TChange Edit(std::string_view name, const std::function<void(TFileBase &)> &change, std::string_view library = {}) {
  return [=](const TTestSystem &system, TFileBase &) {
    TFileBase base(system.Path(), library);
    ASSERT_TRUE(base.Read(name));
    change(base);
  };
}

// What may become of the order file behind the base's back; none of it changes what the base holds.
const std::pair<const char *, TChange> OrderFileDamage[] = {
    {"cut short", [](const TTestSystem &system, TFileBase &) { system.Write(OrderFile, "VFNO"); }},
    {"a slot cut off",
     [](const TTestSystem &system, TFileBase &) {
       const std::string order = system.Read(OrderFile);
       system.Write(OrderFile, order.substr(0, order.size() - 2));
     }},
    {"its first and last slots swapped", RewriteUtilRun([](std::string &order, size_t, size_t slots, size_t count) {
       std::swap_ranges(order.begin() + slots, order.begin() + slots + 4, order.begin() + slots + (count - 1) * 4);
     })},
    {"a slot past the index", RewriteUtilRun([](std::string &order, size_t, size_t slots, size_t) {
       order.replace(slots + 4, 4, Le32(1 << 30));
     })},
    {"its run past the slots",
     RewriteUtilRun([](std::string &order, size_t run, size_t, size_t) { order.replace(run + 8, 4, Le32(1 << 20)); })},
    {"another base written over this one",
     [](const TTestSystem &system, TFileBase &) {
       const TTestSystem other;
       TFileBase base(other.Path());
       for (size_t slot = 0; const auto &[area, name] : Catalogue)
         Add(base, area, name == std::string_view("delta.zip") ? "apex" : name, std::to_string(slot++));
       Add(base, "UTIL", "delta.zip", "0");
       Overwrite(system.Path("filebase.idx"), other.Read("filebase.idx").substr(46));
       Overwrite(system.Path("filebase.dat"), other.Read("filebase.dat"));
     }},
};

// Whatever the order file holds, or whether it is there at all, a list by name is the sorted list; the file is only
// ever a short cut, and listing never changes the file base's own files.
TEST(NameOrder, GivesTheSortedListWhateverTheOrderFileHolds) {
  std::vector<std::tuple<const char *, TChange, std::vector<std::string>>> cases = {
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
       Edit("bravo.zip",
            [](TFileBase &base) {
              base.Area = "GAMES";
              ASSERT_TRUE(base.ReplaceHeader());
            }),
       {"ALPHA.ZIP", "alpha.zip", "Charlie.arj", "delta.zip"}},
      {"an entry replaced into this library",
       Edit("ECHO.ZIP",
            [](TFileBase &base) {
              base.Area = "UTIL";
              ASSERT_TRUE(base.Replace());
            }),
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip", "Charlie.arj", "delta.zip", "ECHO.ZIP"}},
      {"entries deleted and hidden",
       [&](const TTestSystem &system, TFileBase &base) {
         Edit("Charlie.arj", [](TFileBase &entry) { ASSERT_TRUE(entry.Delete()); })(system, base);
         Edit("delta.zip", [](TFileBase &entry) {
           entry.Unlisted = true;
           ASSERT_TRUE(entry.ReplaceHeader());
         })(system, base);
       },
       {"ALPHA.ZIP", "alpha.zip", "bravo.zip"}},
  };
  for (const auto &[what, damage] : OrderFileDamage) cases.emplace_back(what, damage, Util);
  for (const auto &[what, change, expected] : cases) {
    const TTestSystem system;
    TFileBase base(system.Path());
    AddCatalogue(base);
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

// Which entry each look-up by name finds, as the slot of the catalogue that it keeps as its keyword; -1 for none. They
// are made by a new object each, or by one object for each library.
std::vector<int> LookUp(const TTestSystem &system, bool fresh) {
  constexpr std::string_view Chosen = "GAMES and OTHER";
  const std::pair<std::string_view, std::string_view> lookUps[] = {
      {"", "alpha.zip"},   {"GAMES", "Alpha.Zip"}, {"UTIL", "ALPHA.ZIP"}, {Chosen, "alpha.zip"}, {"", "echo.zip"},
      {"", "CHARLIE.ARJ"}, {"", "alpha"},          {"", "absent.zip"},    {"", "foxtrot.zip"},   {"UTIL", "DELTA.ZIP"},
  };
  std::vector<int> found;
  std::map<std::string_view, TFileBase> kept;
  // Twice, for an object that keeps a table of names after as many look-ups.
  for (int round = 0; round < (fresh ? 1 : 2); round++) {
    found.clear();
    for (const auto &[library, name] : lookUps) {
      if (fresh) kept.erase(library);
      auto [place, made] = kept.try_emplace(library, system.Path(), library == Chosen ? "" : library);
      if (made && library == Chosen) place->second.RestrictTo({"GAMES", "OTHER"});
      found.push_back(place->second.Read(name) ? std::stoi(place->second.Keyword.Str()) : -1);
    }
  }
  return found;
}

// The catalogue, and after it enough files in a library of their own that a search of the order file pays even in all
// libraries.
void WriteCatalogueAmongOthers(TFileBase &base) {
  constexpr size_t Others = 2000;
  std::vector<TFileEntry> entries;
  for (size_t slot = 0; const auto &[area, name] : Catalogue) {
    TFileEntry &entry = entries.emplace_back();
    entry.Area = area;
    entry.Name = name;
    entry.Keyword = std::to_string(slot++);
  }
  for (size_t other = 0; other < Others; other++) {
    TFileEntry &entry = entries.emplace_back();
    entry.Area = "OTHERS";
    entry.Name = "OTHER" + std::to_string(other);
  }
  ASSERT_TRUE(base.ReplaceAll(entries));
}

// A look-up finds the first entry of the index that has the name in any letter case, is in the object's libraries,
// and is neither deleted nor damaged; a hidden one counts. The order file only ever makes that quicker, and looking
// up never changes the file base's own files.
TEST(NameOrder, LookUpsFindTheFirstOfTheNameInTheIndexWhateverTheOrderFileHolds) {
  const std::vector<int> asWritten = {1, 3, 1, 3, 6, 2, -1, -1, -1, 0};
  const std::vector<int> firstGone = {3, 3, 5, 3, 6, 2, -1, -1, -1, 0};
  const auto addSince = [](const TTestSystem &, TFileBase &base) {
    Add(base, "UTIL", "Alpha.Zip", "7");
    Add(base, "GAMES", "echo.zip", "8");
    Add(base, "UTIL", "FOXTROT.ZIP", "9");
  };
  const auto erase = [](TFileBase &base) { ASSERT_TRUE(base.Delete()); };
  const auto moveTo = [](std::string_view area) {
    return [=](TFileBase &base) {
      base.Area = area;
      ASSERT_TRUE(base.ReplaceHeader());
    };
  };
  std::vector<std::tuple<const char *, TChange, std::vector<int>>> cases = {
      {"as written", [](const TTestSystem &, TFileBase &) {}, asWritten},
      {"missing", [](const TTestSystem &, TFileBase &) { RemoveFile(OrderFile); }, asWritten},
      {"the first deleted", Edit("ALPHA.ZIP", erase), firstGone},
      {"the first hidden",
       Edit("ALPHA.ZIP",
            [](TFileBase &base) {
              base.Unlisted = true;
              ASSERT_TRUE(base.ReplaceHeader());
            }),
       asWritten},
      {"the first's header damaged",
       [](const TTestSystem &system, TFileBase &) {
         system.Write("filebase.dat", system.Read("filebase.dat").replace(sizeof(FILEHDR), 1, "?"));
       },
       firstGone},
      {"entries added since", addSince, {1, 3, 1, 3, 6, 2, -1, -1, 9, 0}},
      {"entries added since, and the older ones of the name deleted",
       [&](const TTestSystem &system, TFileBase &base) {
         addSince(system, base);
         for (const char *library : {"UTIL", "UTIL", "GAMES"}) Edit("alpha.zip", erase, library)(system, base);
       },
       {7, -1, 7, -1, 6, 2, -1, -1, 9, 0}},
      {"the first renamed in letter case",
       Edit("ALPHA.ZIP",
            [](TFileBase &base) {
              base.Name = "Alpha.ZIP";
              ASSERT_TRUE(base.ReplaceHeader());
            }),
       asWritten},
      {"the first moved to another library", Edit("ALPHA.ZIP", moveTo("GAMES")), {1, 1, 5, 1, 6, 2, -1, -1, -1, 0}},
      {"a library moved in",
       [](const TTestSystem &, TFileBase &base) { EXPECT_EQ(base.ChangeLibrary("GAMES", "UTIL"), 2U); },
       {1, -1, 1, -1, 6, 2, -1, -1, -1, 0}},
  };
  for (const auto &[what, damage] : OrderFileDamage) cases.emplace_back(what, damage, asWritten);
  for (const auto &[what, change, expected] : cases) {
    const TTestSystem system;
    TFileBase base(system.Path());
    WriteCatalogueAmongOthers(base);
    EXPECT_THAT(ListByName(system), ElementsAreArray(Util)) << what;
    ASSERT_TRUE(system.Exists(OrderFile));

    change(system, base);
    const std::string index = system.Read("filebase.idx");
    const std::string data = system.Read("filebase.dat");
    EXPECT_THAT(LookUp(system, true), ElementsAreArray(expected)) << what;
    EXPECT_THAT(LookUp(system, false), ElementsAreArray(expected)) << what << ", by one object";
    EXPECT_THAT(LookUp(system, true), ElementsAreArray(expected)) << what << ", looked up again";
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
