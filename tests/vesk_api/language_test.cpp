/*
 * Checks that a text file replaces the built-in English texts. A test writes lines to a file,
 * loads them into one object and reads the results back by number, by month or as a field. What a
 * load sets lasts until the next successful load, which starts again from English.
 */
#include "vesk_api/language.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

class Language : public testing::Test {
 protected:
  // A failed ASSERT_TRUE here leaves Load but not the test that called it, so later checks still
  // run.
  void Load(std::string_view lines) { ASSERT_TRUE(Texts.Load(System.Write("test.lng", lines))); }

  TTestSystem System;
  TLanguage Texts;
};

// A text is found by the number that its keyword names, in English until a file gives it, and then as the file has
// it; a text without a keyword stays English. The keywords of the fields and the months set those instead.
TEST_F(Language, AFileGivesEachTextUnderTheNumberOfItsKeyword) {
  const auto texts = BuiltInTexts();
  std::string file;
  for (size_t index = 0; index < texts.size(); index++) {
    // Numbers begin at 1, so 0 is free to mean an unknown keyword, as the check of NoSuchText
    // expects.
    const unsigned number = index + 1;
    const std::string_view english = Texts.Text(number);
    if (!english.empty()) {
      EXPECT_EQ(english, texts[index].English) << texts[index].Keyword;
    }
    if (*texts[index].Keyword == '\0') continue;
    EXPECT_EQ(TLanguage::CheckKeyword(ToUpper(texts[index].Keyword)), number) << texts[index].Keyword;
    // Each text is set to its own number, so a value stored under the wrong one shows: No, the
    // third, must become <3>.
    file += Format("%s = \"<%u>\"\n", texts[index].Keyword, number);
  }
  for (const unsigned number : {0U, static_cast<unsigned>(texts.size()) + 1}) EXPECT_STREQ(Texts.Text(number), "");
  EXPECT_EQ(TLanguage::CheckKeyword("NoSuchText"), 0);

  Load(file);
  for (unsigned number = 1; number <= texts.size(); number++) {
    const std::string_view text = Texts.Text(number);
    if (!text.empty()) {
      EXPECT_EQ(text, *texts[number - 1].Keyword == '\0' ? texts[number - 1].English : Format("<%u>", number));
    }
  }
  EXPECT_STREQ(Texts.Text(TText::PasswordsDiffer), texts[static_cast<size_t>(TText::PasswordsDiffer) - 1].English);
  EXPECT_STREQ(Texts.Text(TText::No), "<3>");
  EXPECT_STREQ(Texts.Month(6), "<17>");
  EXPECT_EQ(Texts.LanguageName, "<1>");
  // A key field keeps the first character of its value, here the bracket of the number.
  EXPECT_EQ(Texts.HelpKey, '<');
}

TEST_F(Language, ReadsLinesAndEscapes) {
  // The last quote on the line ends a text, and one without a closing quote becomes empty. An
  // escape that isn't known vanishes with its letter, so \x4, a digit short, leaves just the 4.
  const std::pair<const char *, const char *> cases[] = {
      {R"(Yes = "JA")", "JA"},
      {"  yes=\"JA\"\r\n", "JA"},
      {"Yes = \"1\"\nYes = \"2\"", "2"},
      {R"(Yes = "a" ; a "comment")", R"(a" ; a "comment)"},
      {R"(Yes = "open)", ""},
      {"Yes = bare", "YES"},
      {R"(Yess = "JA")", "YES"},
      {R"(Yes = "\a\n\r\t")", "\a\n\r\t"},
      {R"(Yes = "\x41\101\x4a\x4A\xc4")", "AAJJ\xC4"},
      {R"(Yes = "a\qb\\c\")", "abc"},
      {R"(Yes = "a\x4")", "a4"},
      {R"(Yes = "a\1")", "a"},
  };
  for (const auto &[lines, expected] : cases) {
    Load(lines);
    EXPECT_STREQ(Texts.Text(TText::Yes), expected) << lines;
  }
}

TEST_F(Language, AFileSetsFieldsUntilTheNextIsLoaded) {
  // The backslash in MenuPath must survive: fields that hold paths are not decoded for escapes, or
  // \n would break the name.
  Load("YesKey = \"Ja\"\nMenuPath = \"menu\\nl\"\nMarch = \"Maart\"\nMale = \"Man\"\n");
  EXPECT_FALSE(Texts.Load("missing.lng"));
  EXPECT_EQ(Texts.YesKey, 'J');
  EXPECT_STREQ(Texts.Text(TText::YesKey), "");
  EXPECT_EQ(Texts.MenuPath, "menu\\nl");
  EXPECT_STREQ(Texts.Month(3), "Maart");
  EXPECT_STREQ(Texts.Text(5), "Man");

  Load("No = \"NEIN\"");
  EXPECT_EQ(Texts.YesKey, 'Y');
  EXPECT_EQ(Texts.MenuPath, "");
  EXPECT_STREQ(Texts.Month(3), "March");
}

TEST_F(Language, StrayConversionsOfAFilePrintNothing) {
  // One argument meets three conversions: %u takes the 3, while %s and %n must yield nothing
  // rather than reach for arguments that aren't there.
  Load(R"(HaveTagged = "%u files%s%n.")");
  EXPECT_EQ(Format(Texts.Text(TText::HaveTagged), 3), "3 files.");
}

}  // namespace
