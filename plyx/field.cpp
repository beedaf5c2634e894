#include "plyx/field.h"

#include <algorithm>

#include "plyx/help.h"
#include "plyx/output.h"
#include "plyx/text.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

std::string withoutblanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace

bool FieldRecord::ParseMask(std::string_view text) {
  std::optional<int> point;
  for (MaskElement element; (element = takemaskelement(text)).kind != MaskElement::End;) {
    if (element.kind == MaskElement::Input) {
      mask.push_back(element);
      columns.push_back(static_cast<int>(layout.size()));
      layout += ' ';
    } else if (element.kind == MaskElement::Literal) {
      layout += element.text;
    } else if (element.kind == MaskElement::Point && !point) {
      point = Length();
      layout += '.';
    } else {
      return false;
    }
  }
  integerLength = point.value_or(Length());
  return !mask.empty();
}

int FieldRecord::TextLength() const { return SkipBack(Length(), true); }

int FieldRecord::PositionNear(int column) const {
  const auto nearest = std::ranges::min_element(columns, {}, [&](int at) { return std::abs(col + at - column); });
  return static_cast<int>(nearest - columns.begin());
}

int FieldRecord::SkipBack(int position, bool blanks) const {
  while (position > 0 && (buffer[position - 1] == ' ') == blanks) --position;
  return position;
}

int FieldRecord::SkipOn(int position, bool blanks) const {
  while (position < Length() && (buffer[position] == ' ') == blanks) ++position;
  return position;
}

std::optional<char> FieldRecord::Admit(int position, char ch) const {
  ch = mask[position].Convert(ch, std::string_view(buffer).substr(0, position), {&conversion, 1});
  if (IsControl(ch) || (ch != ' ' && !mask[position].Accepts(ch))) return std::nullopt;
  return ch;
}

void FieldRecord::Store(int position, char ch, bool insert) {
  for (std::string *text : {&buffer, &echo}) strshr(std::span(*text).subspan(position), insert ? 1 : 0);
  buffer[position] = ch;
  echo[position] = '*';
  end = std::min(Length(), insert ? std::max(end, position) + 1 : std::max(end, position + 1));
}

void FieldRecord::Blank(int from, int to) {
  for (std::string *text : {&buffer, &echo}) text->replace(from, to - from, to - from, ' ');
  if (to >= end) end = std::min(end, from);
}

void FieldRecord::Erase(int from, int to) {
  for (std::string *text : {&buffer, &echo}) strshl(std::span(*text).subspan(from), to - from);
  if (from < end) end -= std::min(to, end) - from;
}

void FieldRecord::Restore() {
  buffer = *target;
  strsetsz(buffer, Length());
  echo.assign(Length(), ' ');
  end = targetEnd;
  Align();
}

void FieldRecord::AlignInteger() {
  if (integerLength == 0) return;
  end = Length();
  std::string digits = withoutblanks(buffer.substr(0, integerLength));
  digits.erase(0, digits.find_first_not_of('0'));
  if (digits.empty()) digits += '0';
  buffer.replace(0, integerLength, std::string(integerLength - digits.size(), ' ') + digits);
}

void FieldRecord::Align() {
  if (!IsDecimal()) return;
  end = Length();
  AlignInteger();
  buffer = buffer.substr(0, integerLength) + withoutblanks(buffer.substr(integerLength));
  buffer.resize(Length(), '0');
}

std::optional<int> FieldRecord::FindError() {
  Align();
  const int checked = strblank(buffer) ? 0 : Length();
  for (int position = 0; position < checked; ++position) {
    const char ch = buffer[position];
    if (!mask[position].Accepts(ch) && !(IsDecimal() && ch == ' ')) return position;
  }
  if (!validate) return std::nullopt;

  const THelpScope help;
  buffer.resize(end);
  const int error = validate(buffer);
  end = std::min(static_cast<int>(buffer.size()), Length());
  strsetsz(buffer, Length());
  if (error == 0) return std::nullopt;
  return error >= 1 && error <= Length() ? error - 1 : 0;
}

void FieldRecord::Draw(int attr, int position) {
  std::string cells = layout;
  for (int i = 0; i < Length(); ++i) {
    cells[columns[i]] = mask[i].Asks(ConvertHidden, {&conversion, 1}) ? echo[i] : buffer[i];
  }
  // While the text is scrolled the cursor stays on the right, so that what Backspace is about to take can be seen.
  scroll = std::max(0, columns[position] - visibleWidth + 1);
  wprints(row, col, attr, std::string_view(cells).substr(scroll, visibleWidth));
}

void FieldRecord::DrawAfresh(int attr) {
  echo.assign(Length(), ' ');
  Draw(attr, 0);
}

}  // namespace plyx
