/*
 * Sends files to a library area or to another user's home directory, and checks what lands on
 * disk, in the catalogue, in the tags and in the counters. Transfers run a real sx or sz through
 * WithProgram(), which feeds it the caller's keys first and lets it send from the directory "far".
 * Refusals need no sender, so they use Typing() and read the answer. Names on disk, names in the
 * catalogue and names typed may differ in case, which many of the expected values reflect.
 */
#include "tests/bbs/files/library_fixture.h"
#include "vesk_api/support/text.h"

namespace {

using namespace testing;

class Uploads : public TLibraryTest {
 protected:
  // The blank key walks the catalogue without picking an area, in the order in which entries were
  // added.
  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    TFileBase base("");
    for (bool more = base.First(); more; more = base.Next()) names.push_back(base.Name.Str());
    return names;
  }
};

TEST_F(Uploads, NeedTheRightAndADirectory) {
  User.AccessFlags = 1;
  // The caller's flags are 1: the second area wants bit 2, and the third bars bit 1. The last
  // restricts nothing, so only its cleared UploadPath can be the reason for the refusal.
  const FILES areas[] = {{.UploadLevel = 11}, {.UploadFlags = 2}, {.UploadDenyFlags = 1}, {}};
  for (const FILES &area : areas) {
    User.LastFileArea = Format("A%d", &area - areas);
    AddFileArea(User.LastFileArea, area);
    if (&area == &areas[3]) ChangeArea(User.LastFileArea, [](FILES &last) { last.UploadPath.clear(); });
    Typing("").Upload();
    EXPECT_EQ(Text(), "\n   *** Sorry, you can't upload files to this Library! ***\n");
  }
}

TEST_F(Uploads, RefuseTypedNamesThatLeaveTheDirectoryAreTakenOrHoldABlank) {
  AddLibraryFile("OPEN", "OLD.ZIP");
  // OLD.ZIP stays catalogued without its file, while loose.zip is a file without an entry. Either
  // is enough to make a name taken, whatever its case.
  RemoveFile("OPEN/OLD.ZIP");
  System.Write("OPEN/loose.zip", "not catalogued");
  for (const std::string name : {"../X", "..\\X", "C:X", ".X", "old.zip", "LOOSE.ZIP", "MY FILE.TXT"}) {
    Typing(name + "\r\r").Upload();
    EXPECT_THAT(Text(), AllOf(HasSubstr("\n*** "), Not(HasSubstr("To start")))) << name;
  }
  // This name is accepted, but no sender follows, and the failed transfer must leave no file
  // behind.
  Typing("new.zip\rm").Upload();
  EXPECT_THAT(System.List("OPEN"), ElementsAre("loose.zip"));
}

TEST_F(Uploads, ZModemAddsOnlyWhatIsNewAndLeavesTheRestOfTheAreaRecordAlone) {
  AddLibraryFile("OPEN", "OLD.ZIP");
  System.Write("OPEN/theirs.zip", "another area's");
  // Uploads now go to in/ while the area's files stay in OPEN/, so theirs.zip must be refused for
  // a file outside the upload directory.
  ChangeArea("OPEN", [](FILES &area) { area.UploadPath = "in/"; });
  const std::string tooLong(32, 'n');
  for (const std::string name : {"old.zip", "theirs.zip", ".hidden", "a;b", "a b", " blank ", tooLong.c_str()})
    System.Write("far/" + name, "12345");
  WithProgram("*\rz", "sz old.zip theirs.zip .hidden 'a;b' 'a b' ' blank ' " + tooLong, [](TLibrary &library) {
    // The library already exists here and holds the older record. Writing that back whole would
    // undo "Edited"; instead the two accepted files must raise the new count from 5 to 7.
    ChangeArea("OPEN", [](FILES &area) { area.Display = "Edited", area.ActiveFiles = 5; });
    library.Upload();
  });
  EXPECT_THAT(System.List("in"), ElementsAre("a_b", "blank"));
  EXPECT_THAT(Entries(), ElementsAre("OLD.ZIP", "A_B", "BLANK"));
  EXPECT_TRUE(User.UploadFiles == 2 && User.UploadBytes == 10);
  TFileData area;
  EXPECT_TRUE(area.Read("OPEN") && area.Display == "Edited" && area.ActiveFiles == 7);
}

// The sender's own words after the file, which the comment editor would otherwise take as typed and saved.
TEST_F(Uploads, TakeNothingThatTheSenderSendsAfterTheFileAsTyped) {
  System.Write("far/note.txt", "12345");
  // If these words reached the comment editor, "/save" would store the line before it as the
  // description.
  const std::string sender = "sx note.txt && printf 'Sent by YModem\\r/save\\r'";
  WithProgram("note.txt\rm", "sh -c " + ShellQuote(sender), [](TLibrary &library) { library.Upload(); });
  TFileBase base("");
  ASSERT_TRUE(base.First());
  EXPECT_EQ(base.Name, "NOTE.TXT");
  EXPECT_THAT(std::vector(base.Description.begin(), base.Description.end()), Each(IsEmpty()));
}

