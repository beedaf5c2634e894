/*
 * Each test fills the file area UTIL, runs FBUTIL as a program of its own and then looks at its
 * output, the disk and the file base. The files of the area lie in files/util, and its entries
 * come from AddEntry or from the program's own update and import. Entries reads them back through
 * TFileBase, while StoredCount reads the number kept in the area's record, so that the two can be
 * held against each other. Run also checks the exit status, which a test must name when it expects
 * a failure.
 */
#include <gmock/gmock.h>

#include "tests/support/archiver.h"
#include "tests/support/echo_system.h"
#include "tests/support/utility.h"
#include "tools/common/utility.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filebase_order.h"
#include "vesk_api/filedata.h"
#include "vesk_api/support/clock.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The helpers are static and open the base in "./", so they rely on the system's directory being
// the current one.
class Fbutil : public testing::Test, public TEchoSystem {
 protected:
  Fbutil() {
    AddFileEcho("UTIL");
    MakeDirectory("files/util");
  }

  // A wrong status fails the test but does not end it, and the program's output is added to the
  // message.
  static std::string Run(std::string_view words, int status = 0) {
    const TShellResult run = RunProgram("FBUTIL", words);
    EXPECT_EQ(run.Status, status) << run.Output;
    return run.Output;
  }

  // Without a stored path.
  static void AddEntry(std::string_view name, int daysOld = 0, std::string_view library = "UTIL") {
    // An ASSERT in a helper ends only the helper. If Add fails, the test is marked as failed but
    // its next lines still run.
    TFileBase base("./");
    base.Area = library;
    base.Name = name;
    base.UploadDate = TFileDate::From(Now() - daysOld * SecondsPerDay);
    base.Description = {"Kept"};
    ASSERT_TRUE(base.Add());
  }

  // "name downloads/line/line", by name.
  static std::vector<std::string> Entries(std::string_view library = "UTIL") {
    // An entry MIXED.ZIP with 12 downloads and the lines First and Second becomes "MIXED.ZIP
    // 12/First/Second". An entry without a description ends after its number. The sort must come
    // before First, and it ignores case: new.txt falls between MIXED.ZIP and WAITING.ZIP.
    std::vector<std::string> entries;
    TFileBase base("./", library);
    base.SortByName();
    for (bool more = base.First(); more; more = base.Next()) {
      entries.push_back(Format("%s %u", base.Name, base.DlTimes));
      for (const std::string &line : base.Description) entries.back() += "/" + line;
    }
    return entries;
  }

  // An area that cannot be read gives UINT32_MAX, which equals none of the counts that the tests
  // expect.
  static uint32_t StoredCount() {
    TFileData area;
    return area.Read("UTIL") ? area.ActiveFiles : UINT32_MAX;
  }

  // The archive is made under a plain name and renamed afterwards, because the wanted name may
  // hold characters that the shell would act on. With -j the directory is dropped, so
  // a/file_id.diz is stored as file_id.diz, and with -y a symbolic link is stored as a link, not
  // as the file it points to.
  static void Zip(std::string_view archive, std::string_view member) {
    ASSERT_EQ(Shell(Format("zip -jqy made.zip %s", member)).Status, 0);
    ASSERT_TRUE(RenameFile("made.zip", JoinPath("files/util", archive)));
  }
};

TEST_F(Fbutil, UpdateDescribesArchivesWithoutTrustingThem) {
  AddZipPacker();
  Zip("lower.zip", Write("a/file_id.diz", "One\r\nTwo\r\n"));
  // The name holds a command substitution, a semicolon and a quote. Its description "Upper" can
  // only be found if the name reaches the unpacker unchanged.
  Zip("$(touch pwned);'.zip", Write("b/FILE_ID.DIZ", "Upper"));
  Zip("mixed.zip", Write("c/File_Id.Diz", "Mixed"));
  Zip("none.zip", Write("secret", "The password"));
  // The archive gets a link called file_id.diz that leads to the file secret. The entry has to
  // read "Description missing", not "The password".
  ASSERT_EQ(symlink(Path("secret").c_str(), "file_id.diz"), 0);
  Zip("link.zip", "file_id.diz");
  // This leftover must not become the description of an archive that has none, such as none.zip,
  // and the directory has to be gone after the run.
  Write("fbutiltmp/file_id.diz", "Left by a killed run");

  const std::string said = Run("-U");
  EXPECT_THAT(said, HasSubstr("Total:     5 Added:     5\r\n"));
  EXPECT_THAT(said, testing::Not(HasSubstr("caution"))) << "the archiver's complaints are shown";
  EXPECT_THAT(Entries(), ElementsAre("$(touch pwned);'.zip 0/Upper", "link.zip 0/Description missing",
                                     "lower.zip 0/One/Two", "mixed.zip 0/Mixed", "none.zip 0/Description missing"));
  EXPECT_FALSE(Exists("fbutiltmp"));
  EXPECT_TRUE(Exists("secret"));
}

