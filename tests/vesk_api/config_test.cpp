/*
 * Checks how TConfig loads and saves its three files: config.dat for all lines, channel.dat with a
 * record for each line, and address.dat in the system directory. TaskNumber chooses the line's own
 * record, whose modem settings take the place of the shared ones on loading. A save merges just
 * the settings and addresses changed here into what the files hold by then. The tests write files
 * at known offsets, play a second line with another TConfig, and read the bytes back.
 */
#include "vesk_api/config.h"

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

constexpr size_t ConfigSize = 3567;
constexpr size_t ChannelSize = 628;

std::string ConfigWith(std::initializer_list<std::pair<size_t, std::string>> fields) {
  // Bytes not named are zero. A value has to end inside the record, or the result grows past
  // ConfigSize.
  std::string bytes(ConfigSize, '\0');
  for (const auto &[offset, value] : fields) bytes.replace(offset, value.size(), value);
  return bytes;
}

// address.dat's record of node 2:250/`node`.
std::string AddressRecord(uint16_t node) { return Le16(2) + Le16(250) + Le16(node) + Le16(0) + Padded("", 34); }

// The line number, device part and ring part take 2 + 588 + 38 = 628 bytes.
std::string Channel(uint16_t line, std::string_view device, std::string_view ring = "") {
  return Le16(line) + Padded(device, 588) + Padded(ring, 38);
}

class Config : public testing::Test {
 protected:
  TTestSystem System;
  TConfig Cfg;
};

TEST_F(Config, SavesTheDefaultsAtTheirOffsets) {
  Cfg.Default();
  Cfg.TaskNumber = 3;
  Cfg.EndingTime = 1380;
  Cfg.NetMailBoard = 200;
  ASSERT_TRUE(Cfg.Save());

  const std::string config = System.Read("config.dat");
  ASSERT_EQ(config.size(), ConfigSize);
  const std::pair<size_t, const char *> texts[] = {
      {4, "COM2"},    {282, "v~^~+++~~ATH"}, {496, "ZuzoVAD Test System"}, {786, "vesk%u.log"}, {850, "./"},
      {1618, "MAIN"}, {1912, "netmail"},     {1170, "./outbound/"},        {3008, "temp/"},     {3072, "offline"}};
  for (const auto &[offset, text] : texts) EXPECT_EQ(TextAt(config, offset), text);
  EXPECT_EQ(Le32At(config, 36), 19200u);
  // The length is given because the first byte is zero, where a plain C string would end.
  EXPECT_EQ(config.substr(778, 8), std::string("\0\1\2\1\1\2\1\2", 8));
  EXPECT_EQ(config.substr(2128, 10), Le16(0) + Le16(119) + Le16(1) + Le16(1) + Le16(0));
  EXPECT_EQ(Le16At(config, 3562), 200);

  const std::string channel = System.Read("channel.dat");
  // The device part repeats config.dat from offset 4 up to the system name at 496. With the event
  // file name and the menu name that makes 492 + 64 + 32 = 588 bytes.
  EXPECT_EQ(channel, Le16(3) + config.substr(4, 492) + Padded("events", 64) + Padded("MAIN", 32) + Padded("", 32) +
                         Le16(1) + Le16(0) + Le16(1380));
}

TEST_F(Config, ConvertsPathsAndBoundsTextsOnLoading) {
  // The 64 letters at 1042 must leave room for a slash and the end, so 62 are kept. The netmail
  // path loses its slash and the email path keeps one, as each storage code before it demands.
  System.Write("config.dat", ConfigWith({{786, "logs\\vesk%u.log"},
                                         {850, "."},
                                         {978, "c:\\Mail\\in"},
                                         {1042, std::string(64, 'k')},
                                         {1844, Le16(3) + "email\\"},
                                         {1910, Le16(1) + "netmail\\"},
                                         {2584, std::string(128, 'p')}}) +
                                 "beyond the record");
  Cfg.NewsgroupsCommand = "never stored";
  ASSERT_TRUE(Cfg.Load());
  EXPECT_EQ(Cfg.LogFile, "logs/vesk%u.log");
  EXPECT_EQ(Cfg.SystemPath, "./");
  EXPECT_EQ(Cfg.NormalInbound, "c:/Mail/in/");
  EXPECT_EQ(Cfg.KnownInbound, std::string(62, 'k') + "/");
  EXPECT_EQ(Cfg.ProtectedInbound, "");
  EXPECT_EQ(Cfg.EMailPath, "email/");
  EXPECT_EQ(Cfg.NetMailPath, "netmail");
  EXPECT_EQ(Cfg.PackCommand, std::string(63, 'p'));
  EXPECT_EQ(Cfg.NewsgroupsCommand, "");

  // An empty file still loads, and its settings come out blank instead of keeping their earlier
  // values.
  System.Write("config.dat", "");
  EXPECT_TRUE(Cfg.Reload());
  EXPECT_EQ(Cfg.LogFile, "");
}