TEST_F(Uploads, ToAUserBecomeTagsButNeverTheirReplies) {
  TUser bob;
  bob.Name = "Bob";
  bob.RealName = "Bob Real";
  ASSERT_TRUE(bob.Add());
  const std::string home = HomeDirectoryOf(Cfg, bob);
  System.Write(home + "had.txt", "his");
  Cfg.PacketName = "Board";
  for (const std::string name : {"board.rep", "BOARD.NEW", "x.mo0", "filelist.bbs", "had.txt", "gift.txt"})
    System.Write("far/" + name, "12345");
  // The receiver is found by real name. The four names that belong to mail packets or file lists
  // are refused, and had.txt is stored as had.tx0 because the name is taken.
  WithProgram("bob real\r*\rz", "sz *", [](TLibrary &library) { library.UploadUser(); });
  EXPECT_THAT(System.List(home), ElementsAre("gift.txt", "had.tx0", "had.txt"));
  EXPECT_EQ(System.Read(home + "had.txt"), "his");
  ASSERT_TRUE(bob.GetData("Bob") && bob.FileTag.FileCount == 2);
  EXPECT_TRUE(bob.FileTag.Area == "PERSONAL" && bob.FileTag.Complete == home + "gift.txt" && bob.FileTag.DeleteAfter);

  WithProgram("note\rm", "sx gift.txt", [](TLibrary &library) { library.UploadUser("Ann Miller"); });
  EXPECT_THAT(Tags(), ElementsAre("PERSONAL/NOTE"));
  Typing("").UploadUser("Nobody");
  EXPECT_THAT(Text(), HasSubstr("to this User!"));
}

// A caller learns nothing of the names in another user's directory, and changes none of its files.
TEST_F(Uploads, ToAUserAreAnsweredAlikeWhetherOrNotTheNameIsTaken) {
  TUser bob;
  bob.Name = "Bob";
  ASSERT_TRUE(bob.Add());
  const std::string home = HomeDirectoryOf(Cfg, bob);
  System.Write(home + "HAD.TXT", "his");
  std::string answers[2];
  for (const std::string name : {"had.txt", "new.txt"}) {
    Typing(name + "\r\r").UploadUser("Bob");
    // The comparison serves as the index: 0 for the taken name, 1 for the free one.
    std::string &text = answers[name == "new.txt"] = TakeText();
    // The answer may show the name as typed or in capitals. With both masked, the two answers must
    // agree to the letter.
    for (const std::string &spelling : {name, ::ToUpper(name)}) {
      for (size_t at = 0; (at = text.find(spelling)) != text.npos;) text.replace(at, name.size(), "NAME");
    }
  }
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_THAT(answers[0], Not(HasSubstr("exists")));

  System.Write("far/gift.txt", "12345");
  WithProgram("had.txt\rm", "sx gift.txt", [](TLibrary &library) { library.UploadUser("Bob"); });
  EXPECT_EQ(System.Read(home + "HAD.TXT"), "his");
  // XModem pads the last block, so only the start of the file can be compared.
  EXPECT_THAT(System.Read(home + "HAD.TX0"), StartsWith("12345"));
}

TEST_F(Uploads, ToAUserWhoIsOnlineKeepTheirTagWhenTheyTagFilesThemselves) {
  TUser bob;
  bob.Name = "Bob";
  ASSERT_TRUE(bob.Add());
  TUser bobOnline;
  // This copy is read before the upload and knows nothing of the new tag.
  ASSERT_TRUE(bobOnline.GetData("Bob"));
  System.Write("far/gift.txt", "12345");
  WithProgram("*\rz", "sz gift.txt", [](TLibrary &library) { library.UploadUser("Bob"); });

  bobOnline.FileTag.New();
  bobOnline.FileTag.Area = "OPEN";
  bobOnline.FileTag.Name = "OWN.ZIP";
  // Adding through the older copy must join the tag already on disk, hence a count of 2 and not 1.
  ASSERT_TRUE(bobOnline.FileTag.Add() && bobOnline.Update());
  EXPECT_EQ(bobOnline.FileTag.FileCount, 2);
  ASSERT_TRUE(bob.GetData("Bob"));
  std::vector<std::string> names;
  for (bool more = bob.FileTag.First(); more; more = bob.FileTag.Next()) names.push_back(bob.FileTag.Name.Str());
  EXPECT_THAT(names, UnorderedElementsAre("gift.txt", "OWN.ZIP"));
}

TEST_F(Uploads, KillFilesLeavesTheFileAndACountThatCannotWrap) {
  AddLibraryFile("OPEN", "old.zip");
  Typing("old.zip\r").RemoveFiles();
  EXPECT_EQ(Log.Messages.back(), "+Deleted file OLD.ZIP from library OPEN");
  EXPECT_THAT(Entries(), IsEmpty());
  EXPECT_TRUE(System.Exists("OPEN/old.zip"));
  // An unsigned count taken below 0 would become a huge number.
  EXPECT_EQ(+Library->Area.ActiveFiles, 0U);
}

}  // namespace
