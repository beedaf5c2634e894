#include <gtest/gtest.h>

#include "plyx/keyboard.h"
#include "plyx/window.h"
#include "tests/support/dialog_user.h"
#include "tests/support/test_system.h"
#include "widgets/fields.h"

namespace {

using namespace plyx;

bool RunField(TDialogField field) {
  return RunDialog({" Test ", {5, 10, 12, 60}, OkCancelHelp(3), {{0, 1, " Value ", std::move(field)}}});
}

TEST(Dialog, DrawsItsPartsAndEndsOnlyByOkCancelOrEsc) {
  TDialogUser user;
  const std::string before = ScreenText();
  TFixedText<8> text("abc");
  user.Then([] {
    EXPECT_EQ(ScreenText(6, 10, 20), "\xBA  Value  abc       ");
    EXPECT_EQ((std::vector{ScreenAttr(6, 12), ScreenAttr(6, 20), ScreenAttr(6, 27), ScreenAttr(6, 28)}),
              (std::vector{32, 31, 31, 127}));
    EXPECT_EQ(ScreenText(9, 13, 19), "   Ok   \xDC  Cancel \xDC");
    EXPECT_EQ(ScreenText(10, 13, 10), " \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF ");
    EXPECT_EQ((std::vector{ScreenAttr(9, 13), ScreenAttr(9, 21), ScreenAttr(9, 24)}), (std::vector{47, 112, 46}));
  });
  user.Keys({'h', KeyUp, 'o'});
  EXPECT_TRUE(RunField(Text(text, 30)));
  user.Keys({'C'});
  EXPECT_FALSE(RunField(Text(text, 30)));
  EXPECT_FALSE(RunField(Text(text, 30)));  // the terminal is lost
  EXPECT_EQ(ScreenText(), before);
}

TEST(Dialog, TextLongerThanItsFieldIsKeptWholeAndScrolls) {
  TDialogUser user;
  TFixedText<16> text("0123456789AB  ");
  user.Fill("Value", "").Choose("Value").Keys({'x', KeyEsc});
  RunField(Text(text, 4));
  EXPECT_EQ(text, "0123456789AB  ");

  user.Choose("Value").Keys({KeyBackspace}).Sees("89A ").Enter("bcd ");
  RunField(Text(text, 4));
  EXPECT_EQ(text, "0123456789Abcd ");
}

// Blanks and line ends at the end of a text can matter, as in a menu's items, and cannot be seen in the field.
TEST(Dialog, TextKeepsWhatWasNotDeletedAndWhatDoesNotFitIsRefused) {
  struct TCase {
    std::string_view Before;
    std::vector<int> Keys;
    std::string_view After;
  };
  const TCase cases[] = {
      {"^M^  Mail  \n", {KeyHome, KeyDelete, 'W'}, "WM^  Mail  \n"},
      {"^M^  Mail    ", {KeyHome, KeyRight, KeyDelete, 'W'}, "^W^  Mail    "},
      {"Mail    ", {KeyDelete, KeyDelete}, "Mail  "},
      {"Mail    ", {KeyHome, ctrlkey('U'), 'a', 'b', ' '}, "ab "},
      {"Mail", {KeyEnd, ' ', ' '}, "Mail"},
      {"", {'a', ' ', 'b', ' '}, "a b"},
  };
  for (const auto &[before, keys, after] : cases) {
    TDialogUser user;
    TFixedText<16> text(before);
    user.Choose("Value").Keys(keys).Enter("").Choose("Ok");
    EXPECT_TRUE(RunField(Text(text, 8)));
    EXPECT_EQ(text.View(), after) << testing::PrintToString(keys);
  }

  // The cursor waits on the first character that does not fit.
  TDialogUser user;
  TFixedText<9> password("old");
  user.Fill("Value", "PKTPASSWORD").Confirms("At most 8 characters fit here").Keys({ctrlkey('U')}).Enter("");
  user.Choose("Ok");
  EXPECT_TRUE(RunField(Password(password, 8)));
  EXPECT_EQ(password, "PKTPASSW");
  user.Fill("Value", "PKTPASSWORD").Confirms("fit here").Escape().Choose("Ok");
  EXPECT_TRUE(RunField(Password(password, 8)));
  EXPECT_EQ(password, "PKTPASSW");
}

TEST(Dialog, PasswordTakesPunctuationAndNeverShows) {
  TDialogUser user;
  TFixedText<16> text("old!");
  user.DoesNotSee("old").Choose("Value").DoesNotSee("old").Keys({'s', '#', '3'}).DoesNotSee("s#3").Enter("");
  user.Sees(" *** ");
  RunField(Password(text, 10));
  EXPECT_EQ(text, "s#3");
}

TEST(Dialog, NumberThatDoesNotFitIsRefused) {
  TDialogUser user;
  uint16_t level = 10;
  for (const char *entry : {"65536", "100000", "-1"}) user.Fill("Value", entry).Confirms("out of range");
  RunField(Number(&level));
  EXPECT_EQ(level, 10);

  user.Fill("Value", "65535").Sees("65535");
  for (const char *entry : {"abc", "12x", "0x10", "x1", "1 2", "-"}) user.Fill("Value", entry).Confirms("not a number");
  user.Sees("65535").Fill("Value", " ").Sees(" 0 ").Fill("Value", "+7").Sees(" 7 ");
  RunField(Number(&level));
  EXPECT_EQ(level, 7);

  uint32_t article = 4000000000;
  user.Fill("Value", "").Sees("4000000000");
  RunField(Number(&article, 7));
  EXPECT_EQ(article, 4000000000);
}

TEST(Dialog, TimesAreSplitAtTheColonAndNotRangeChecked) {
  TDialogUser user;
  uint16_t minutes = 0;
  user.Fill("Value", "8:30").Sees("08:30").Fill("Value", " ").Sees("08:30").Fill("Value", "8").Sees("08:00");
  user.Fill("Value", "10:75").Sees("11:15").Fill("Value", "9:3o").Confirms("not a number").Sees("11:15");
  RunField(TimeOfDay(&minutes));
  EXPECT_EQ(minutes, 675);

  uint8_t hour = 1, minute = 2;
  user.Fill("Value", "3:300").Confirms("out of range").Fill("Value", "300:4").Confirms("out of range").Sees("01:02");
  user.Fill("Value", "25").Sees("25:02");
  RunField(TimeOfDay(&hour, &minute));
}

TEST(Dialog, MessageBoxShowsALongTextWhole) {
  TDialogUser user;
  user.Confirms("Node 2:5020/1042.17@fidonet not found !");
  EXPECT_TRUE(MessageBox("Poll", "Node 2:5020/1042.17@fidonet not found !"));
}

}  // namespace
