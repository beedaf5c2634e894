// The texts that callers see. A language file replaces the English ones line by line: Keyword = "text", where the
// text may hold \a \n \r \t, \xHH and \ooo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/language_texts.h"

class TLanguage {
 public:
  TFixedText<64> LanguageName;
  TFixedText<32> MenuName;
  TFixedText<64> TextFiles;  // the language's own display files; empty for none
  TFixedText<64> MenuPath;   // the language's own menus; empty for none
  char YesKey = 0;
  char NoKey = 0;
  char HelpKey = 0;
  char MaleKey = 0;
  char FemaleKey = 0;

  TLanguage() { Default(); }

  void Default();
  // What the file does not give is English again. A file that cannot be read changes nothing.
  bool Load(std::string_view file);

  // A format for the checked formatter, valid until the next change. Empty for an unknown number, and for the
  // keywords that set a field above or a month.
  const char *Text(TText id) const { return Text(static_cast<unsigned>(id)); }
  const char *Text(unsigned number) const;
  // For 1 to 12; any other month is the first.
  const char *Month(int month) const;

  // The number of a keyword, in any letter case; 0 for none.
  static uint16_t CheckKeyword(std::string_view word);
  // Sets what that keyword stands for, as a line of a language file does.
  void CopyString(uint16_t id, std::string_view text);

 private:
  bool SetField(TText id, std::string_view text);

  std::vector<std::string> Texts;  // by number, the months among them
};
