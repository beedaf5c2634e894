#include "vesk_api/language.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

class Language : public testing::Test {
 protected:
  void Load(std::string_view lines) { ASSERT_TRUE(Texts.Load(System.Write("test.lng", lines))); }

  TTestSystem System;
  TLanguage Texts;
};

TEST_F(Language, HasTheEnglishTextsUnderTheirNumbers) {
  EXPECT_STREQ(Texts.Text(3), "NO ");
  EXPECT_STREQ(Texts.Text(46), "\f\026\001\023\304 \026\001\036%s \026\001\023\031\304%c");
  EXPECT_STREQ(Texts.Text(65), "\026\001\017\031\304\017  \031\304\005  \031\304\067\n");
  EXPECT_STREQ(Texts.Text(133), "\026\001\015\nPasswords do not match. Try again.\n\006\007");
  EXPECT_STREQ(Texts.Text(TText::FileListTagKey), "T");
  EXPECT_EQ(TLanguage::CheckKeyword("onlineENTRY"), 179);
  for (const unsigned number : {0, 1, 5, 7, 12, 23, 99, 180}) EXPECT_STREQ(Texts.Text(number), "") << number;
  EXPECT_STREQ(Texts.Month(6), "Juni");
  EXPECT_STREQ(Texts.Month(13), "January");
  EXPECT_EQ(Texts.LanguageName, "Default");
  EXPECT_EQ(Texts.HelpKey, '?');
}

TEST_F(Language, ReadsLinesAndEscapes) {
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
  Load(R"(HaveTagged = "%u files%s%n.")");
  EXPECT_EQ(Format(Texts.Text(TText::HaveTagged), 3), "3 files.");
}

}  // namespace
