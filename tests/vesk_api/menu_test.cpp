/*
 * Checks menu files: their bytes, where they are looked for, and edits in memory. One object holds
 * the header, the list of items and the fields of the current item, which Add, Insert and Update
 * copy into the list. Nothing reaches the disk until Save.
 */
#include "vesk_api/menu.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace {

// One item for each of the keys.
std::string MenuBytes(std::string_view prompt, std::string_view keys) {
  // The header takes 36 + 2 + 128 = 166 bytes and each item 132 + 158 = 290, with the key 132
  // bytes into the item.
  std::string bytes = Padded("", 36) + "\x0B\x0C" + Padded(prompt, 128);
  for (const char key : keys) bytes += Padded("", 132) + Padded({&key, 1}, 158);
  return bytes;
}

class MenuFile : public testing::Test {
 protected:
  MenuFile() { Menu.Path = System.Path("Menu/"); }

  std::string Keys() const {
    std::string keys;
    for (const MENUITEM &item : Menu) keys += item.Key;
    return keys;
  }

  TTestSystem System;
  TMenu Menu;
};

TEST_F(MenuFile, WritesTheHeaderAndTheItems) {
  Menu.Header.Prompt = "Select";
  Menu.Display = "Goodbye";
  Menu.Key = "G";
  Menu.Command = 5;
  Menu.Argument = "now";
  Menu.Level = 10;
  Menu.DenyFlags = 0x80000001;
  Menu.FirstTime = true;
  Menu.Add();
  ASSERT_TRUE(Menu.Save("MAIN"));
  // The two colour bytes of the header and those of the item are defaults, as the test sets
  // neither. Le16(0x100) gives a zero byte and then the 1 of FirstTime.
  const std::string expected = Padded("", 36) + "\x0E\x0E" + Padded("Select", 128) + Le16(0) + Padded("Goodbye", 128) +
                               "\x07\x0E" + Padded("G", 16) + Le16(5) + Padded("now", 128) + Le16(10) + Le32(0) +
                               Le32(0x80000001) + Le16(0x100);
  EXPECT_EQ(System.Read("Menu/main.mnu"), expected);

  Menu.Add();
  {
    // Two items need 166 + 2 * 290 = 746 bytes, so the save fails and the earlier file of 456
    // bytes must remain.
    const TFileSizeLimit full(500);
    EXPECT_FALSE(Menu.Save("MAIN"));
  }
  EXPECT_EQ(System.Read("Menu/main.mnu"), expected);
}

TEST_F(MenuFile, PrefersTheLanguagesDirectory) {
  Menu.LanguagePath = "Dutch";
  System.Write("Menu/main.mnu", MenuBytes("Select", "AB") + "torn");
  // A file shorter than a header doesn't count as a menu, so Load falls back to the general
  // directory, where the torn tail is ignored.
  System.Write("Dutch/main.mnu", "too short");
  ASSERT_TRUE(Menu.Load("Main.mnu"));
  EXPECT_EQ(Keys(), "AB");
  EXPECT_EQ(Menu.Key, "A");

  System.Write("Dutch/main.mnu", MenuBytes("Kies", "C"));
  ASSERT_TRUE(Menu.Load("MAIN"));
  // A failed load keeps the menu that was loaded before, as the next checks show.
  EXPECT_FALSE(Menu.Load("MISSING"));
  EXPECT_EQ(Menu.Header.Prompt, "Kies");
  EXPECT_EQ(Keys(), "C");
  ASSERT_TRUE(Menu.Save("COPY"));
  EXPECT_EQ(System.Read("Dutch/copy.mnu"), MenuBytes("Kies", "C"));
}

TEST_F(MenuFile, InsertsASecondMenuAfterTheCurrentItem) {
  ASSERT_TRUE(Menu.LoadFile(System.Write("Picked.MNU", MenuBytes("First", "abcde"))));
  System.Write("Menu/more.mnu", MenuBytes("Second", "XY"));
  // Check finds the key in any case and makes its item current, which decides where the second
  // menu goes.
  ASSERT_TRUE(Menu.Check("C"));
  ASSERT_TRUE(Menu.Load("MORE", TMenu::Mode::Insert));
  EXPECT_EQ(Keys(), "abcXYde");
  EXPECT_EQ(Menu.Header.Prompt, "First");
  EXPECT_EQ(Menu.Key, "c");
  ASSERT_TRUE(Menu.Next());
  EXPECT_EQ(Menu.Key, "X");
}

TEST_F(MenuFile, EditsActOnTheCurrentItem) {
  ASSERT_TRUE(Menu.LoadFile(System.Write("a.mnu", MenuBytes("", "ab"))));
  // The inserted item becomes current, so Update changes that one and leaves a alone.
  Menu.Insert();
  Menu.Key = "x";
  ASSERT_TRUE(Menu.Update());
  EXPECT_EQ(Keys(), "axb");
  ASSERT_TRUE(Menu.Delete());
  EXPECT_EQ(Menu.Key, "b");
  // Deleting b, the last item, moves back to a; deleting that one too empties the menu and returns
  // the fields to their defaults.
  ASSERT_TRUE(Menu.Delete() && Menu.Delete());
  EXPECT_EQ(Menu.Key, "");
  EXPECT_EQ(Menu.Color, 7);
  EXPECT_FALSE(Menu.Update());
}

}  // namespace
