#include "tests/station/setup/setup_fixture.h"
#include "vesk_api/echolink.h"
#include "vesk_api/events.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"
#include "vesk_api/menu.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/nodes.h"
#include "vesk_api/packer.h"
#include "vesk_api/user.h"
#include "widgets/widgets.h"

namespace {

using testing::ElementsAre;

class RecordEditors : public TSetupTest {
 protected:
  TDialogUser &Add(const std::string &label, std::string_view key) {
    return Sysop.Choose("Add").Fill(label, key).Choose("Ok");
  }
  TDialogUser &Delete() { return Sysop.Choose("Delete").Confirms("Are you really sure ?"); }

  template <typename Database>
  static std::vector<std::string> Stored(Database &&database, auto field) {
    std::vector<std::string> texts;
    for (bool more = database.First(); more; more = database.Next()) texts.push_back((database.*field).Str());
    return texts;
  }

  static void AddUserWithTags(std::string_view name, std::string_view area) {
    TUser user;
    user.Name = name;
    ASSERT_TRUE(user.Add());
    user.MsgTag.Area = user.FileTag.Area = area;
    user.MsgTag.LastRead = 42;
    user.MsgTag.Add();
    ASSERT_TRUE(user.FileTag.Add() && user.Update());
  }
};

TEST_F(RecordEditors, EmptyAndTakenKeysAreRefusedAndActionsHitTheRecordOnTheScreen) {
  struct TCase {
    void (*Editor)();
    std::string Label, First, Second, Third;
    std::function<std::vector<std::string>()> Keys;
  };
  // The keys differ only beyond the columns that the lists show, where a key can be that long.
  const TCase cases[] = {
      {CNodesDlg, "Address", "12345:12345/12345.1", "12345:12345/12345.2", "12345:12345/12345.3",
       [] { return Stored(TNodes("nodes"), &NODES::Address); }},
      {CUserDlg, "Name", "Maximilian Alexander Fairweather", "Maximilian Alexander Fairweather Jr", "Ann",
       [] { return Stored(TUser(), &USER::Name); }},
      {CMessageDlg, "Key", "ONE", "TWO", "THREE", [] { return Stored(TMsgData(), &MESSAGE::Key); }},
      {CFileDlg, "Key", "ONE", "TWO", "THREE", [] { return Stored(TFileData(), &FILES::Key); }},
  };
  for (const auto &[editor, label, first, second, third, keys] : cases) {
    SCOPED_TRACE(first);
    Sysop.Choose("Add").Choose("Ok").Confirms(label == "Address" ? "not an address" : "is empty").Escape();
    Add(label, first);
    Add(label, first).Confirms("is in use").Fill(label, second).Choose("Ok");
    Add(label, third);
    Delete();
    Sysop.Choose("List").Pick(1).Fill(label, first).Choose("Change").Confirms("is in use");
    Sysop.Fill(label, third).Choose("Change").DoesNotSee("   Ok   ");
    editor();
    EXPECT_THAT(keys(), ElementsAre(first, third));

    Sysop.Fill(label, third);
    Delete();
    editor();
    EXPECT_THAT(keys(), ElementsAre(third));
  }
}

TEST_F(RecordEditors, AWriteThatFailsIsReportedAndTheEditsStay) {
  Add("Key", "ONE");
  CMessageDlg();
  System.Write("nodes", "a file in the directory's place");
  Add("Address", "2:250/1").Confirms("not written").Sees("2:250/1");
  CNodesDlg();

  Sysop.Fill("Display", "Edited").Choose("Change").Confirms("not written");
  Add("Key", "TWO").Confirms("not written").Sees("TWO").Escape().Sees("ONE").Sees("Edited");
  {
    const TFileSizeLimit fullDisk(0);
    CMessageDlg();
  }
  EXPECT_THAT(Stored(TMsgData(), &MESSAGE::Display), ElementsAre(""));
}

TEST_F(RecordEditors, AnEditorThatSavesItsWholeFileDoesNotOpenOneThatCannotBeRead) {
  const std::pair<std::string, std::function<void()>> cases[] = {
      {"events.dat", CEventDlg},
      {"nodes/nodelist.dat", CNodelistDlg},
      {"menu.mnu", [this] { CMenuEditorDlg(System.Path("menu.mnu")); }},
  };
  for (const auto &[path, editor] : cases) {
    SCOPED_TRACE(path);
    System.MakeDirectory(path);
    Sysop.Confirms("The file cannot be read").Sees("After").Choose("Ok");
    editor();
    MessageBox("After", "the editor");
  }
}

TEST_F(RecordEditors, NodePasswordsAreWrittenByChangeUnlessCancelled) {
  Add("Address", "2:250/1.0");
  Sysop.Choose("Security").Fill("Session Pwd.", "secret").Choose("Ok");
  Sysop.Choose("Security").Fill("Session Pwd.", "mistake").Choose("Cancel").Choose("Change");
  CNodesDlg();
  EXPECT_THAT(Stored(TNodes("nodes"), &NODES::Address), ElementsAre("2:250/1"));
  EXPECT_THAT(Stored(TNodes("nodes"), &NODES::SessionPwd), ElementsAre("secret"));
}

TEST_F(RecordEditors, AddKeepsANodeTypedIntoTheFormAndStartsAfreshFromAStoredOne) {
  Sysop.Fill("Address", "2:250/5").Fill("Phone Number", "555-1234").Fill("Compressor", "ZIP");
  Sysop.Choose("Security").Fill("In Packet Pwd.", "PKT").Choose("Ok");
  Sysop.Choose("Add").Fill("System Name", "Five").Choose("Ok");
  Sysop.Choose("Add").Fill("Address", "2:250/6").Choose("Ok");
  CNodesDlg();

  TNodes nodes("nodes");
  ASSERT_TRUE(nodes.Read("2:250/5"));
  EXPECT_THAT((std::vector<std::string>{nodes.SystemName.Str(), nodes.Phone.Str(), nodes.Compressor.Str(),
                                        nodes.InPacketPwd.Str()}),
              ElementsAre("Five", "555-1234", "ZIP", "PKT"));
  ASSERT_TRUE(nodes.Read("2:250/6"));
  EXPECT_THAT((std::vector<std::string>{nodes.Phone.Str(), nodes.InPacketPwd.Str()}), ElementsAre("", ""));
}

TEST_F(RecordEditors, ATypedLetterFindsARowOfAListByItsText) {
  for (const char *key : {"ONE", "TWO", "THREE"}) Add("Key", key);
  Sysop.Choose("List").Keys({'o'}).Enter("");
  Delete();
  CMessageDlg();
  EXPECT_THAT(Stored(TMsgData(), &MESSAGE::Key), ElementsAre("TWO", "THREE"));
}

TEST_F(RecordEditors, CompressorsTakeANegativePositionAndOnlyThoseForLinuxAreListed) {
  Add("Key", "DOSONLY");
  Add("Key", "ZIP").Fill("Position", "-2").Choose("Linux").Choose("Change");
  Add("Key", "zip").Confirms("is in use").Fill("Key", "EXTRA").Choose("Ok");
  Delete().Choose("Prev.").Sees("DOSONLY").Choose("List").Pick(0).Sees("-2");
  Sysop.Fill("Key", "dosonly").Choose("Change").Confirms("is in use");
  CCompressorDlg();
  EXPECT_EQ(System.Read("packer.dat").size(), 2 * sizeof(PACKER));
  TPacker packer;
  ASSERT_TRUE(packer.Read("ZIP"));
  EXPECT_EQ(packer.Position, -2);
}

TEST_F(RecordEditors, EventsReachTheFileOnlyBySave) {
  Sysop.Choose("Add").Choose("Week Days").Choose("Monday").Choose("Saturday").Choose("Ok").Sees("-M----S");
  Sysop.Fill("Start Time", "255:9").Fill("Start Time", "255:90").Choose("Ok").Confirms("out of range");
  Sysop.Fill("Start Time", "2:90").Fill("Length", "60").Choose("Ok").Fill("Title", "Mail hour").Choose("Save");
  Add("Length", "5");
  CEventDlg();
  EXPECT_THAT(System.Read("events.dat"), testing::SizeIs(sizeof(EVENT)));
  TEvents events;
  ASSERT_TRUE(events.Load());
  EXPECT_EQ(events.Title, "Mail hour");
  EXPECT_THAT((std::vector<int>{events.Hour, events.Minute, events.Length, events.WeekDays, events.CallDelay}),
              ElementsAre(3, 30, 60, 0x42, 30));
}

TEST_F(RecordEditors, NodelistDefinitionsChangeInPlaceAndOnlyOkWritesThem) {
  for (const char *name : {"first", "second", "third"}) Add("Nodelist", name);
  Sysop.Choose("Edit").Pick(1).Fill("Zone", "70000").Choose("Ok").Confirms("out of range");
  Sysop.Fill("Zone", "2x").Choose("Ok").Confirms("not a number");
  Sysop.Fill("Zone", "2").Choose("Ok").Choose("Remove").Pick(0).Confirms("Remove first ?").Choose("Ok");
  CNodelistDlg();
  Sysop.Choose("Remove").Pick(0).Confirms("Remove second ?").Choose("Cancel");
  CNodelistDlg();
  EXPECT_EQ(System.Read("nodes/nodelist.dat"), Le16(132) + Le16(2) + Padded("second", 128) +  //
                                                   Le16(132) + Le16(0) + Padded("third", 128));
}

TEST_F(RecordEditors, ANewMessageAreaGetsTheDefaultsAndItsLinks) {
  Config.NewAreasWriteLevel = 25;
  Add("Key", "GENERAL").Choose("Links").Confirms("no EchoTag").Fill("EchoTag", "CHAT").Choose("Change");
  Sysop.Choose("Links").Choose("Add").Enter("2:250/1 2 3").Choose("Remove").Pick(1).Confirms("Remove 2:250/2 ?");
  Sysop.Choose("Ok");
  Sysop.Choose("Links").Choose("Add").Enter("4").Sees("2:250/4").Choose("Cancel");
  CMessageDlg();

  TMsgData area;
  ASSERT_TRUE(area.ReadEcho("CHAT"));
  EXPECT_EQ(area.Path, "./GENERAL");
  EXPECT_THAT((std::vector<int>{area.Storage, area.WriteLevel, area.MaxMessages, area.MaxDays}),
              ElementsAre(StorageSquish, 25, 200, 14));
  TEchoLink links;
  links.Load("CHAT");
  std::vector<int> nodes;
  for (const ECHOLINK &link : links) nodes.push_back(link.Node);
  EXPECT_THAT(nodes, ElementsAre(1, 3));
}

TEST_F(RecordEditors, AreasAreInsertedMovedAndSearched) {
  for (const char *key : {"A", "B", "C"}) Add("Key", key);
  Sysop.Choose("List").Pick(0).Choose("Insert").Fill("Key", "D").Choose("Ok");
  Sysop.Choose("Move").Pick(1).Fill("Newsgroup", "alt.FidoNet").Choose("Move").Escape().Choose("Move").Pick(3);
  Sysop.Choose("Prev.").DoesNotSee("alt.").Choose("Search").Enter("fido").Pick(0).Sees("alt.FidoNet");
  CMessageDlg();
  EXPECT_THAT(Stored(TMsgData(), &MESSAGE::Key), ElementsAre("A", "B", "C", "D"));
}

TEST_F(RecordEditors, ARenamedAreaKeepsItsPointersTagsAndFiles) {
  AddUserWithTags("Ann", "OLD");
  TFileBase files(".", "OLD");
  files.Area = "OLD";
  files.Name = "a.zip";
  ASSERT_TRUE(files.Add());
  for (const auto editor : {CMessageDlg, CFileDlg}) {
    Add("Key", "OLD").Fill("Key", "NEW").Choose("Change");
    editor();
  }
  TUser user;
  ASSERT_TRUE(user.GetData("Ann"));
  EXPECT_TRUE(user.MsgTag.Read("NEW"));
  EXPECT_THAT(Stored(user.FileTag, &FILETAG::Area), ElementsAre("NEW"));
  EXPECT_TRUE(TFileBase(".", "NEW").Read("a.zip"));
}

TEST_F(RecordEditors, AChangedUserKeepsHisPointersAndANewOneHasHisPassword) {
  AddUserWithTags("Ann", "CHAT");
  Sysop.Fill("City", "Bologna").Choose("Pwd.").Enter("new ").Choose("Pwd.").Enter(" ").Choose("Change");
  Sysop.Choose("Add").Fill("Name", "all").Choose("Ok").Confirms("\"All\" means everyone in messages");
  Sysop.Fill("Name", "John Smith").Fill("Password", "s3cret!").Choose("Ok");
  Sysop.Choose("Search").Enter("BOLO").Sees("Never").Pick(0).Sees("Bologna");
  CUserDlg();

  TUser user;
  ASSERT_TRUE(user.GetData("Ann") && user.MsgTag.Read("CHAT"));
  EXPECT_EQ(user.MsgTag.LastRead, 42);
  EXPECT_TRUE(user.CheckPassword("new"));
  ASSERT_TRUE(user.GetData("John Smith"));
  EXPECT_TRUE(user.CheckPassword("s3cret!"));
  EXPECT_EQ(user.MailBox, "jsmith");
  EXPECT_EQ(user.Level, 10);
}

TEST_F(RecordEditors, TheMenuEditorWritesThePickedFileAndReachesEveryCommandAndColour) {
  const std::string path = System.Write("Menus/Main.MNU", "");
  Sysop.Choose("Add").Fill("Key", "R").Choose("Command").Choose("User configuration");
  Sysop.Keys({plyx::KeyEnd}).Sees("Toggle RIP graphics").Enter("").Sees("49 - Toggle RIP graphics");
  Sysop.Choose("Command").Choose("Miscellaneous").Escape().Escape();
  Sysop.Choose("Hilight").Keys({plyx::KeyUp, plyx::KeyDown}).Enter("").Choose("Next");
  Sysop.Choose("Prompt").Fill("Display", "Well?").Choose("Ok").Choose("Save").Choose("Add");
  CMenuEditorDlg(path);

  TMenu menu;
  ASSERT_TRUE(menu.LoadFile(path));
  EXPECT_THAT(Stored(menu, &MENUITEM::Key), ElementsAre("R"));
  EXPECT_EQ(menu.Header.Prompt, "Well?");
  EXPECT_EQ(menu.Command, 49);
  EXPECT_EQ(menu.Hilight, 0x1E);

  menu.Color = 0xF3;  // blinks
  menu.Display = "^M^  Mail  \n";
  ASSERT_TRUE(menu.Update() && menu.SaveFile(path));
  Sysop.Choose("Color")
      .Enter("")
      .Choose("Display")
      .Keys({plyx::KeyHome, plyx::KeyRight, plyx::KeyDelete})
      .Enter("W")
      .Choose("Save");
  CMenuEditorDlg(path);
  ASSERT_TRUE(menu.LoadFile(path));
  EXPECT_EQ(menu.Color, 0x73);
  EXPECT_THAT(System.Read(path), testing::HasSubstr(std::string("^W^  Mail  \n\0", 13)));
}

}  // namespace