TEST_F(Config, CarriesSpareFieldsAndSavesUnderTheLoadedName) {
  const std::string bytes = ConfigWith({{4, "ttyS0"}, {2108, Le16(7)}, {3091, "\5"}, {3284, "fax"}, {3566, "\7"}});
  System.Write("Other.cfg", bytes);
  System.Write("channel.dat", Channel(1, "ttyS9"));
  Cfg.TaskNumber = 2;
  ASSERT_TRUE(Cfg.Load("Other.cfg"));
  // Emptying the file forces the spare bytes to come from what was loaded, and the emptiness must
  // not count as another line's edit.
  System.Write("Other.cfg", "");
  ASSERT_TRUE(Cfg.Save());
  EXPECT_EQ(System.Read("Other.cfg"), bytes);
  EXPECT_FALSE(System.Exists("config.dat"));
}

TEST_F(Config, UsesOnlyTheFirstRecordOfItsOwnLine) {
  System.Write("config.dat", ConfigWith({{4, "shared"}}));
  const std::string others = Channel(2, "two") + Channel(1, "again");
  System.Write("channel.dat", Channel(1, "one") + others + "torn");
  ASSERT_TRUE(Cfg.Load());
  EXPECT_EQ(Cfg.ModemPort, "one");

  Cfg.ModemPort = "changed";
  ASSERT_TRUE(Cfg.Save());
  Cfg.TaskNumber = 3;
  ASSERT_TRUE(Cfg.Save());
  EXPECT_EQ(System.Read("channel.dat"), Channel(1, "changed") + others + Channel(3, "changed"));
}

TEST_F(Config, LinesSavingAtOnceKeepEachOthersRecords) {
  ASSERT_TRUE(RunSideBySide(8, [&](int line) {
    Cfg.TaskNumber = line + 1;
    return Cfg.Save();
  }));
  // One missing record would mean that a line wrote the file back from a copy read before another
  // line's save.
  EXPECT_EQ(System.Read("channel.dat").size(), 8 * ChannelSize);
}

TEST_F(Config, ASaveKeepsWhatAnotherLineSavedSinceUnlessItChangedTheSameSetting) {
  System.Write("config.dat", ConfigWith({{4, "ttyS0"}, {3566, "\7"}}));
  TConfig other;
  other.TaskNumber = 2;
  ASSERT_TRUE(Cfg.Load() && other.Load());
  other.SystemName = "Named on line 2";
  other.Location = "Line 2";
  other.LastSpare = 9;
  ASSERT_TRUE(other.Save());

  Cfg.Location = "Line 1";
  ASSERT_TRUE(Cfg.Save());
  other.Sysop = "Edited later on line 2";
  ASSERT_TRUE(other.Save());
  ASSERT_TRUE(Cfg.Save());

  TConfig saved;
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.SystemName, "Named on line 2");
  EXPECT_EQ(saved.Location, "Line 1");
  EXPECT_EQ(saved.Sysop, "Edited later on line 2");
  EXPECT_EQ(saved.LastSpare, 9);
  EXPECT_EQ(saved.ModemPort, "ttyS0");
}

// Line 2 adds one address and removes another while line 1 holds the list it loaded; line 1 then saves other settings.
TEST_F(Config, ASaveKeepsTheAddressesThatAnotherLineAddedOrRemovedSince) {
  const auto record = AddressRecord;
  System.Write("config.dat", ConfigWith({{850, "./"}}));
  System.Write("address.dat", record(1) + record(2));
  TConfig other;
  other.TaskNumber = 2;
  ASSERT_TRUE(Cfg.Load() && other.Load() && Cfg.EnterSystemDirectory());
  other.Addresses.Add("2:250/3");
  // Next leads from node 1 to node 2, which is the one deleted.
  ASSERT_TRUE(other.Addresses.First() && other.Addresses.Next());
  other.Addresses.Delete();
  ASSERT_TRUE(other.Save());

  Cfg.Sysop = "Edited on line 1";
  ASSERT_TRUE(Cfg.Save());
  EXPECT_EQ(System.Read("address.dat"), record(1) + record(3));
  Cfg.Addresses.Add("2:250/4");
  ASSERT_TRUE(Cfg.Save());
  EXPECT_EQ(System.Read("address.dat"), record(1) + record(3) + record(4));
}

