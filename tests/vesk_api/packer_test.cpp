/*
 * Checks the table of packers in packer.dat and the shell commands made from it. Tests write the
 * table as raw bytes with Entry, act through Archiver and compare the bytes again, so fields and
 * disk layout are checked together. Archiver keeps a current record between calls, so later steps
 * in a test depend on earlier ones. The last tests run commands and look at CommandLine or at the
 * files produced.
 */
#include "vesk_api/packer.h"

#include <gtest/gtest.h>

#include "tests/support/archiver.h"
#include "tests/support/test_system.h"

namespace {

using Names = std::vector<std::string>;

constexpr uint16_t Linux = 8;
constexpr uint16_t Dos = 1;

// One record is 304 + 32 + 4 + 2 = 342 bytes; the last word holds system bits, so 9 means both
// systems.
std::string Entry(std::string_view key, uint16_t systems = Linux, std::string_view id = "", int position = 0) {
  return Padded(key, 304) + Padded(id, 32) + Le32(position) + Le16(systems);
}

class Packer : public testing::Test {
 protected:
  TTestSystem System;
  TPacker Archiver{System.Path()};
};

TEST_F(Packer, AddsAfterTheLastWholeRecordAndThenEditsTheAddedOne) {
  // Add must write B at offset 342, over the four torn bytes, or later records would be
  // misaligned.
  System.Write("packer.dat", Entry("A") + "torn");
  ASSERT_TRUE(Archiver.First());
  Archiver.New();
  Archiver.Key = "B";
  ASSERT_TRUE(Archiver.Add());
  Archiver.Id = "1a";
  Archiver.Position = -3;
  Archiver.Dos = Archiver.Linux = true;
  ASSERT_TRUE(Archiver.Update());
  EXPECT_EQ(System.Read("packer.dat"), Entry("A") + Entry("B", Dos | Linux, "1a", -3));
  ASSERT_TRUE(Archiver.Delete());
  EXPECT_EQ(System.Read("packer.dat"), Entry("A"));
}

TEST_F(Packer, SkipsOtherSystemsOnlyWhenAsked) {
  System.Write("packer.dat", Entry("A") + Entry("D", Dos) + Entry("B") + Entry("C"));
  EXPECT_FALSE(Archiver.Update() || Archiver.Delete());
  EXPECT_FALSE(Archiver.Read("d"));
  EXPECT_TRUE(Archiver.Read("d", false) && Archiver.Dos && !Archiver.Linux);
  EXPECT_TRUE(Archiver.First() && Archiver.Next() && Archiver.Key == "B");
  EXPECT_TRUE(Archiver.Previous() && !Archiver.Previous() && Archiver.Key == "A");
  EXPECT_TRUE(Archiver.Next(false) && Archiver.Key == "D");

  ASSERT_TRUE(Archiver.Read("B"));
  // C follows B; after C only A is left, as D is not a Linux record; after A the fields go blank
  // although D remains.
  for (const char *shown : {"C", "A", ""}) {
    ASSERT_TRUE(Archiver.Delete());
    EXPECT_EQ(Archiver.Key, shown);
  }
  EXPECT_FALSE(Archiver.Delete());
  EXPECT_EQ(System.Read("packer.dat"), Entry("D", Dos));
}

TEST_F(Packer, FindsItsRecordAfterAnotherLineMovedItAndKeepsTheFileOnAFullDisk) {
  System.Write("packer.dat", Entry("A") + Entry("B") + Entry("C"));
  ASSERT_TRUE(Archiver.Read("B"));
  // B moved from place 1 to 0: Update must look for the loaded key B, neither for X nor at the old
  // place, where C now is.
  System.Write("packer.dat", Entry("B") + Entry("C"));
  Archiver.Key = "X";
  ASSERT_TRUE(Archiver.Update());
  {
    const TFileSizeLimit full(100);
    EXPECT_FALSE(Archiver.Delete());
  }
  EXPECT_EQ(System.Read("packer.dat"), Entry("X") + Entry("C"));
}

TEST_F(Packer, ReadingMakesNoFileAndAFailedSearchLeavesTheFields) {
  EXPECT_FALSE(Archiver.First() || Archiver.Next() || Archiver.Read("zip") || Archiver.CheckArc("packer.dat"));
  EXPECT_FALSE(System.Exists("packer.dat"));

  System.Write("packer.dat", Entry("A") + Entry("D", Dos));
  ASSERT_TRUE(Archiver.Next()) << "from nothing, Next begins at the first";
  EXPECT_EQ(Archiver.Key, "A");
  EXPECT_FALSE(Archiver.Read("D") || Archiver.Next() || Archiver.Previous());
  EXPECT_EQ(Archiver.Key, "A");
  EXPECT_TRUE(Archiver.Linux);
}

// The editor changes one archiver while another line may change the others, so Update goes by the key.
TEST_F(Packer, UpdatesTheRecordOfItsKeyWhateverElseAnotherLineChangedInIt) {
  System.Write("packer.dat", Entry("A") + Entry("B"));
  ASSERT_TRUE(Archiver.Read("B"));
  System.Write("packer.dat", Entry("A") + Entry("B", Dos | Linux, "ff"));
  Archiver.Id = "1a";
  ASSERT_TRUE(Archiver.Update());
  EXPECT_EQ(System.Read("packer.dat"), Entry("A") + Entry("B", Linux, "1a"));
  EXPECT_EQ(Archiver.LoadedKey(), "B");
}

TEST_F(Packer, RecognisesSignatures) {
  // Ids are hex in either case: 2D6 at 2 means the bytes 2D 06 after two others, and -3 counts
  // from the end. The dos entry would match PK first but is for another system, and PK alone is
  // too short for zip's three bytes.
  System.Write("packer.dat", Entry("dos", Dos, "504B") + Entry("typo", Linux, "5G") + Entry("zip", Linux, "504b00") +
                                 Entry("inner", Linux, "2D6", 2) + Entry("tail", Linux, "454E44", -3));
  const std::pair<std::string, const char *> cases[] = {
      {Padded("PK", 9), "zip"}, {"..-\6", "inner"}, {"the END", "tail"}, {"PK", ""}, {"ND", ""}, {"", ""}};
  for (const auto &[bytes, key] : cases) {
    Archiver.New();
    EXPECT_EQ(Archiver.CheckArc(System.Write("file", bytes)), *key != '\0') << bytes;
    EXPECT_EQ(Archiver.Key, key);
  }
  System.Write("packer.dat", Entry("any"));
  EXPECT_TRUE(Archiver.CheckArc("file"));
  EXPECT_FALSE(Archiver.CheckArc("missing"));
}

TEST_F(Packer, ExpandsTheFirstOfEachMacroInOnePass) {
  // The colon is the shell's no-op. %1 and the first %a take the archive; the second %a and a %f
  // inside the name stay. The ./ keeps a leading dash from reading as an option, and the wildcard
  // stays unquoted for the shell to expand.
  Archiver.PackCmd = ": %1 %a %a %f";
  EXPECT_TRUE(Archiver.DoPack("-%f", "a b/*.pkt"));
  EXPECT_EQ(Archiver.CommandLine, ": './-%f' './-%f' %a 'a b/'*.pkt");
  EXPECT_TRUE(Archiver.DoPack("a"));
  EXPECT_EQ(Archiver.CommandLine, ": a a %a %f");
  Archiver.UnpackCmd = ": %1 %2%3";
  EXPECT_TRUE(Archiver.DoUnpack("/in/%3", "", "*.pk?"));
  EXPECT_EQ(Archiver.CommandLine, ": '/in/%3' '*.pk?'");
}

TEST_F(Packer, FailsWithoutACommandOrADirectoryAndOnABadStatus) {
  EXPECT_FALSE(Archiver.DoPack("a", "b"));
  Archiver.PackCmd = "exit 1";
  EXPECT_FALSE(Archiver.DoPack("a", "b"));
  Archiver.UnpackCmd = "touch ran";
  EXPECT_FALSE(Archiver.DoUnpack("a", "missing/"));
  EXPECT_FALSE(System.Exists("ran"));
}

TEST_F(Packer, CarriesABundleWithAHostileNameThroughRealZip) {
  // Unquoted, the semicolons would make the shell run touch, and pwned would show in the directory
  // listing below.
  const std::string bundle = "inbound/x;touch pwned;.mo2";
  System.Write("Out box/1.pkt", "one");
  System.Write("Out box/notes.txt", "other");
  System.Write("inbound/waiting.pkt", "earlier");
  ASSERT_TRUE(AddZipPacker().DoPack(bundle, "Out box/*.*"));

  ASSERT_TRUE(Archiver.CheckArc(bundle));
  ASSERT_TRUE(Archiver.DoUnpack(bundle, "inbound\\", "*.pk?"));
  EXPECT_EQ(System.Read("inbound/1.pkt"), "one");
  EXPECT_EQ(System.List("inbound"), (Names{"1.pkt", "waiting.pkt", "x;touch pwned;.mo2"}));
  EXPECT_EQ(ListDirectory("."), (Names{"Out box", "inbound", "packer.dat"}));

  // A zip file keeps its directory at the end, so 50 bytes still carry the signature but cannot be
  // unpacked.
  System.Write("cut.mo3", System.Read(bundle).substr(0, 50));
  ASSERT_TRUE(Archiver.CheckArc("cut.mo3"));
  EXPECT_FALSE(Archiver.DoUnpack("cut.mo3", "inbound/", "*.pk?"));
}

TEST_F(Packer, PacksExactlyTheFilesListed) {
  // Zip would take a bare -m as its option to move files, and an unquoted $b would be expanded by
  // the shell.
  for (const char *name : {"-m", "a $b.pkt", "other.pkt"}) System.Write(name, name);
  Archiver = AddZipPacker();
  EXPECT_FALSE(Archiver.DoPackFiles("out.su0", {}));
  ASSERT_TRUE(Archiver.DoPackFiles("out.su0", {"-m", "a $b.pkt"}));
  ASSERT_TRUE(Archiver.DoUnpack("out.su0", System.MakeDirectory("work"), "*"));
  EXPECT_EQ(System.List("work"), (Names{"-m", "a $b.pkt"}));
}

}  // namespace