TEST_F(Fbutil, UpdateDropsOnlyWhatIsGoneAndAddsOnlyWhatFits) {
  // WAITING.ZIP lies only in the upload directory and keeps its entry. GONE.ZIP lies in neither
  // place and loses it.
  TFileData area;
  ASSERT_TRUE(area.Read("UTIL"));
  area.UploadPath = "up/";
  ASSERT_TRUE(area.Update());
  for (const char *name : {"GONE.ZIP", "MIXED.ZIP", "WAITING.ZIP"}) AddEntry(name);
  Write("up/waiting.zip", "");
  // Mixed.Zip already has an entry under another case. The two lists and the file in a
  // subdirectory are passed over, and the last name, with its 32 characters, is too long to store
  // and is reported.
  for (const char *name : {"Mixed.Zip", "FILES.BBS", "descript.ion", "sub/x", "a-name-of-thirty-two-letters.txt"}) {
    Write(JoinPath("files/util", name), "");
  }
  // The time and the five bytes come back below as the UploadTime and Size of the new entry.
  SetFileTime(Write("files/util/new.txt", "12345"), 900'000'000);

  EXPECT_THAT(Run("/uk"),
              HasSubstr(" +-- UTIL            About UTIL                       Total:     3 Added:     1\r\n"
                        " ! Skipped files/util/a-name-of-thirty-two-letters.txt"));
  // A second update finds nothing new, so a name on disk matches its entry whatever its case.
  EXPECT_THAT(Run("-U"), HasSubstr("Added:     0"));
  // Its name order takes in all four entries, so that no caller's list has to merge in what the update added.
  EXPECT_EQ(RecordFrom<NAMEORDER>(Read(".vesk-filebase.order")).Covered, 4U);
  EXPECT_THAT(Entries(), ElementsAre("MIXED.ZIP 0/Kept", "new.txt 0/Description missing", "WAITING.ZIP 0/Kept"));
  // Three entries were made by hand and one by the update. GONE.ZIP was dropped, which leaves
  // three active.
  EXPECT_EQ(StoredCount(), 3U);
  TFileBase base("./");
  ASSERT_TRUE(base.Read("new.txt"));
  EXPECT_EQ(base.UploadTime, 900'000'000U);
  EXPECT_EQ(base.Size, 5U);
}

TEST_F(Fbutil, AMissingDirectoryCostsNoEntryAndStopsNoOtherArea) {
  AddFileEcho("AWAY");
  AddFileEcho("LAST");
  // At 100 days the entry is old enough for -K30, so only the unreadable directory can be what
  // keeps it.
  AddEntry("OLD.ZIP", 100, "AWAY");
  Write("files/last/a.txt", "");
  // LAST comes after AWAY, so its entry shows that the run went on, though each step ends with
  // status 1.
  for (const char *step : {"-U", "-E", "-I", "-K30"}) {
    EXPECT_THAT(Run(step, 1), HasSubstr("Cannot read the directory files/away/"));
    EXPECT_THAT(Entries("AWAY"), ElementsAre("OLD.ZIP 0/Kept")) << step;
    EXPECT_THAT(Entries("LAST"), ElementsAre("a.txt 0/Description missing")) << step;
  }
  // The export step would have a reason to create the directory for its list, but must not.
  EXPECT_FALSE(Exists("files/away"));
}

TEST_F(Fbutil, ImportsAListAndAgreesWithItsOwnExport) {
  for (const char *name : {"Mixed.Zip", "bare", "a-long-file-name.tar.gz", "two words", "+plus"}) {
    Write(JoinPath("files/util", name), "");
  }
  // It is not in the list, so the import has to remove it.
  AddEntry("REPLACED");
  // The number in brackets is the download count. A line that starts with blanks but no symbol is
  // dropped, and a blank line ends a description, so orphan belongs to nothing. "+Third" continues
  // MIXED.ZIP, whereas "+plus" is the name of a file that exists. Entries without a file go
  // together with their continuation lines, and a name that leads out of the directory is refused.
  // The 200 letters are cut to 79.
  Write("files/util/files.bbs",
        "MIXED.ZIP  [12]  First\r\n\t|Second\r\n  no symbol\r\n+Third\r\n\r\n >orphan\r\n"
        "bare\r\nabsent.zip Gone\r\n >with it\r\n../../file.dat Stolen\r\n"
        "two words (3) Blank (in) it\n+plus Sign\na-long-file-name.tar.gz " +
            std::string(200, 'x') + "\n >More");
  const std::vector<std::string> expected{"+plus 0/Sign", "a-long-file-name.tar.gz 0/" + std::string(79, 'x') + "/More",
                                          "bare 0", "MIXED.ZIP 12/First/Second/Third", "two words 3/Blank (in) it"};
  Run("-I");
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(StoredCount(), 5U);

  // Each export is imported again and must give the same entries. With -C2 -S+ a continuation line
  // is two blanks and a plus, which has to stay distinct from the file +plus in the first column.
  for (const char *layout : {"-C0", "-C130", "-C2 -S+"}) {
    Run(Format("-E %s", layout));
    Run("-I");
    EXPECT_EQ(Entries(), expected) << layout;
  }
  EXPECT_THAT(Read("files/util/files.bbs"), HasSubstr("\nMIXED.ZIP    ( 12) First\n  +Second\n  +Third\ntwo words"));
}