// What another system directory holds is not what another line saved since the load.
TEST_F(Config, ANewSystemDirectoryGetsTheAddressesAsTheyAreHere) {
  System.Write("config.dat", ConfigWith({{850, "./"}}));
  System.Write("address.dat", AddressRecord(1));
  System.Write("moved/address.dat", AddressRecord(7));
  ASSERT_TRUE(Cfg.Load());
  // Node 7 in the new directory is replaced, not merged, and the old directory's file stays behind
  // unchanged.
  Cfg.SystemPathSetting() = "moved/";
  ASSERT_TRUE(Cfg.Save());
  EXPECT_EQ(System.Read("moved/address.dat"), AddressRecord(1));
  EXPECT_EQ(System.Read("address.dat"), AddressRecord(1));
}

TEST_F(Config, WithoutAFileDropsEditsAndKeepsTheLinesRingMessage) {
  System.Write("channel.dat", Channel(1, "ttyS0", "RING 2"));
  Cfg.Tearline = "edited";
  Cfg.Addresses.Add("2:250/1");
  // The missing config.dat gives false and the defaults, "COM2" included. From the line's record
  // just the ring message is taken, not its port.
  EXPECT_FALSE(Cfg.LoadOrDefault());
  EXPECT_EQ(Cfg.ModemPort, "COM2");
  EXPECT_EQ(Cfg.RingMessage, "RING 2");
  EXPECT_EQ(Cfg.Tearline, "");
  EXPECT_TRUE(Cfg.Addresses.Empty());
}

TEST_F(Config, ReachesTheSameFilesAfterEnteringARelativeSystemDirectory) {
  System.Write("config.dat", ConfigWith({{850, "BBS"}}));
  System.Write("BBS/marker", "");
  ASSERT_TRUE(Cfg.Load());
  ASSERT_TRUE(Cfg.EnterSystemDirectory());
  // Entering a second time must not look for another BBS inside BBS.
  ASSERT_TRUE(Cfg.EnterSystemDirectory());
  Cfg.Sysop = "Ann";
  Cfg.Addresses.Add("2:250/1");
  ASSERT_TRUE(Cfg.Save());

  // Assigning the copy has to bring back the setting as configured, although the directory has
  // already been entered.
  const TConfig snapshot = Cfg;
  Cfg.SystemPathSetting() = "elsewhere/";
  Cfg = snapshot;
  EXPECT_EQ(Cfg.SystemPathSetting(), "BBS/");

  ASSERT_TRUE(Cfg.LoadOrDefault());
  EXPECT_EQ(Cfg.Sysop, "Ann");
  EXPECT_EQ(Cfg.Addresses.Main().Net, 250);
  EXPECT_TRUE(FileExists(Cfg.SystemPath.Str() + "marker"));
  // The file keeps the relative path, so the next start from the first directory finds the same
  // place.
  EXPECT_EQ(TextAt(System.Read("config.dat"), 850), "BBS/");
  // Just the address file follows the system directory; the other two files stay where the program
  // started.
  EXPECT_EQ(System.List("BBS"), (std::vector<std::string>{"address.dat", "marker"}));
}

TEST_F(Config, ReportsASystemDirectoryThatCannotBeEntered) {
  Cfg.SystemPath = "missing/";
  EXPECT_FALSE(Cfg.EnterSystemDirectory());
  EXPECT_EQ(Cfg.SystemPath, "missing/");
}

TEST_F(Config, ReportsAnyOfTheThreeFilesFailingAndWritesTheOthers) {
  const std::vector<std::string> files = {"address.dat", "channel.dat", "config.dat"};
  for (const std::string &blocked : files) {
    const TTestSystem system;
    // A directory with the file's name makes writing that file fail. It also counts in the
    // listing, so all three names appear if the other two were still written.
    system.MakeDirectory(blocked);
    EXPECT_FALSE(Cfg.Save()) << blocked;
    EXPECT_EQ(system.List(), files);
  }
}

TEST_F(Config, AFullDiskLeavesTheOldFilesWhole) {
  ASSERT_TRUE(Cfg.Save());
  const std::string before = System.Read("config.dat") + System.Read("channel.dat");
  // The defaults differ from what was saved before, so a file that was partly written would show.
  Cfg.Default();
  {
    const TFileSizeLimit full(100);
    EXPECT_FALSE(Cfg.Save());
  }
  EXPECT_EQ(System.Read("config.dat") + System.Read("channel.dat"), before);
}

TEST_F(Config, ANewChannelKeepsTheDeviceAndTheTimeOuts) {
  Cfg.Default();
  // The speed goes back to 19200 while the port stays. The ring text becomes "RING", which Default
  // leaves blank.
  Cfg.BaudRate = 300;
  Cfg.NewChannel();
  EXPECT_EQ(Cfg.ModemPort, "COM2");
  EXPECT_EQ(+Cfg.DialTimeout, 45);
  EXPECT_EQ(+Cfg.BaudRate, 19200u);
  EXPECT_EQ(+Cfg.LockSpeed, 0);
  EXPECT_EQ(Cfg.RingMessage, "RING");
}

}  // namespace
