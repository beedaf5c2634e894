/*
 * Plays a sysop's input into the setup dialogs and checks what reaches the configuration. The
 * input is scripted first and the dialog called afterwards, since the call returns only when the
 * script has closed it. Where a test checks the result, it is true after Ok and false after Cancel
 * or Esc, which must leave the old values in place.
 */
#include "tests/station/setup/setup_fixture.h"
#include "vesk_api/limits.h"
#include "vesk_api/storage.h"

namespace {

using OptionDialogs = TSetupTest;

TEST_F(OptionDialogs, CancelAndEscRestoreEverythingWithoutAConfigurationFile) {
  Sysop.Fill("Task Number", "9").Fill("Log File", "other.log").Choose("Cancel");
  EXPECT_FALSE(CGeneralOptDlg());
  Sysop.Choose("Add").Enter("2:250/1").Sees("2:250/1").Escape();
  EXPECT_FALSE(CAddressDlg());

  EXPECT_EQ(Config.TaskNumber, 1);
  EXPECT_EQ(Config.LogFile, "vesk%u.log");
  EXPECT_TRUE(Config.Addresses.Empty());
}

TEST_F(OptionDialogs, OkGivesDirectoriesTheirSeparatorAndLeavesTheRunningSystemWhereItIs) {
  ASSERT_TRUE(Config.EnterSystemDirectory());
  // Backslashes turn into slashes and each directory gets a slash at its end. The new system path
  // is a setting for later: the path in use stays "./", and no directory is created.
  Sysop.Fill("System Path", "/srv/bbs").Fill("Outbound", "mail\\out").Fill("Hudson Base", "hmb").Choose("Ok");
  EXPECT_TRUE(CDirectoriesDlg());
  EXPECT_EQ(Config.SystemPathSetting(), "/srv/bbs/");
  EXPECT_EQ(Config.SystemPath, "./");
  EXPECT_EQ(Config.Outbound, "mail/out/");
  EXPECT_EQ(Config.HudsonBase, "hmb/");
  EXPECT_THAT(System.List(), testing::IsEmpty());
}

TEST_F(OptionDialogs, AddressesAreRemovedByRowOnceConfirmedAndNonsenseIsNotAdded) {
  Sysop.Choose("Remove").Confirms("The list is empty").Sees("Point Fake Net");
  Sysop.Choose("Add").Enter("   ").Choose("Add").Enter("hub").Confirms("not an address");
  // Address parts have 16 bits, so 65536 is one too many.
  Sysop.Choose("Add").Enter("2:65536/1").Confirms("out of range");
  Sysop.Choose("Add").Enter("12345:12345/12345.1").Choose("Add").Enter("12345:12345/12345.2");
  // The cancelled question keeps row 0, so that the removal of row 1 leaves the address ending in
  // .1.
  Sysop.Choose("Remove").Pick(0).Sees("Remove 12345:12345/12345.1 ?").Choose("Cancel");
  Sysop.Choose("Remove").Pick(1).Confirms("Remove 12345:12345/12345.2 ?").Choose("Ok");
  EXPECT_TRUE(CAddressDlg());
  ASSERT_EQ(std::ranges::distance(Config.Addresses), 1);
  EXPECT_EQ(AddressText(Config.Addresses.Main()), "12345:12345/12345.1");
}

TEST_F(OptionDialogs, StorageStepsThroughTheDialogsOwnCycle) {
  Config.NetMailStorage = StorageHudson;
  // Usenet is outside this dialog's cycle: its name is not shown, and choosing the row leaves the
  // value alone. NetMail steps from Hudson round to JAM.
  Config.DupesStorage = StorageUsenet;
  Sysop.Choose("NetMail Storage").Choose("Dupes Storage").DoesNotSee("Usenet").Choose("Ok");
  CMailProcessingDlg();
  EXPECT_EQ(Config.NetMailStorage, StorageJam);
  EXPECT_EQ(Config.DupesStorage, StorageUsenet);

  Config.EMailStorage = StorageHudson;
  Sysop.Choose("E-Mail Storage").Sees("Hudson (QBBS)");
  CBBSGeneralDlg();
}

TEST_F(OptionDialogs, NewUsersGetTheChosenClassAndSecurity) {
  Sysop.Choose("Limit Class").Confirms("The list is empty").Choose("Cancel");
  EXPECT_FALSE(CNewUsersDlg());
  for (const char *key : {"Guest", "Guest Plus"}) {
    TLimits limits;
    limits.Key = key;
    ASSERT_TRUE(limits.Add());
  }
  Sysop.Choose("Limit Class").Sees("Limit Classes").Pick(1);
  Sysop.Choose("Security").Fill("Level", "20").Choose("Flags").Choose("A1").Choose("C8").Choose("Ok");
  // Cancel drops D8 from the deny flags but not the flags already accepted one level up.
  Sysop.Sees("X------- -------- -------X --------").Choose("Deny Flags").Choose("D8").Choose("Cancel").Choose("Ok");
  Sysop.Choose("Security").Fill("Level", "30").Choose("Cancel").Choose("Ok");
  EXPECT_TRUE(CNewUsersDlg());
  EXPECT_EQ(Config.NewUserLimitClass, "Guest Plus");
  EXPECT_EQ(Config.NewUserLevel, 20);
  // A1 is the highest bit, 0x80000000, and C8 the last of the third group of eight, 0x100.
  EXPECT_EQ(Config.NewUserFlags, 0x80000100);
  EXPECT_EQ(Config.NewUserDenyFlags, 0);
}

}  // namespace
