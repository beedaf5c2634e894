/*
 * Keeps the texts that callers see, first in built-in English and then as a language file gives
 * them. Load resets everything through Default, then has CheckKeyword turn each line's keyword
 * into a number and passes the quoted text to CopyString. SetField takes the texts that live in
 * public fields; the others go unescaped into Texts under their number.
 */
#include "vesk_api/language.h"

#include <algorithm>

#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

constexpr unsigned FirstMonth = static_cast<unsigned>(TText::January);
constexpr unsigned LastMonth = static_cast<unsigned>(TText::December);

int HexValue(char digit) { return IsDigit(digit) ? digit - '0' : AsciiUpper(digit) - 'A' + 10; }

// Takes an escape, its backslash already gone, from `rest` and returns the bytes that it stands for.
std::string TakeEscape(std::string_view &rest) {
  if (rest.empty()) return {};
  const char kind = rest.front();
  rest.remove_prefix(1);
  switch (kind) {
    case 'a': return "\a";
    case 'n': return "\n";
    case 'r': return "\r";
    case 't': return "\t";
  }
  // An escape of another kind, or a number cut short, yields nothing, and what follows its first
  // character stays as plain text.
  if ((kind != 'x' && !IsDigit(kind)) || rest.size() < 2) return {};
  // \x41 gives 4 * 16 + 1 = 65, and so does \101: 64 + 0 + 1.
  const int value = kind == 'x' ? HexValue(rest[0]) * 16 + HexValue(rest[1])
                                : (kind - '0') * 64 + (rest[0] - '0') * 8 + (rest[1] - '0');
  rest.remove_prefix(2);
  return {static_cast<char>(value)};
}

std::string Unescape(std::string_view rest) {
  std::string text;
  while (!rest.empty()) {
    const char c = rest.front();
    rest.remove_prefix(1);
    text += c == '\\' ? TakeEscape(rest) : std::string{c};
  }
  return text;
}

}  // namespace

void TLanguage::Default() {
  // Number 0 means no keyword, so the English texts start at 1.
  Texts.assign(1, {});
  for (const TBuiltInText &text : BuiltInTexts()) {
    const bool isField = SetField(static_cast<TText>(Texts.size()), text.English);
    // A field's text still takes an empty place here, or all later numbers would shift.
    Texts.emplace_back(isField ? "" : text.English);
  }
}

bool TLanguage::Load(std::string_view file) {
  const auto contents = ReadFile(file);
  if (!contents) return false;
  Default();
  for (std::string_view line : SplitLines(*contents)) {
    const uint16_t id = CheckKeyword(TakeWord(line, " \t="));
    const size_t opening = line.find('"');
    if (opening == line.npos) continue;
    line.remove_prefix(opening + 1);
    // The last quote ends the text, so quotes within it are kept; without a closing one the text
    // is empty.
    CopyString(id, Contains(line, '"') ? line.substr(0, line.rfind('"')) : "");
  }
  return true;
}

const char *TLanguage::Text(unsigned number) const {
  const bool isMonth = number >= FirstMonth && number <= LastMonth;
  return number < Texts.size() && !isMonth ? Texts[number].c_str() : "";
}

const char *TLanguage::Month(int month) const {
  return Texts[month >= 1 && month <= 12 ? FirstMonth + month - 1 : FirstMonth].c_str();
}

uint16_t TLanguage::CheckKeyword(std::string_view word) {
  const auto texts = BuiltInTexts();
  const auto found = std::ranges::find_if(texts, [&](const auto &text) { return EqualsNoCase(text.Keyword, word); });
  // The empty word needs its own test, because one built-in row has an empty keyword.
  return word.empty() || found == texts.end() ? 0 : found - texts.begin() + 1;
}

void TLanguage::CopyString(uint16_t id, std::string_view text) {
  // SetField gets the text as written: escapes are not resolved in the fields.
  if (id == 0 || id >= Texts.size() || SetField(static_cast<TText>(id), text)) return;
  Texts[id] = Unescape(text);
}

bool TLanguage::SetField(TText id, std::string_view text) {
  const char letter = text.empty() ? '\0' : text.front();
  switch (id) {
    case TText::LanguageName: LanguageName = text; return true;
    case TText::MenuName: MenuName = text; return true;
    case TText::TextFiles: TextFiles = text; return true;
    case TText::MenuPath: MenuPath = text; return true;
    case TText::YesKey: YesKey = letter; return true;
    case TText::NoKey: NoKey = letter; return true;
    case TText::HelpKey: HelpKey = letter; return true;
    case TText::MaleKey: MaleKey = letter; return true;
    case TText::FemaleKey: FemaleKey = letter; return true;
    default: return false;
  }
}
