/*
 * Writes nodelists and difference files into a test directory, compiles them and checks the index,
 * the files left behind and the log. Define adds a list to the configuration and Compile builds
 * the index, applying waiting differences on the way; NameOf then looks an address up through that
 * index. The clock is faked because an edition is known by its day of the year, and which one is
 * newest depends on today's date. Failed updates must leave the old list, the difference file and
 * a usable index.
 */
#include "station/mail/nodelist_compiler.h"

#include <gmock/gmock.h>

#include "station/mail/nodediff.h"
#include "tests/support/echo_system.h"
#include "vesk_api/nodelist.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

// GoodDiff starts with the header of the list it fits. D1 and A1 replace that header, C2 copies
// Zone and Host, D1 and A1 replace Old_Name by New_Name, and C1 copies Third, which uses up the
// list's five lines.
constexpr char OldList[] = ";A Day 100\r\nZone,2,Z\r\nHost,100,H\r\n,2,Old_Name\r\n,3,Third\r\n\x1A";
// 62188 is the XModem CRC of the lines after the header.
constexpr char GoodDiff[] =
    ";A Day 100\r\nD1\r\nA1\r\n;A Day 107 : 62188\r\nC2\r\nD1\r\nA1\r\n,2,New_Name\r\nC1\r\n\x1A";

class NodelistCompiler : public testing::Test, public TEchoSystem {
 protected:
  // 1 May 1997 is day 121, so editions 100, 107 and 114 all belong to the current year.
  NodelistCompiler() { Clock.SetLocalTime(1997, 5, 1); }

  void Define(std::string_view nodelist, uint16_t zone = 0) {
    TNodes nodes(Config.Nodelist);
    // Loads what earlier calls saved, so that a test can define several lists in turn.
    nodes.LoadNodelist();
    nodes.AddNodelist(nodelist, "nodediff", zone);
    ASSERT_TRUE(nodes.SaveNodelist());
  }
  void Compile(bool force = true) { CompileNodelist(Config, &Log, nullptr, force); }
  std::string NameOf(std::string_view address) {
    return FindInNodelist(Config.Nodelist, ParseAddress(address)).value_or(TNodelistEntry()).SystemName;
  }

  TFakeClock Clock;
};

// One index record: three 16-bit numbers and the 32-bit byte offset of the section's line in its
// list, 10 bytes in all, low byte first.
std::string Entry(uint16_t zone, uint16_t net, uint16_t node, uint32_t offset) {
  return Le16(zone) + Le16(net) + Le16(node) + Le32(offset);
}

// The first Host stands before a Zone line and takes zone 5 from the definition. ";Zone,7" is a
// comment and must not change the zone, while "ZONE" in capitals must.
TEST_F(NodelistCompiler, IndexesTheSectionsOfEveryListThatCanBeLookedUp) {
  const std::string list =
      "Host,9,Early\r\n;Zone,7\r\nZONE,1,Z\r\nRegion,10,R\r\nDown,4,X\r\nHost,105,H\r\n,6,Six\r\n\x1A";
  Write("nodes/NODELIST.114", list);
  Write("nodes/points.lst", "Boss,2:100/2\n,7,Point_Seven\n");
  Write("nodes/muchtoolong.114", list);
  Define("nodelist", 5);
  Define("missing");
  Define("muchtoolong");
  Define("POINTS.LST");
  Compile();

  // Each list has a 14-byte name and a record count before its records, 4 + 1 = 5 records here.
  // The missing list and the one with a 15-character name get no section, and the lists after them
  // are still indexed. A Boss line is filed under its node number, 2.
  EXPECT_EQ(Read("nodes/nodes.idx"), Padded("NODELIST.114", 14) + Le32(4) + Entry(5, 9, 0, 0) +
                                         Entry(1, 1, 0, list.find("ZONE")) + Entry(1, 10, 0, list.find("Region")) +
                                         Entry(1, 105, 0, list.find("Host,105")) + Padded("points.lst", 14) + Le32(1) +
                                         Entry(2, 100, 2, 0));
  EXPECT_EQ(NameOf("1:105/6"), "Six");
  EXPECT_EQ(NameOf("2:100/2.7"), "Point Seven");
  EXPECT_EQ(Log.Text(),
            ":Rebuild nodelist index\n+Compiling NODELIST.114\n+Compiling missing\n+Compiling muchtoolong.114\n"
            "!Nodelist name muchtoolong.114 is longer than 13 characters\n+Compiling points.lst\n"
            "+7 total nodes, 5 record(s) written\n");
}

