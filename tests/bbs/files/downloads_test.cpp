#include "tests/bbs/files/library_fixture.h"
#include "tests/support/archiver.h"
#include "vesk_api/limits.h"
#include "vesk_api/protocol.h"

namespace {

using namespace testing;

class Downloads : public TLibraryTest {
 protected:
  static void FromTheMenu(TLibrary &library) { library.Download(nullptr, false); }

  void LimitTo(uint32_t kilobytes) {
    TLimits limits;
    limits.Key = User.LimitClass = "NEW";
    limits.DayDownloadKB = kilobytes;
    ASSERT_TRUE(limits.Add());
  }
};

TEST_F(Downloads, NeedMoreMinutesThanTheyTake) {
  AddLibraryFile("OPEN", "BIG", std::string(1'000'000, 'x'));
  for (const auto &[minutes, text] : {std::pair(69, "enough time"), {70, "time: 69 minutes"}}) {
    Embedded.StartTime = Now() + 30;
    Embedded.TimeLimit = minutes;
    Typing("big\r\r\r").Speed = 2400;
    FromTheMenu(*Library);
    EXPECT_THAT(Text(), AllOf(HasSubstr("(69:26, 1000000 bytes)"), HasSubstr(text)));
    while (Embedded.KBHit()) Embedded.Getch();
  }
}

TEST_F(Downloads, TellTheirTimeInWordsThatFitTheNumber) {
  // At 2400 bit/s a minute carries 14,400 bytes.
  for (const auto &[name, bytes, text] : {std::tuple("LESS", 1000, "time: < 1 minute."),
                                          {"ONE", 14'400, "time: 1 minute."},
                                          {"TWO", 28'800, "time: 2 minutes."}}) {
    AddLibraryFile("OPEN", name, std::string(bytes, 'x'));
    Typing(Format("%s\r\r\r", name)).Speed = 2400;
    FromTheMenu(*Library);
    EXPECT_THAT(Text(), HasSubstr(text));
    while (Embedded.KBHit()) Embedded.Getch();
  }
}

TEST_F(Downloads, StayWithinTheDaysVolumeByEveryRoute) {
  AddLibraryFile("OPEN", "FOUR", std::string(4000, 'x'));
  AddLibraryFile("OPEN", "THREE", std::string(3072, 'x'));
  LimitTo(100);
  User.TodayDownloadBytes = 99'000;
  User.FullScreenLists = 1;
  FromTheMenu(Typing("four\r\r"));
  EXPECT_THAT(Text(), HasSubstr("enough bytes"));
  for (const char *keys : {"\x04x", "\rdx", " \x14 x"}) {
    Typing(keys).ListFiles();
    EXPECT_THAT(Text(), AllOf(HasSubstr("enough bytes"), Not(HasSubstr("Choose")))) << keys;
  }
  FromTheMenu(Typing("three\r\ra"));
  EXPECT_THAT(Text(), HasSubstr("DOWNLOAD COMPLETE"));
  EXPECT_EQ(+User.TodayDownloadBytes, 102'072U);
}

TEST_F(Downloads, KeepTheTagsOfFilesThatWereNotSent) {
  AddLibraryFile("OPEN", "A");
  TagOwnFile("letter");
  Typing("a\r\r").AddTagged();
  for (const char *keys : {"y\r\r", "y\rfam1\r", "y\rt", "y\rz", "y"}) {
    FromTheMenu(Typing(keys));
    EXPECT_THAT(Text(), Not(AnyOf(HasSubstr("XMODEM"), HasSubstr("COMPLETE")))) << keys;
    EXPECT_THAT(Tags(), ElementsAre("PERSONAL/letter", "OPEN/A")) << keys;
  }
  ChangeArea("OPEN", [](FILES &area) { area.DownloadFlags = 1; });
  FromTheMenu(Typing("y\ra"));
  EXPECT_THAT(Text(), AllOf(HasSubstr("I see no \"A\""), HasSubstr("COMPLETE")));
  EXPECT_THAT(Tags(), ElementsAre("OPEN/A"));
  EXPECT_FALSE(System.Exists("mine/letter"));
  EXPECT_EQ(+User.DownloadFiles, 0);
}

TEST_F(Downloads, AZModemBatchGoesOnAfterASkipAndEndsAtAMissingFile) {
  for (const char *name : {"a", "b", "c"}) AddLibraryFile("OPEN", name, RandomBytes(5000));
  TagOwnFile("letter");
  Typing("a b c\r\r").AddTagged();
  System.Write("far/letter", "an older one");
  RemoveFile("OPEN/b");
  WithProgram("y\rz", "rz", FromTheMenu);
  EXPECT_THAT(Tags(), ElementsAre("PERSONAL/letter", "OPEN/b", "OPEN/c"));
  EXPECT_TRUE(System.Exists("mine/letter"));
  EXPECT_TRUE(System.Read("far/a") == RandomBytes(5000));
  EXPECT_EQ(+User.DownloadBytes, 5000U);
  TFileBase base("");
  EXPECT_TRUE(base.Read("a") && base.DlTimes == 1 && base.Read("c") && base.DlTimes == 0);
}

TEST_F(Downloads, AnExternalProtocolIsOfferedWhereItFitsAndCountsWhatItReports) {
  AddLibraryFile("OPEN", "A");
  AddLibraryFile("OPEN", "B");
  System.WriteScript("send", "cp \"$1\" copy; echo \"Z $1\" >sent.log");
  TProtocol protocol;
  protocol.DownloadCmd = "./send %1";
  protocol.LogFile = "sent.log";
  protocol.DownloadKeyword = "Z";
  protocol.FilenameWord = 2;
  for (const auto &[key, active, batch] : {std::tuple("H", 1, 1), {"S", 1, 0}, {"O", 0, 1}}) {
    protocol.Key = key;
    protocol.Active = active;
    protocol.Batch = batch;
    ASSERT_TRUE(protocol.Add());
  }
  FromTheMenu(Typing("a b\r\rt"));
  FromTheMenu(Typing("y\rsoh"));
  EXPECT_THAT(Text(), AllOf(HasSubstr("ZMODEM\n  H ... \n  T ..."), HasSubstr("ERROR DOWNLOADING")));
  EXPECT_THAT(Tags(), ElementsAre("OPEN/B"));
  EXPECT_EQ(System.Read("copy"), "data");
  EXPECT_TRUE(Typing("s").DownloadFile("OPEN/B"));
}

TEST_F(Downloads, TagsAreRemovedByNumberOrAllAtOnce) {
  for (const char *name : {"a", "b", "c"}) TagOwnFile(name);
  for (const char *keys : {"65537\r", "0\r", "2\r"}) Typing(keys).DeleteTagged();
  EXPECT_THAT(System.List("mine"), ElementsAre("a", "c"));
  Typing("a\r").DeleteTagged();
  EXPECT_THAT(Text(), EndsWith("File a detagged.\nFile c detagged.\nFile queue is now empty.\n"));
}

TEST_F(Downloads, ThePackedListHoldsTheCallersAreasAndIsNeverAnOldOne) {
  AddFileArea("EMPTY");
  AddFileArea("HIDDEN", {.Level = 11});
  AddLibraryFile("HIDDEN", "H");
  AddLibraryFile("OPEN", "B.ZIP");
  AddLibraryFile("OPEN", "A.ZIP", std::string(1025, 'x'), {"One", std::string(60, 'y')});
  TPacker packer = AddZipPacker();
  const std::string archive = HomeDirectoryOf(Cfg, User) + "filelist.bbs";
  for (int i = 0; i < 2; i++) Typing("none\rzip\rt").DownloadList();
  EXPECT_THAT(Tags(), ElementsAre("filelist.bbs"));
  EXPECT_EQ(Shell("unzip -p " + archive).Output,
            "\nLibrary: OPEN\nDescription: About OPEN\nThere are 0 files available for download\n\n"
            "File Name    Size  Date  Description\n============ ===== ===== " +
                std::string(53, '=') + "\nA.ZIP           2K 03/01 One\n" + std::string(25, ' ') +
                std::string(53, 'y') + "\nB.ZIP           1K 03/01 \n\n");

  packer.PackCmd = "true";
  ASSERT_TRUE(packer.Update());
  Typing("zip\r").DownloadList();
  EXPECT_THAT(Text(), HasSubstr("ERROR DOWNLOADING"));
  EXPECT_FALSE(System.Exists(archive));
}

}  // namespace
