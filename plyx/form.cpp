#include "plyx/form.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "plyx/text.h"
#include "plyx/window.h"

namespace plyx {
namespace {

// The one code by which the editor knows a key that has several.
int canonical(int key) {
  switch (key) {
    case KeyRubout: return KeyBackspace;
    case ScanKeypadPeriod: return ScanPeriod;
    case ScanEnter:
    case ScanTab:
    case ScanEsc:
    case ScanBackspace:
    case ScanCtrlR:
    case ScanCtrlT:
    case ScanCtrlU:
    case ScanCtrlY: return keychar(key);
    default: return key;
  }
}

class TFormEditor {
 public:
  explicit TFormEditor(FormRecord form) : Form(std::move(form)) {}

  ErrorCode Run() {
    const TTypingScope typing;
    const int window = whandle();
    Enter(0);
    OfferReplacement();
    while (!Result) {
      Field().Draw(Form.activeAttr, Position);
      wgotoxy(Field().row, Field().ColumnOf(Position));
      const int key = canonical(getxch());
      wactiv(window);  // a hot key may have left another on top
      Press(key);
    }
    return *Result;
  }

 private:
  FieldRecord &Field() { return Form.fields[Current]; }
  int FieldCount() const { return static_cast<int>(Form.fields.size()); }
  int NextField() const { return (Current + 1) % FieldCount(); }
  int PreviousField() const { return (Current + FieldCount() - 1) % FieldCount(); }
  int LastPosition() { return Field().Length() - 1; }
  int AfterText() { return std::min(Field().TextLength(), LastPosition()); }

  void Press(int key) {
    const bool replacing = std::exchange(Replacing, false);
    if (Conclude(key) || ChangeField(key) || MoveCursor(key) || Edit(key)) return;
    Replacing = replacing;
    Type(keychar(key));
  }

  // Each of the next four returns whether the key was one of its own.
  bool Conclude(int key) {
    if (key == KeyEsc) {
      if (wescapes()) Abandon();
    } else if (key == ScanCtrlEnter) {
      Finish();
    } else if (key == KeyEnter) {
      if (Field().IsDecimal() && Position > 0) Field().Blank(Position, Field().Length());
      NextField() == 0 ? Finish() : TabTo(NextField());
    } else {
      return false;
    }
    return true;
  }

  bool ChangeField(int key) {
    switch (key) {
      case KeyTab:
      case KeyShiftTab: TabTo(key == KeyTab ? NextField() : PreviousField()); return true;
      case KeyUp:
      case KeyDown: MoveVertically(key == KeyUp ? -1 : 1); return true;
      case KeyCtrlHome: MoveTo(0); return true;
      case KeyCtrlEnd: MoveToEndOf(FieldCount() - 1); return true;
      default: return false;
    }
  }

  bool MoveCursor(int key) {
    switch (key) {
      case KeyLeft: Position > 0 ? Advance(Position - 1) : MoveToEndOf(PreviousField()); return true;
      case KeyRight: Advance(Position + 1); return true;
      case KeyHome: Position = 0; return true;
      case KeyEnd:
        Position = Position == AfterText() || Field().TextLength() == 0 ? LastPosition() : AfterText();
        return true;
      case KeyCtrlLeft: Position = WordBefore(); return true;
      case KeyCtrlRight: Advance(WordAfter()); return true;
      default: return false;
    }
  }

  bool Edit(int key) {
    switch (key) {
      case KeyInsert: Inserting = !Inserting; return true;
      case KeyBackspace: Backspace(); return true;
      case ScanCtrlBackspace: Position > 0 ? DeleteWordBefore() : Backspace(); return true;
      case KeyDelete: Field().Erase(Position, Position + 1); return true;
      case ctrlkey('T'): Field().Erase(Position, WordAfter()); return true;
      case ctrlkey('Y'): BlankLaterFields(); [[fallthrough]];
      case ctrlkey('U'): Field().Blank(Position, Field().Length()); return true;
      case ctrlkey('R'):
        Field().Restore();
        Position = 0;
        return true;
      case ScanPeriod:
        if (Field().IsDecimal()) SkipToFraction();
        return Field().IsDecimal();
      default: return false;
    }
  }

  void Type(char typed) {
    FieldRecord &field = Field();
    const std::optional<char> ch = field.Admit(Replacing ? 0 : Position, typed);
    if (!ch) return;
    if (std::exchange(Replacing, false)) {
      Position = 0;
      field.Blank(0, field.Length());
    }
    field.Store(Position, *ch, Inserting);
    if (Position < LastPosition()) {
      if (++Position == field.integerLength && field.IsDecimal()) field.AlignInteger();
    } else if (NextField() != 0) {
      TabTo(NextField());
    } else if (field.IsDecimal()) {
      Position = 0;
    }
  }

  int WordBefore() { return Field().SkipBack(Field().SkipBack(Position, true), false); }
  int WordAfter() { return Field().SkipOn(Field().SkipOn(Position, false), true); }