// The differences must be applied in order, 100 to 107 to 114, since the second one fits only the
// result of the first. The long line checks that a line of 605 bytes is copied unbroken, and the
// file names differ in case.
TEST_F(NodelistCompiler, AppliesEveryWaitingDiff) {
  const std::string longLine = ",4," + std::string(600, 'x') + "\r\n";
  Write("nodes/nodelist.100", OldList);
  Write("nodes/NODEDIFF.107", GoodDiff);
  Write("nodes/nodediff.114", ";A Day 107 : 62188\r\nD1\r\nA1\r\n;A Day 114\r\nC3\r\nA1\r\n" + longLine + "C1\r\n");
  Define("nodelist");
  Compile();

  EXPECT_THAT(List("nodes"), ElementsAre("nodelist.114", "nodelist.dat", "nodes.idx"));
  EXPECT_EQ(Read("nodes/nodelist.114"),
            ";A Day 114\r\nZone,2,Z\r\nHost,100,H\r\n,2,New_Name\r\n" + longLine + ",3,Third\r\n");
  EXPECT_EQ(NameOf("2:100/2"), "New Name");
  EXPECT_THAT(Log.Messages, Contains(":  Updating nodelist.107 with nodediff.114"));
}

TEST_F(NodelistCompiler, KeepsBothFilesWhenADiffDoesNotFitOrTheDiskIsFull) {
  Write("nodes/nodelist.100", OldList);
  Define("nodelist");
  // In order: an empty file, the header of another edition, more lines to copy than the list has,
  // more to delete, fewer added lines than announced, no commands at all, and a result whose
  // checksum differs because Old_Name was kept.
  for (const char *diff : {"", ";A Day 093\r\nC5\r\n", ";A Day 100\r\nC9\r\n", ";A Day 100\r\nC1\r\nD9\r\n",
                           ";A Day 100\r\nC5\r\nA2\r\nonly one\r\n", ";A Day 100\r\n",
                           ";A Day 100\r\nD1\r\nA1\r\n;A Day 107 : 62188\r\nC4\r\n"}) {
    SCOPED_TRACE(diff);
    Log.Messages.clear();
    Write("nodes/nodediff.107", diff);
    Compile();
    EXPECT_THAT(List("nodes"), ElementsAre("nodediff.107", "nodelist.100", "nodelist.dat", "nodes.idx"));
    EXPECT_THAT(Log.Messages, Contains("!nodediff.107 does not fit nodelist.100"));
  }

  Write("nodes/nodediff.107", GoodDiff);
  // No file may grow beyond 20 bytes from here to the end of the test, so neither the new list nor
  // a new index can be written. The lookup that follows still works through the index built
  // before.
  const TFileSizeLimit fullDisk(20);
  Compile();
  EXPECT_THAT(List("nodes"), ElementsAre("nodediff.107", "nodelist.100", "nodelist.dat", "nodes.idx"));
  EXPECT_EQ(NameOf("2:100/2"), "Old Name");
  EXPECT_EQ(Log.Messages.back(), "+0 total nodes, 0 record(s) written");
}

// Editions are a week apart, so 362 + 7 - 365 gives day 4 after an ordinary year and 363 + 7 - 366
// gives the same after leap year 1996. Two cases run on 30 December, when the new difference is
// already there but the year has not changed.
TEST_F(NodelistCompiler, FollowsTheEditionsIntoTheNewYear) {
  const struct {
    int Year, Month, Day, Edition;
  } cases[] = {{1998, 1, 5, 362}, {1997, 1, 5, 363}, {1996, 12, 30, 363}, {1997, 12, 30, 362}};
  for (const auto &[year, month, day, edition] : cases) {
    Clock.SetLocalTime(year, month, day);
    Write(Format("nodes/nodelist.%d", edition), OldList);
    Write("nodes/nodediff.004", GoodDiff);
    EXPECT_EQ(UpdateNodelist("nodes", "nodelist", "nodediff", nullptr, nullptr).value_or(TEdition()).Day, 4) << year;
    // Otherwise the edition 004 made in this pass would still be there in the next one.
    RemoveTree("nodes");
  }

  Clock.SetLocalTime(1998, 1, 12);
  // On 12 January, 009 is this year's and 360 last year's, so the smaller number is newer. Endings
  // that are not three digits do not count as editions.
  for (const char *name : {"nodelist.360", "nodelist.009", "nodelist.20a", "nodelist.dat"}) Write(name, "");
  EXPECT_EQ(NewestEdition("", "nodelist").value_or(TEdition()).Name, "nodelist.009");
}

TEST_F(NodelistCompiler, UnforcedRebuildsOnlyWhatIsOutOfDate) {
  // An unforced run that finds nothing to do logs nothing, so an empty log means no rebuild.
  const auto rebuilds = [&] {
    Log.Messages.clear();
    Compile(false);
    return !Log.Messages.empty();
  };
  Write("nodes/nodelist.100", OldList);
  Define("nodelist");
  EXPECT_TRUE(rebuilds());
  EXPECT_FALSE(rebuilds());
  SetFileTime("nodes/nodes.idx", 1000);
  EXPECT_TRUE(rebuilds());
  // Renaming leaves the file's time as it was, so the new name alone must cause the rebuild.
  ASSERT_TRUE(RenameFile("nodes/nodelist.100", "nodes/nodelist.107"));
  EXPECT_TRUE(rebuilds());
}

}  // namespace
