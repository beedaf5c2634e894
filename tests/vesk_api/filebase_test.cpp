/*
 * Checks the file catalogue, which keeps a short index record and a longer header with texts for
 * each entry. The fixture adds entries through one TFileBase, and the tests often read them back
 * through another, since several objects may work on the same files at once. First, Next and
 * Previous walk the whole index until a search or sort puts a result list in its place. Changes to
 * an entry are merged with what the files hold by then, and Pack writes both files anew without
 * the dead entries.
 */
#include "vesk_api/filebase.h"

#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class FileCatalogue : public testing::Test {
 protected:
  static bool Add(
      TFileBase &base, std::string_view name, const std::function<void()> &fill = [] {}) {
    // The defaults are set before fill runs, so fill can override them, the library included.
    base.Clear();
    base.Area = "UTIL";
    base.Name = name;
    base.Description.Add(Format("About %s", name));
    fill();
    return base.Add();
  }
  void Add(
      std::string_view name, const std::function<void()> &fill = [] {}) {
    EXPECT_TRUE(Add(Base, name, fill));
  }

  // The parameter has a name and is therefore an lvalue here, so this calls the overload below and
  // not itself.
  static std::vector<std::string> Names(TFileBase &&base) { return Names(base); }
  static std::vector<std::string> Names(TFileBase &base, std::string_view pattern = {}) {
    std::vector<std::string> names;
    for (bool more = base.First(pattern); more; more = base.Next(pattern)) names.push_back(base.Name.Str());
    return names;
  }

  TTestSystem System;
  TFileBase Base{System.Path()};
};

TEST_F(FileCatalogue, AnEntryLiesAtItsOffsetsAndLoadsBack) {
  // Too short for an index record, so the first entry must take its place at offset 0.
  System.Write("filebase.idx", "torn");
  // A whole minute: 1'000'000'020 is 60 times 16'666'667. The 59 seconds added below must be
  // dropped when the date is stored.
  const time_t uploaded = 1'000'000'020;
  Add("TOOL.ZIP", [&] {
    Base.Description = {"First", "Second"};
    Base.Uploader = "Sysop";
    Base.Complete = "/files/tool.zip";
    Base.Keyword = "key";
    Base.Size = 1234;
    Base.DlTimes = 5;
    Base.UploadDate = TFileDate::From(uploaded + 59);
    Base.Unlisted = Base.CdRom = true;
    Base.Area = "123456789";
  });
  // An index record is 46 bytes: 4+32+4+4+2. It holds the library as an inverted CRC, and the zero
  // after the date is where the header starts in the data file.
  EXPECT_EQ(System.Read("filebase.idx"),
            Le32(~0xCBF43926) + Padded("TOOL.ZIP", 32) + Le32(uploaded) + Le32(0) + Le16(0x2000));
  // The header is 268 bytes and the texts follow it. Their lengths are 15 for "First" and "Second"
  // with their line ends, and 6 for "Sysop" with its closing zero, together 21.
  EXPECT_EQ(System.Read("filebase.dat"), Le32(0x602C789F) + Padded("123456789", 32) + Padded("TOOL.ZIP", 32) +
                                             Padded("/files/tool.zip", 128) + Le16(15) + Le16(6) + Padded("key", 32) +
                                             Le32(1234) + Le32(5) + Le32(0) + Le32(uploaded) + Padded("", 18) +
                                             Le16(0x3000) + Padded("First\r\nSecond\r\nSysop", 21));

  TFileBase other(System.Path(), "123456789");
  ASSERT_TRUE(other.Read("tool.zip"));
  EXPECT_THAT(other.Description, ElementsAre("First", "Second"));
  EXPECT_EQ(other.Uploader, "Sysop");
  EXPECT_TRUE(other.Unlisted && other.CdRom && other.UploadDate.Year == 2001 && other.UploadDate.Month == 9);
  EXPECT_FALSE(TFileBase(System.Path(), "UTIL").Read("tool.zip"));
}