  void Remove(int from, int to) {
    Inserting ? Field().Erase(from, to) : Field().Blank(from, to);
    Position = from;
  }

  void Backspace() {
    if (Position > 0) {
      Remove(Position - 1, Position);
    } else if (Current > 0 && MoveTo(Current - 1) && Field().TextLength() > 0) {
      Remove(Field().TextLength() - 1, Field().TextLength());
    }
  }

  void DeleteWordBefore() { Remove(Field().SkipBack(WordBefore(), true), Position); }

  void BlankLaterFields() {
    for (FieldRecord &field : std::span(Form.fields).subspan(Current + 1)) {
      field.Blank(0, field.Length());
      field.DrawAfresh(Form.fieldAttr);
    }
  }

  void SkipToFraction() {
    FieldRecord &field = Field();
    field.Blank(std::min(Position, field.integerLength), field.integerLength);
    field.AlignInteger();
    Position = std::min(field.integerLength, LastPosition());
  }

  // Past the end of the field lies the start of the next.
  void Advance(int position) {
    if (position <= LastPosition()) {
      Position = position;
    } else {
      MoveTo(NextField());
    }
  }

  void Enter(int index) {
    Current = index;
    Position = 0;
    _winfo.helpCategory = Field().helpCategory;
  }

  void OfferReplacement() {
    Replacing = Field().mode == FieldUpdate;
    if (Replacing) Position = AfterText();
  }

  // A field that fails its check keeps the cursor, on the error.
  [[nodiscard]] bool Leave() {
    if (const std::optional<int> error = Field().FindError()) {
      Position = *error;
      return false;
    }
    Field().DrawAfresh(Form.fieldAttr);
    return true;
  }

  bool MoveTo(int index) {
    if (!Leave()) return false;
    Inserting = false;
    Enter(index);
    return true;
  }

  void MoveToEndOf(int index) {
    if (MoveTo(index)) Position = LastPosition();
  }

  void TabTo(int index) {
    if (MoveTo(index)) OfferReplacement();
  }

  void MoveVertically(int sign) {
    const int row = Field().row;
    const int column = Field().ColumnOf(Position);
    const auto nearest = std::ranges::min_element(Form.fields.rbegin(), Form.fields.rend(), {}, [&](const auto &field) {
      const int ahead = sign * (field.row - row);
      const int reached = std::clamp(column, field.col, field.col + field.visibleWidth - 1);
      return std::tuple(ahead <= 0, ahead, std::abs(reached - column));
    });
    if (sign * (nearest->row - row) <= 0) return;
    if (MoveTo(static_cast<int>(&*nearest - Form.fields.data()))) Position = Field().PositionNear(column);
  }

  void Finish() {
    if (!Leave()) return;
    for (const FieldRecord &field : Form.fields) *field.target = field.buffer;
    Result = Success;
  }

  void Abandon() {
    for (FieldRecord &field : Form.fields) {
      field.Restore();
      field.DrawAfresh(Form.fieldAttr);
    }
    Result = Escaped;
  }

  FormRecord Form;
  int Current = 0;
  int Position = 0;
  bool Inserting = true;
  bool Replacing = false;  // the next character typed replaces the whole text
  std::optional<ErrorCode> Result;
};

ErrorCode checkform() {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  return wresult(_winfo.active->forms.empty() ? ErrNoForm : Success);
}

}  // namespace

ErrorCode winpbeg(int fieldAttr, int activeAttr) {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  _winfo.active->forms.push_back({mapattr(fieldAttr), mapattr(activeAttr), {}});
  return wresult(Success);
}

ErrorCode winpdef(int row, int col, std::string &target, std::string_view mask, int conversion, int mode,
                  Validator validate, int helpCategory, int visibleWidth) {
  if (checkform() != Success || wgotoxy(row, col) != Success) return _winfo.errorCode;
  FieldRecord field;
  if (!field.ParseMask(mask)) return wresult(ErrFormat);
  field.row = row;
  field.col = col;
  field.target = &target;
  field.conversion = static_cast<char>(conversion);
  field.mode = mode;
  field.validate = std::move(validate);
  field.helpCategory = helpCategory;
  field.visibleWidth = std::min(static_cast<int>(field.layout.size()), _winfo.active->Columns() - col);
  if (visibleWidth > 0) field.visibleWidth = std::min(field.visibleWidth, visibleWidth);

  if (mode == FieldNew) target.clear();
  field.targetEnd = std::min(static_cast<int>(target.size()), field.Length());
  strsetsz(target, field.Length());
  field.Restore();
  FormRecord &form = _winfo.active->forms.back();
  field.DrawAfresh(form.fieldAttr);
  form.fields.push_back(std::move(field));
  return wresult(Success);
}

ErrorCode winpread() {
  if (checkform() != Success) return _winfo.errorCode;
  std::vector<FormRecord> &forms = _winfo.active->forms;
  if (forms.back().fields.empty()) return wresult(ErrNoFields);
  TFormEditor editor(std::move(forms.back()));
  forms.pop_back();
  return wresult(editor.Run());
}

}  // namespace plyx