TEST_F(Fbutil, AnImportThatCannotBeWrittenLeavesTheOldBase) {
  AddEntry("OLD.ZIP");
  Write("files/util/a", "");
  Write("files/util/files.bbs", "a\na\na\na\n");
  // The limit also binds the program that Run starts. It lasts to the end of the test, where
  // Entries only reads.
  const TFileSizeLimit fullDisk(1000);
  EXPECT_THAT(Run("-I", 1), HasSubstr("Cannot write filebase.dat"));
  EXPECT_THAT(Entries(), ElementsAre("OLD.ZIP 0/Kept"));
}

TEST_F(Fbutil, PurgeDeletesOldFilesForGood) {
  AddEntry("OLD.ZIP", 32);
  AddEntry("YOUNG.ZIP", 29);
  // The name leads from files/util to the file victim in the system directory. Its entry is
  // purged, but the file outside the area must stay.
  AddEntry("../../victim", 32);
  for (const char *name : {"files/util/old.zip", "files/util/young.zip", "victim"}) Write(name, "");

  // Joined to -P, the K deletes nothing here. On its own at the end, -K removes even the entry of
  // 29 days.
  EXPECT_THAT(Run("-PK"), HasSubstr("Total:     3, Deleted:     0\r\n * Packing"));
  EXPECT_THAT(Run("-P -K30"), HasSubstr("Total:     3, Deleted:     2\r\n * Packing"));
  EXPECT_THAT(List("files/util"), ElementsAre("young.zip"));
  EXPECT_TRUE(Exists("victim"));
  // One index record is left, so the pack has dropped the deleted ones and not just marked them.
  EXPECT_EQ(Read("filebase.idx").size(), sizeof(FILEIDX));
  EXPECT_EQ(StoredCount(), 1U);
  Run("-K");
  EXPECT_THAT(Entries(), testing::IsEmpty());
}

// A zone whose midnight falls at `moment`, give or take a minute. POSIX counts the offset west of UTC.
std::string ZoneWithMidnightAt(time_t moment) {
  // For 05:30 UTC the remainder is 19800 seconds or 330 minutes, which gives LOC+05:30. Local time
  // is then five and a half hours behind UTC, so that moment is 00:00. The hours never exceed 23.
  const int64_t west = moment % SecondsPerDay / SecondsPerMinute;
  return Format("LOC+%02d:%02d", west / 60, west % 60);
}

// The sysop's days are those of the calendar on the wall, and in most places they do not begin at midnight UTC. Of
// the two cases, the one that the time of day leaves room for is tried.
TEST_F(Fbutil, PurgeCountsTheDaysOfTheLocalCalendar) {
  constexpr time_t Room = 40 * SecondsPerMinute;  // dates are stored to the minute
  const time_t now = Now();
  const time_t sinceUtcMidnight = now % SecondsPerDay;
  const time_t untilUtcMidnight = SecondsPerDay - sinceUtcMidnight;
  const time_t utcMidnight = now - sinceUtcMidnight;
  // Take 18:00 UTC as now. In the first case the upload was at 21:00 yesterday and local midnight
  // at 19:30 yesterday; the next one is at 19:30 today, so the upload is still of today. In the
  // second the upload was at 06:00 and local midnight at 12:00, so it is of yesterday. Room keeps
  // these moments at least ten minutes apart.
  const struct {
    bool Possible;
    time_t Uploaded, LocalMidnight;
    bool Kept;
  } cases[] = {
      // Today here, the day before in UTC.
      {untilUtcMidnight > Room, utcMidnight - untilUtcMidnight / 2, utcMidnight - untilUtcMidnight * 3 / 4, true},
      // Yesterday here, today in UTC.
      {sinceUtcMidnight > Room, utcMidnight + sinceUtcMidnight / 3, utcMidnight + sinceUtcMidnight * 2 / 3, false},
  };
  for (const auto &[possible, uploaded, midnight, kept] : cases) {
    if (!possible) continue;
    SCOPED_TRACE(kept ? "uploaded today" : "uploaded yesterday");
    // The zone holds for the whole pass, so the entry is stored and the program run under the same
    // calendar.
    const TZoneWhileAlive zone(ZoneWithMidnightAt(midnight));
    TFileBase base("./");
    base.Area = "UTIL";
    base.Name = "FILE.ZIP";
    base.UploadDate = TFileDate::From(uploaded);
    ASSERT_TRUE(base.Add());
    Write("files/util/file.zip", "");

    Run("-K");
    EXPECT_EQ(Exists("files/util/file.zip"), kept);
    const bool listed = base.Read("FILE.ZIP");
    EXPECT_EQ(listed, kept);
    // An entry that survived is removed, so that the next case starts without a FILE.ZIP in the
    // base.
    if (listed) {
      ASSERT_TRUE(base.Delete());
    }
  }
}

}  // namespace
