/*
 * Checks how the link lists of a tag and the list of tags parse words, order entries and store
 * them. The link tests edit through a cursor: First, Next, Check and AddString move it, Delete and
 * Update act on the link under it, and Save carries the result to the file. Where two objects
 * share one file, each holds its own loaded copy, so Save has to merge with what the file holds by
 * then. The tag list merges too, with its own tags ahead of those found in the file.
 */
#include "vesk_api/echolink.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"
#include "vesk_api/echotoss.h"

namespace {

// Moves the cursor of the list it is given. An empty form still adds its space, so a skipped link
// shows as two spaces in a row.
std::string Listed(TLinkList &links, std::string TLinkList::*form = &TLinkList::Address) {
  std::string text;
  for (bool more = links.First(); more; more = links.Next()) text += links.*form + ' ';
  return text;
}

// A link of the tag "123456789", whose CRC is well known, in net 2:250.
std::string Stored(uint16_t node, std::string_view flags = {}, std::string_view domain = {}) {
  // Adds up to 51 bytes: 2+4+2+2+2+2+32+5. The first word is zero while the slot is in use, and
  // the CRC is stored inverted, hence the ~. A freed slot is 51 bytes that begin with 1.
  return Le16(0) + Le32(~0xCBF43926) + Le16(2) + Le16(250) + Le16(node) + Le16(0) + Padded(domain, 32) +
         Padded(flags, 5);
}

TEST(EchoLinks, CompleteEachWordFromTheOneBefore) {
  const std::pair<const char *, const char *> cases[] = {
      {"2:250/10 20 251/5 .1", "2:250/10 2:250/20 2:251/5 2:251/5.1 "},
      {"2:250/10 20 2:250/10 20", "2:250/10 2:250/20 "},
      {"2:250/10 2:251/0", "2:250/10 2:251/0 "},
      {"2:250/10@fido.net 5 1:900/9", "1:900/9 2:250/5 2:250/10@fido.net "},
      {"2:250/10 junk . <", "2:250/10 "}};
  for (const auto &[words, expected] : cases) {
    TEchoLink links;
    EXPECT_TRUE(links.AddString(words));
    // The same words add nothing the second time, which AddString reports as false.
    EXPECT_FALSE(links.AddString(words));
    EXPECT_EQ(Listed(links), expected);
  }
}

TEST(EchoLinks, HaveShortFormsThatMayLeaveOutPoints) {
  TEchoLink links;
  links.AddString("2:250/10@net 20 21.2 251/5 .1 3:1/1@other");
  EXPECT_EQ(Listed(links, &TLinkList::ShortAddress), "2:250/10@net 20 21.2 251/5 .1 3:1/1 ");
  links.SkipPoints = true;
  EXPECT_EQ(Listed(links, &TLinkList::ShortAddress), "2:250/10@net 20  251/5  3:1/1 ");
}

TEST(EchoLinks, AreStoredByteForByteInTheirTagsSlots) {
  const TTestSystem system;
  TFilechoLink links(system.Path("Sys"));
  EXPECT_FALSE(links.Load("123456789"));
  // The marks before an address set its flags: < the first byte, ! and > the second and third.
  // Node 30 has no mark and gets none from node 20.
  ASSERT_TRUE(links.AddString("<2:250/10@net !>20 30") && links.Save());
  EXPECT_EQ(system.Read("Sys/fecholnk.dat"), Stored(10, "\1", "net") + Stored(20, Padded("", 1) + "\1\1") + Stored(30));

  // Check goes by the numbers, so neither the mark nor a different domain stands in the way. The
  // point does count: 2:250/30.1 is not found.
  ASSERT_TRUE(links.Load("123456789") && links.Check("!2:250/10@else"));
  links.Delete();
  ASSERT_TRUE(links.Check("2:250/30") && !links.Check("2:250/30.1"));
  links.Passive = 1;
  links.Update();
  ASSERT_TRUE(links.Save());
  // With node 10 gone the others move up: node 30 now lies in the second slot, at byte 51, and the
  // third slot is freed.
  EXPECT_EQ(system.Read("Sys/fecholnk.dat").substr(51), Stored(30, Padded("", 3) + "\1") + Padded("\1", 51));

  system.Write("Sys/fecholnk.dat", Stored(10) + Stored(20) + Stored(10, "\1"));  // a save that was killed
  ASSERT_TRUE(links.Load("123456789"));
  // Of the two slots for node 10 the first one counts, so its zero flags stay and the save frees
  // the third slot.
  EXPECT_EQ(Listed(links), "2:250/10 2:250/20 ");
  ASSERT_TRUE(links.Save());
  EXPECT_EQ(system.Read("Sys/fecholnk.dat"), Stored(10) + Stored(20) + Padded("\1", 51));
}

// The sysop edits a tag's links while the area manager of a mail line links and unlinks nodes.
TEST(EchoLinks, KeepWhatAnotherLineChangedSinceTheyWereLoaded) {
  const TTestSystem system;
  TEchoLink editor, manager;
  editor.Load("general");
  ASSERT_TRUE(editor.AddString("2:250/10 20 30") && editor.Save());
  ASSERT_TRUE(editor.Load("general") && manager.Load("general"));

  ASSERT_TRUE(manager.Check("2:250/30"));
  manager.Delete();
  ASSERT_TRUE(manager.AddString("2:250/40 5") && manager.Save());
  ASSERT_TRUE(editor.Check("2:250/10"));
  editor.Delete();
  ASSERT_TRUE(editor.Check("2:250/20"));
  editor.ReceiveOnly = 1;
  editor.Update();
  // Both objects add node 40, which must come out once. Nodes 5 and 7 were added by one side each
  // and both stay; nodes 30 and 10 were deleted by one side each and stay gone.
  ASSERT_TRUE(editor.AddString("2:250/40 7") && editor.Save());
  // AddString left node 7 current and the merge must keep it so. This has to be checked before
  // Listed moves the cursor.
  EXPECT_EQ(editor.Address, "2:250/7");
  EXPECT_EQ(Listed(editor), "2:250/5 2:250/7 2:250/20 2:250/40 ");

  ASSERT_TRUE(manager.Load("general"));
  EXPECT_EQ(Listed(manager), "2:250/5 2:250/7 2:250/20 2:250/40 ");
  EXPECT_TRUE(manager.Check("2:250/20") && manager.ReceiveOnly);
  ASSERT_TRUE(editor.Save() && manager.Load("general"));
  EXPECT_EQ(Listed(manager), "2:250/5 2:250/7 2:250/20 2:250/40 ");
}

TEST(EchoLinks, BelongToATagInAnyCaseAndNeverToTheEmptyOne) {
  const TTestSystem system;
  TEchoLink links, other;
  links.Load("general");
  ASSERT_TRUE(links.AddString("2:250/10") && links.Save());
  EXPECT_TRUE(other.Load("GENERAL") && system.Exists("echolink.dat"));
  ASSERT_TRUE(links.Change("General", "chat"));
  EXPECT_TRUE(other.Load("CHAT") && !other.Load("general"));
  links.Load("");
  EXPECT_FALSE(links.AddString("2:250/10") && links.Save());
}

TEST(Echotoss, ListsEachTagOnceAndKeepsThoseOfAnotherLine) {
  const TTestSystem system;
  TEchotoss tags(system.Path());
  EXPECT_FALSE(tags.Load());
  EXPECT_TRUE(tags.Add("ABC") && !tags.Add("abc") && tags.Add("DEF"));
  // DEF is already in the list in another case, the blank line gives no tag, and the text after
  // GHI is dropped.
  system.Write("echotoss.log", "def\r\n  \n  GHI " + std::string(200, 'x'));
  ASSERT_TRUE(tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nGHI\n");
  {
    const TFileSizeLimit full(4);
    EXPECT_FALSE(tags.Save());
  }

  // Between saves another line adds a tag, and then the list comes to hold it too.
  EXPECT_TRUE(AppendToFile(system.Path("echotoss.log"), "JKL\n") && tags.Add("MNO") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nMNO\nGHI\nJKL\n");
  // GHI was only carried along in the file and never joined the list, so ghi counts as new, and
  // its spelling takes the place of the file's.
  EXPECT_TRUE(tags.Add("ghi") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nMNO\nghi\nJKL\n");

  tags.Clear();
  ASSERT_TRUE(tags.Take());
  EXPECT_FALSE(system.Exists("echotoss.log"));
  EXPECT_TRUE(tags.First() && tags.Tag == "ABC" && tags.Next() && tags.Next() && tags.Tag == "MNO" && tags.Next() &&
              tags.Tag == "ghi" && tags.Next() && tags.Tag == "JKL" && !tags.Next());
}

// While the file holds what was saved last, saving again writes only the new tags onto its end.
TEST(Echotoss, SavesAgainOntoTheEndOfTheFileItWroteLast) {
  const TTestSystem system;
  const std::string path = system.Path("echotoss.log");
  TEchotoss tags(system.Path());
  ASSERT_TRUE(tags.Add("ABC") && tags.Save());
  const auto written = FileInfo(path);
  ASSERT_TRUE(tags.Add("DEF") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\n");
  const auto grown = FileInfo(path);
  EXPECT_TRUE(written && grown && grown->SameFile(*written));

  // A failed save leaves the file as it was, and the next one writes what it missed.
  {
    // The file has 8 bytes and GHIJKL with its newline needs 7 more, which passes the limit of 10.
    // No part of the tag may stay behind.
    const TFileSizeLimit full(10);
    EXPECT_FALSE(tags.Add("GHIJKL") && tags.Save());
  }
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\n");
  ASSERT_TRUE(tags.Add("MNO") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nGHIJKL\nMNO\n");

  // Once another line has changed it, the list goes first again and the other line's tags after it.
  system.Write("echotoss.log", "abc\nXYZ\n");
  ASSERT_TRUE(tags.Add("PQR") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nGHIJKL\nMNO\nPQR\nXYZ\n");
  // XYZ lies behind the list's own tags, so STU cannot simply be appended; it has to come before
  // XYZ.
  ASSERT_TRUE(tags.Add("STU") && tags.Save());
  EXPECT_EQ(system.Read("echotoss.log"), "ABC\nDEF\nGHIJKL\nMNO\nPQR\nSTU\nXYZ\n");
}

}  // namespace
