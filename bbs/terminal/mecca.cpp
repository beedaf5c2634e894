#include "bbs/terminal/mecca.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bbs/terminal/embedded.h"
#include "plyx/colors.h"
#include "vesk_api/support/text.h"

namespace {

// In the order of the PC's colours.
constexpr std::string_view ColorKeywords[] = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",      "brown",  "gray",
    "darkgray", "lightblue", "lightgreen", "lightcyan", "lightred", "lightmagenta", "yellow", "white",
};

struct TKeyword {
  std::string_view Word;
  std::string_view Code;
};

constexpr TKeyword MeccaKeywords[] = {
    {"bell", "^G"},
    {"bs", "^H"},
    {"cls", "^L"},
    {"cr", "^M"},
    {"lf", "^J"},
    {"tab", "^I"},
    {"enter", "^A"},
    {"repeat", "^Y"},
    {"clreol", "^V^G"},
    {"locate", "^V^H"},
    {"up", "^V^C"},
    {"down", "^V^D"},
    {"left", "^V^E"},
    {"right", "^V^F"},
    {"repeatseq", "^V^Y"},
    {"age", "^F2"},
    {"city", "^F^C"},
    {"date", "^F^D"},
    {"dl", "^F^X"},
    {"fname", "^F^F"},
    {"first", "^F^F"},
    {"length", "^F^L"},
    {"minutes", "^F^K"},
    {"ratio", "^F^Y"},
    {"remain", "^F^O"},
    {"syscall", "^F^Q"},
    {"time", "^F^T"},
    {"timeoff", "^F^P"},
    {"ul", "^FR"},
    {"user", "^F^B"},
    {"usercall", "^F^E"},
    {"quote", "^F^A"},
    {"pause", "^F^G"},
    {"file_carea", "^W^FA"},
    {"file_cname", "^W^FN"},
    {"msg_carea", "^W^MA"},
    {"msg_cmsg", "^W^ML"},
    {"msg_cname", "^W^MN"},
    {"msg_hmsg", "^W^MH"},
    {"msg_nummsg", "^W^M#"},
    {"node_num", "^WjN"},
    {"phone", "^WP"},
    {"realname", "^WR"},
    {"iftask", "^Wb"},
    {"sys_name", "^R^C"},
    {"sysop_name", "^R^D"},
    {"choice", "^OU"},
    {"menu", "^OR"},
    {"open", "^OO"},
    {"color", "^OE"},
    {"colour", "^OE"},
    {"endcolor", "^Oe"},
    {"endcolour", "^Oe"},
    {"rip", "^OG"},
    {"endrip", "^OI"},
    {"quit", "^OQ"},
};

constexpr char AttributeEscape = Ctrl('P');

// A colour is written only when no later word can change it any more.
class TTranslation {
 public:
  void Add(std::string_view word) {
    const auto *color = std::ranges::find(ColorKeywords, word);
    const auto *keyword = std::ranges::find(MeccaKeywords, word, &TKeyword::Word);
    if (word == "on") {
      Background = true;
    } else if (word == "blink") {
      if (Attribute) *Attribute |= plyx::BlinkBit;
    } else if (color != std::end(ColorKeywords)) {
      AddColor(static_cast<int>(color - std::begin(ColorKeywords)));
    } else if (IsDigit(word.front())) {
      Finish() += static_cast<char>(LeadingNumber(word));
    } else if (keyword != std::end(MeccaKeywords) && !Background) {
      Finish() += FromCaretNotation(keyword->Code);
    }
  }

  std::string &Finish() {
    if (!Attribute) return Bytes;
    Bytes += SET_COLOR;
    if (*Attribute == AttributeEscape) {
      Bytes += AttributeEscape;
      *Attribute |= plyx::BlinkBit;
    }
    Bytes += static_cast<char>(*std::exchange(Attribute, std::nullopt));
    return Bytes;
  }

 private:
  void AddColor(int color) {
    if (!std::exchange(Background, false)) {
      Finish();
      Attribute = color;
    } else if (Attribute) {
      Attribute = plyx::attrib(*Attribute, color);
    }
  }

  std::string Bytes;
  std::optional<int> Attribute;
  bool Background = false;  // "on" waits for its colour
};

}  // namespace

std::string TranslateKeywords(std::string_view list) {
  TTranslation translation;
  for (const std::string_view word : SplitWords(list)) translation.Add(ToLower(word));
  return translation.Finish();
}

std::string FromCaretNotation(std::string_view code) {
  std::string bytes;
  for (size_t i = 0; i < code.size(); i++) bytes += code[i] == '^' ? Ctrl(code[++i]) : code[i];
  return bytes;
}