TEST_F(FileCatalogue, OversizedTextsNeverSpoilTheEntry) {
  Add("BIG", [&] {
    Base.Description.Clear();
    // With its line end a line takes 100 bytes, and the length field has 16 bits: 655 lines make
    // 65500, while one more would pass 65535. Lines read back are cut to 79 characters.
    for (int i = 0; i < 1000; i++) Base.Description.Add(std::string(98, 'x'));
    Base.Uploader = "Tom";
    // Fills the field of 128 bytes and leaves no room for the closing zero. The path is then
    // stored empty, as a shortened one would name another file.
    Base.Complete = std::string(128, 'p');
  });
  ASSERT_TRUE(Base.Read("BIG"));
  EXPECT_EQ(Base.Description.Elements(), 655U);
  EXPECT_EQ(*Base.Description.Last(), std::string(79, 'x'));
  EXPECT_EQ(Base.Uploader, "Tom");
  EXPECT_EQ(Base.Complete, "");
}

TEST(FileNamePattern, BacktracksAndEndsWithTheShorterText) {
  // In tool-1.2.zip the star must try again after the first dot fails. Matching ends with
  // whichever text ends first, so FILE and FILE.ZIP match both ways round, but it starts at the
  // first letter, so ILE does not match.
  const std::tuple<const char *, const char *, bool> cases[] = {
      {"b.zip", "*.ZIP", true},   {"tool-1.2.zip", "*.ZIP", true}, {"C.ARJ", "*.ZIP", false},
      {"README", "*.ZIP", false}, {"FILE.ZIP", "FILE", true},      {"FILE", "FILE.ZIP", true},
      {"FILE.ZIP", "F?L*", true}, {"FILE.ZIP", "ILE", false},      {"AXBXC", "A**?C", true}};
  for (const auto &[name, pattern, matches] : cases) {
    EXPECT_EQ(TFileBase::MatchName(name, pattern), matches) << name << " " << pattern;
  }
}

