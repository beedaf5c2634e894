/*
 * Builds the braced texts of a packet and takes received ones apart. Enclose escapes what a reader
 * would take for a mark, and FirstSymbol undoes it while the constructor of TEmsiBody has
 * ReadField collect one field after another. A received body may break off anywhere, and the
 * accessors answer an index out of range with an empty view.
 */
#include "bbs/mailer/emsi_packet.h"

#include "common/version.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t MostFields = 40;

std::string Enclose(std::initializer_list<std::string_view> texts, char open, char close) {
  std::string result;
  for (const std::string_view text : texts) {
    result += open;
    for (const char c : text) {
      result += Contains("{}[]", c) ? Format("\\%02X", c) : std::string(c == '\\' ? 2 : 1, c);
    }
    result += close;
  }
  return result;
}

struct TSymbol {
  char Value;
  size_t Width;  // above 1 the symbol is escaped, and so plain text
};

TSymbol FirstSymbol(std::string_view text, bool inSubfield) {
  const char c = text[0];
  const bool doubled = text.size() >= 2 && text[1] == c;
  if (doubled && (c == '\\' || c == '}' || (c == ']' && inSubfield))) return {c, 2};
  if (c == '\\' && text.size() >= 3 && IsHexDigit(text[1]) && IsHexDigit(text[2])) {
    return {char(LeadingNumber(text.substr(1, 2), 16)), 3};
  }
  return {c, 1};
}

}  // namespace

std::string EmsiMailerName() { return Format("%s/Linux", SystemProductName); }

std::string EmsiFields(std::initializer_list<std::string_view> texts) { return Enclose(texts, '{', '}'); }

std::string EmsiSubfields(std::initializer_list<std::string_view> texts) {
  return '{' + Enclose(texts, '[', ']') + '}';
}

std::string EmsiPacketText(std::string_view name, std::string_view body) {
  return Format("%s%04X", name, body.size()).append(body);
}

TEmsiBody::TEmsiBody(std::string_view body) {
  for (size_t open = body.find('{'); open != body.npos && Fields.size() < MostFields;) {
    // End is the closing brace or the end of the body, and the next search starts there, so
    // anything between two fields is skipped.
    Fields.push_back(ReadField(body, open + 1));
    open = body.find('{', Fields.back().End);
  }
}

TEmsiBody::TField TEmsiBody::ReadField(std::string_view body, size_t start) {
  TField field{.Text = {}, .Subfields = {}, .Start = start, .End = start};
  for (bool inSubfield = false; field.End < body.size();) {
    const TSymbol symbol = FirstSymbol(body.substr(field.End), inSubfield);
    // An escaped symbol carries no mark and so cannot end anything: in [a\5Db] the code has width
    // 3, and the subfield becomes a]b.
    const char mark = symbol.Width == 1 ? symbol.Value : '\0';
    if (mark == '}') break;
    field.End += symbol.Width;
    field.Text += symbol.Value;
    if (mark == (inSubfield ? ']' : '[')) {
      inSubfield = !inSubfield;
      if (inSubfield) field.Subfields.emplace_back();
    } else if (inSubfield) {
      field.Subfields.back() += symbol.Value;
    }
  }
  return field;
}

// The view points into this object and must not outlive it.
std::string_view TEmsiBody::Field(size_t index) const {
  return index < Fields.size() ? Fields[index].Text : std::string_view();
}

std::string_view TEmsiBody::Subfield(size_t index, size_t subfield) const {
  if (index >= Fields.size() || subfield >= Fields[index].Subfields.size()) return {};
  return Fields[index].Subfields[subfield];
}

size_t TEmsiBody::FindExtra(std::string_view name) const {
  // Goes from the end, so the last of several equal names counts. A name stands before its values,
  // so the lowest hit is 1, which leaves 0 free for a miss.
  for (size_t index = Fields.size(); index-- > 1;) {
    if (EqualsNoCase(Fields[index - 1].Text, name)) return index;
  }
  return 0;
}

std::string TEmsiBody::Without(size_t index, std::string_view body) const {
  std::string rest(body);
  if (index < Fields.size()) rest.erase(Fields[index].Start, Fields[index].End - Fields[index].Start);
  return rest;
}
