// One field of a form: its text, and how that is edited and shown. Positions count input positions from 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plyx/form.h"
#include "plyx/mask.h"

namespace plyx {

struct FieldRecord {
  int row = 0, col = 0;
  std::string *target = nullptr;
  char conversion = ConvertNone;
  int mode = FieldNew;
  Validator validate;
  int helpCategory = 0;

  std::vector<MaskElement> mask;  // one for each position
  std::vector<int> columns;       // where each position lies in `layout`
  std::string layout;             // the literal text and the point, with blanks for the positions
  int integerLength = 0;          // positions before the decimal point
  int visibleWidth = 0;
  int scroll = 0;  // columns of the layout hidden on the left

  std::string buffer;
  std::string echo;  // what hidden positions show: '*' where typed since the field was last shown afresh
  // The text ends here: blanks after it are only the padding of the buffer. The target's own blanks are text.
  int end = 0;
  int targetEnd = 0;

  [[nodiscard]] bool ParseMask(std::string_view text);

  int Length() const { return static_cast<int>(mask.size()); }
  bool IsDecimal() const { return conversion == ConvertDecimal; }
  // The length without trailing blanks.
  int TextLength() const;
  // The window column of a position, and the position nearest to a window column.
  int ColumnOf(int position) const { return col + columns[position] - scroll; }
  int PositionNear(int column) const;
  // Where the run of blanks (or of other characters) that lies before a position starts, or that from it on ends.
  int SkipBack(int position, bool blanks) const;
  int SkipOn(int position, bool blanks) const;

  // The character as it would be stored there; nothing when it is refused.
  std::optional<char> Admit(int position, char ch) const;
  void Store(int position, char ch, bool insert);
  // Both work on the positions from `from` up to, not including, `to`. Erase closes the gap.
  void Blank(int from, int to);
  void Erase(int from, int to);
  // Takes the target's text.
  void Restore();
  void AlignInteger();
  // Does nothing unless the field is decimal.
  void Align();
  // The position of the first error. The check sees the text without the padding.
  std::optional<int> FindError();

  // Scrolls so that the position is in view.
  void Draw(int attr, int position);
  void DrawAfresh(int attr);
};

struct FormRecord {
  int fieldAttr = 0, activeAttr = 0;
  std::vector<FieldRecord> fields;  // in the order of their definition
};

}  // namespace plyx