TEST_F(FileCatalogue, SearchesAndSortsLeaveOutUnlistedEntriesAndKeepIndexOrderAmongEquals) {
  const TFileDate early = TFileDate::From(1'000'000'000);
  Add("B.ZIP", [&] { Base.UploadDate = early; });
  // The top bit is set, so a signed comparison would put this count last instead of first.
  Add("a.zip", [&] { Base.DlTimes = 0x80000000, Base.Keyword = "Games"; });
  Add("A.ARJ", [&] { Base.UploadDate = TFileDate::From(1'100'000'000), Base.Description.Add("Fine GAMES"); });
  Add("C.ZIP", [&] { Base.UploadDate = early, Base.Unlisted = true; });
  // A plain walk does include the unlisted C.ZIP. It leaves the cursor there, and Previous without
  // a pattern then steps to A.ARJ.
  EXPECT_THAT(Names(Base, "*.zip"), ElementsAre("B.ZIP", "a.zip", "C.ZIP"));
  EXPECT_TRUE(Base.Previous() && Base.Name == "A.ARJ");

  Base.SearchFile("*.Zip");
  EXPECT_THAT(Names(Base), ElementsAre("a.zip", "B.ZIP"));
  Base.SearchKeyword("GAME");
  EXPECT_THAT(Names(Base), ElementsAre("a.zip"));
  // Finds A.ARJ by its description and a.zip by its keyword.
  Base.SearchText("game");
  EXPECT_THAT(Names(Base), ElementsAre("A.ARJ", "a.zip"));
  // Newest first; a.zip was given no date and is left out.
  Base.SortByDate(0);
  EXPECT_THAT(Names(Base), ElementsAre("A.ARJ", "B.ZIP"));
  Base.SortByDownload();
  EXPECT_THAT(Names(Base), ElementsAre("a.zip", "B.ZIP", "A.ARJ"));
  Base.SortByName();
  EXPECT_THAT(Names(Base), ElementsAre("A.ARJ", "a.zip", "B.ZIP"));

  // The walk ended on B.ZIP, so two steps back reach A.ARJ. A failed Previous stays there, and
  // Next then makes a.zip the entry to delete.
  ASSERT_TRUE(Base.Previous() && Base.Previous());
  EXPECT_FALSE(Base.Previous());
  ASSERT_TRUE(Base.Next() && Base.Delete());
  // Delete drops the sorted result, so the walk is back in index order and shows C.ZIP again.
  EXPECT_THAT(Names(Base), ElementsAre("B.ZIP", "A.ARJ", "C.ZIP"));
}

// An object's look-ups by name go through the name order, or through the index and then the table it keeps; each way
// they follow what other objects add and delete.
TEST_F(FileCatalogue, NameLookUpsTakeAnyCaseAndFollowAddsAndDeletes) {
  Add("ONE.ZIP");
  Add("TWO.ZIP");
  TFileBase other(System.Path());
  EXPECT_TRUE(other.Read("one.zip"));
  EXPECT_EQ(other.Name, "ONE.ZIP");
  EXPECT_TRUE(other.Read("Two.Zip"));
  Add("THREE.ZIP");
  EXPECT_TRUE(other.Read("three.zip"));
  ASSERT_TRUE(Base.Read("ONE.ZIP") && Base.Delete());
  EXPECT_FALSE(other.Read("ONE.ZIP"));
  EXPECT_FALSE(other.Read("FOUR.ZIP"));
  EXPECT_FALSE(TFileBase(System.Path(), "OTHER").Read("TWO.ZIP"));
}

TEST_F(FileCatalogue, LinesAddAndCountDownloadsSideBySide) {
  Add("TOOLS.ZIP");
  Add("TOOLS.ZIP", [&] { Base.Area = "OTHER"; });
  ASSERT_TRUE(RunSideBySide(3, [&](int line) {
    TFileBase base(System.Path());
    bool good = true;
    for (int i = 0; i < 100; i++) {
      good = good && Add(base, Format("%d.%d", line, i)) && (line != 0 || i % 20 != 0 || base.Pack());
      for (bool more = base.First("TOOLS.ZIP"); more; more = base.Next("TOOLS.ZIP")) {
        // Both entries named TOOLS.ZIP are counted here, as base is not limited to a library. The
        // count may be stale by now, so ReplaceHeader has to add the difference to the stored
        // count.
        base.DlTimes++;
        good = good && base.ReplaceHeader();
      }
    }
    return good;
  }));
  // Three lines add 100 entries each, and the two TOOLS.ZIP make 302.
  EXPECT_EQ(Names(Base).size(), 302U);
  for (const char *library : {"UTIL", "OTHER"}) {
    TFileBase base(System.Path(), library);
    EXPECT_TRUE(base.Read("TOOLS.ZIP"));
    EXPECT_EQ(base.DlTimes, 300U);
  }
}

TEST_F(FileCatalogue, ACountedDownloadKeepsWhatTheSysopChangedMeanwhile) {
  Add("TOOL.ZIP", [&] { Base.Keyword = "old"; });
  TFileBase caller(System.Path());
  ASSERT_TRUE(caller.Read("TOOL.ZIP") && Base.Read("TOOL.ZIP"));
  Base.Keyword = "new";
  Base.Unlisted = true;
  ASSERT_TRUE(Base.ReplaceHeader());
  // The caller still holds the old keyword and the entry as listed. Only the two fields it changes
  // may reach the file.
  caller.DlTimes++;
  caller.Size = 10;
  ASSERT_TRUE(caller.ReplaceHeader());

  TFileBase base(System.Path());
  ASSERT_TRUE(base.Read("TOOL.ZIP"));
  EXPECT_EQ(Format("%s %d %u %u", base.Keyword, base.Unlisted, base.Size, base.DlTimes), "new 1 10 1");
}

TEST_F(FileCatalogue, PackDropsDeletedReplacedAndDamagedEntries) {
  for (const char *name : {"BAD", "GONE", "NEW", "KEPT"}) Add(name);
  // Spoils the first header, that of BAD; its index record remains, but walks and ChangeLibrary
  // pass over it.
  System.Write("filebase.dat", System.Read("filebase.dat").replace(0, 1, "?"));
  ASSERT_TRUE(Base.Read("GONE") && Base.Delete() && Base.Read("NEW"));
  Base.Description = {"Other"};
  ASSERT_TRUE(Base.Replace());
  EXPECT_THAT(Names(Base), ElementsAre("NEW", "KEPT"));
  EXPECT_EQ(Base.ChangeLibrary("UTIL", "MOVED"), 2U);

  {
    // The two live entries need 555 bytes, so Pack cannot finish. It must fail without harm to the
    // old files, and LATE must leave no trace.
    const TFileSizeLimit limit(300);
    EXPECT_FALSE(Base.Pack());
    EXPECT_FALSE(Add(Base, "LATE"));
  }
  ASSERT_TRUE(Base.Pack());
  EXPECT_EQ(System.Read("filebase.idx").size(), 2U * 46);
  // Two headers, then "Other" and "About KEPT" with their line ends: 5+2 and 10+2 bytes.
  EXPECT_EQ(System.Read("filebase.dat").size(), 2U * 268 + 7 + 12);
  EXPECT_THAT(Names(TFileBase(System.Path(), "MOVED")), ElementsAre("NEW", "KEPT"));
  ASSERT_TRUE(Base.Read("KEPT"));
  EXPECT_THAT(Base.Description, ElementsAre("About KEPT"));

  // Pack refuses to work without an index, as it would find no entries to keep. Once LATER is
  // added, NEW and KEPT are back as well, which only the data file still held.
  RemoveFile("filebase.idx");
  EXPECT_FALSE(Base.Pack());
  Add("LATER");
  ASSERT_TRUE(Base.Pack());
  EXPECT_THAT(Names(Base), ElementsAre("NEW", "KEPT", "LATER"));
}

TEST_F(FileCatalogue, APackKilledBetweenItsTwoFilesLosesNothing) {
  Add("KEPT");
  // Stages the state between the two steps: the new data waits under its staged name while the old
  // data is still in place. Opening the base has to finish the swap, or the index would point into
  // the wrong file.
  ASSERT_TRUE(RenameFile("filebase.dat", ".vesk-staged.filebase.dat"));
  System.Write("filebase.dat", "the data before the pack");
  EXPECT_THAT(Names(TFileBase(System.Path())), ElementsAre("KEPT"));
}

TEST_F(FileCatalogue, AChangeThatReachesNoEntryFails) {
  Add("ONE");
  Base.Name = "TWO";
  // Each call is tried only after the one before it has failed, so this passes only if all of them
  // fail.
  EXPECT_FALSE(Base.ReplaceHeader() || Base.Replace());
  Base.Close();
  EXPECT_FALSE(Base.Add() || Base.ReplaceHeader() || Base.Delete() || Base.Pack());
  Base.SortByName();
  EXPECT_THAT(Names(Base), IsEmpty());
}

TEST_F(FileCatalogue, ImportsTheFilesOfAListThatExist) {
  const std::string path = System.Write("Files/file.zip", "123");
  System.Write("Files/Bare", "");
  // A line that starts with " >" continues the entry above it. The first has none, and the one
  // after MISSING must not end up with FILE.ZIP. The path through .. names a file that exists, but
  // outside the directory, so it is skipped.
  System.Write("files.bbs",
               " >orphan\nFILE.ZIP  [12] Archive of tools\r\n >more text\r\nMISSING x\r\n >lost\r\n"
               "../files.bbs escape\r\nBare\r\n");
  Base.Area = "UTIL";
  ASSERT_TRUE(Base.ReadFileList("files.bbs", System.Path("Files")));
  EXPECT_THAT(Names(TFileBase(System.Path(), "UTIL")), ElementsAre("FILE.ZIP", "Bare"));
  ASSERT_TRUE(Base.First());
  EXPECT_THAT(Base.Description, ElementsAre("Archive of tools", "more text"));
  // The path has the spelling found on disk, while the name keeps that of the list. The number in
  // brackets becomes the download count, and the size comes from the file.
  EXPECT_EQ(Format("%s %u %u %s", Base.Complete, Base.Size, Base.DlTimes, Base.Uploader), path + " 3 12 Sysop");
}

}  // namespace
