/*
 * Drives the local console through a fake terminal and reads the result back from the screen
 * cells, the cursor and the input queue. Output goes in as text with ANSI sequences, keys come out
 * as the bytes a remote terminal would send, and the bottom row is kept apart as a status line.
 */
#include "comm/screen.h"

#include <gtest/gtest.h>

#include "plyx/plyx.h"
#include "tests/support/channels.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/fakes.h"

namespace {

using namespace plyx;

class LocalConsole : public testing::Test {
 protected:
  // Screen is declared last and so is destroyed first, while the terminal still exists.
  TFakeClock Clock;
  TFakeTerminal Terminal;
  TScreen Screen;

  void SetUp() override { ASSERT_TRUE(Screen.Initialize()); }
};

TEST_F(LocalConsole, BuildsColoursFromSequences) {
  // Each step starts from the colours the one before it left. The last shows that ten parameters
  // count: after nine zeros 36 is taken, but 44 and 1 are not.
  const std::pair<const char *, int> steps[] = {
      {"1;31", 0x7C},  {"", 0x07},          {"33", 0x0E},
      {"32;44", 0x1A}, {"0;5;39;49", 0xE6}, {"0;43", 0x67},
      {"7;99", 0x67},  {"0;38;41", 0x40},   {"0;0;0;0;0;0;0;0;0;36;44;1", 0x03},
  };
  for (const auto &[params, attribute] : steps) {
    // The CR brings the x back to the first cell, where its colour is read.
    Screen.BufferBytes(Format("\r\x1B[%smx", params));
    EXPECT_EQ(ScreenAttr(0, 0), attribute) << params;
  }
}

TEST_F(LocalConsole, MovesTheCursorWithinTheWindow) {
  // Positions count from 1 in a sequence and from 0 here. A move that would leave the window is
  // dropped, not shortened: 9A from row 5 stays there, and 25;1H would land on the status line. A
  // count of 0 moves by one.
  const std::tuple<const char *, int, int> steps[] = {
      {"10;20H", 9, 19}, {"A", 8, 19},     {"3A", 5, 19},
      {"9A", 5, 19},     {"2B", 7, 19},    {"0C", 7, 20},
      {"5D", 7, 15},     {"25;1H", 7, 15}, {"99999999999999C", 7, 15},
      {"3f", 2, 0},      {";4H", 0, 3},    {"H", 0, 0},
      {"5?", 0, 0},      {"5z", 0, 0},
  };
  for (const auto &[sequence, row, column] : steps) {
    Screen.SendBytes(Format("\x1B[%s", sequence));
    std::pair<int, int> cursor;
    wreadcur(&cursor.first, &cursor.second);
    EXPECT_EQ(cursor, std::pair(row, column)) << sequence;
  }
}

TEST_F(LocalConsole, ClearsAndScrollsButKeepsTheStatusRow) {
  Clock.SetLocalTime(2024, 3, 1, 9, 5, 7);
  Screen.SetName("Bartholomew Featherstonehaugh");
  Screen.SetCity("Oslo");
  Screen.SetLevel("Normal");
  Screen.SetTimeLeft(3725);
  Screen.SetTime(Now());
  // K blanks the row from column 3 on, while a bare J leaves the gh on the next row alone.
  Screen.SendBytes(std::string(40, '\n') + "\fabcdef\r\ngh\x1B[1;4H\x1B[K\x1B[J");
  EXPECT_EQ(ScreenText(0, 0, 6) + ScreenText(1, 0, 3), "abc   gh ");
  Screen.SendBytes("\x1B[2J");
  EXPECT_EQ(ScreenText(0, 0, 3), "   ");
  EXPECT_EQ(ScreenText(24, 0, 80),
            " Bartholomew Feathers \xB3 Oslo               \xB3 Normal       \xB3  1:02:05 \xB3  9:05:07 ");
  Screen.SetTimeLeft(125);
  EXPECT_EQ(ScreenText(24, 60, 8), "   2:05 ");
}

TEST_F(LocalConsole, TurnsKeysIntoATerminalsInputUntilAltH) {
  Terminal.Press({'a', 'b', KeyUp, KeyEnd, KeyDelete, KeyInsert, KeyF1, 'z'}).Press({altkey('H')});
  // Keeps the fake terminal from ending the carrier itself, so its loss must come from Alt-H.
  Terminal.StaysConnected = true;
  EXPECT_EQ(ReadCount(Screen, 100), "ab\x1B[A\x1B[K\x7Fz");
  EXPECT_FALSE(Screen.Carrier());
}

TEST_F(LocalConsole, AnswersACursorQueryAndBoundsTheTypeAhead) {
  for (int i = 0; i < 1000; i++) kbput(KeyLeft);
  ASSERT_TRUE(Screen.BytesReady());
  // Each key gives 3 bytes, and 682 keys make 2046; one more would pass 2048, and no sequence is
  // cut in half.
  EXPECT_EQ(Screen.RxBytes, 2046u);
  Screen.SendBytes("\x1B[6n");
  // The reply stands alone, so the query has thrown away the type-ahead.
  EXPECT_EQ(Screen.PeekBytes(), "\x1B[0;0h");
}

TEST_F(LocalConsole, LosesCarrierWithTheKeyboard) {
  EXPECT_TRUE(Screen.Carrier());
  EXPECT_FALSE(Screen.WaitInput(Seconds(1000)) || Screen.Carrier());
}

TEST(LocalConsoleWindows, AreGoneAfterTheSession) {
  TFakeTerminal terminal;
  prints(0, 0, NormalAttr, "top");
  prints(24, 0, NormalAttr, "bottom");
  const std::string before = ScreenText();
  {
    TScreen screen;
    ASSERT_TRUE(screen.Initialize());
    screen.SetName("Ann");
    screen.SendBytes("Hello");
  }
  EXPECT_EQ(ScreenText(), before);
  EXPECT_EQ(whandle(), 0);
}

}  // namespace
