#include "widgets/widgets.h"

#include <algorithm>

#include "plyx/form.h"
#include "plyx/keyboard.h"
#include "plyx/output.h"
#include "plyx/text.h"
#include "plyx/window.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"
#include "widgets/dialog.h"

namespace {

constexpr int ButtonWidth = 8;

int Length(std::string_view text) { return static_cast<int>(text.size()); }

size_t TrailingBlanks(std::string_view text) { return text.size() - TrimRight(text, " ").size(); }

// Blanks that were typed at the end are dropped, but those that the text had stay unless they were deleted, or unless
// the rest would not fit with them.
std::string Edited(std::string_view before, std::string_view after, int most) {
  std::string edited(TrimRight(after, " "));
  edited.append(std::min(TrailingBlanks(before), TrailingBlanks(after)), ' ');
  if (Length(edited) > most && Length(TrimRight(edited, " ")) <= most) edited.resize(most);
  return edited;
}

std::string TooLong(int most) {
  return most == 1 ? "At most one character fits here" : Format("At most %d characters fit here", most);
}

std::string_view WindowTitle() {
  return plyx::_winfo.active != nullptr ? Trim(plyx::_winfo.active->title.value_or("")) : "";
}

}  // namespace

TDialogWindow::TDialogWindow(const TOutline &outline, std::string_view title, const TWindowLook &look)
    : Title(title),
      Handle(
          plyx::wopen(outline.Top, outline.Left, outline.Bottom, outline.Right, look.Box, look.BorderAttr, look.Attr)) {
  if (Handle == 0) return;
  plyx::wshadow(plyx::ShadowAttr);
  plyx::wtitle(Title, plyx::TitleCenter, look.TitleAttr);
}

TDialogWindow::~TDialogWindow() {
  if (Handle != 0 && plyx::wactiv(Handle) == plyx::Success) plyx::wclose();
}

void ClearScreen() {
  plyx::wcloseall();
  plyx::showcur();
  plyx::videoupdate();
  plyx::closevideo();
}

void DisplayButton(int row, int col, std::string_view text, int attr) {
  const int width = Length(text) > ButtonWidth ? Length(text) + 1 : ButtonWidth;
  plyx::wprintc(row, col + width, attr, plyx::GlyphLowerHalf);
  plyx::wprints(row + 1, col, attr, " " + std::string(width, plyx::GlyphUpperHalf));
  plyx::wprints(row, col, ItemAttr, std::string(width, ' '));
  plyx::wprints(row, col + (width - Length(text)) / 2, ItemAttr, text);
}

void DisplayTextField(int row, int col, std::string_view text, int size, int width) {
  std::string cells(text);
  plyx::wprints(row, col, FieldAttr, plyx::strsetsz(cells, std::min(size, width)));
}

bool GetTextField(int row, int col, std::string &text, int size, int width, FieldEcho echo) {
  if (plyx::wchkcoord(row, col) || size < 2) return false;
  const int most = size - 1;
  std::string field = text;
  std::string edited = text;
  // The form hands back its field padded, but its check sees the text as far as it goes.
  const auto check = [&](std::string &typed) {
    edited = Edited(text, typed, most);
    if (Length(edited) <= most) return 0;
    MessageBox(WindowTitle(), TooLong(most));
    plyx::showcur();
    return most + 1;
  };
  // One position more than fits, so that too long an entry is seen and refused, and not cut.
  const std::string mask(most + 1, '?');
  const int conversion = echo == FieldEcho::Stars ? plyx::ConvertHidden : plyx::ConvertNone;
  plyx::winpbeg(FieldAttr, FieldAttr);
  plyx::winpdef(row, col, field, mask, conversion, plyx::FieldUpdate, check, 0, width);
  plyx::showcur();
  const bool entered = plyx::winpread() == plyx::Success;
  plyx::hidecur();
  if (entered) text = edited;
  return entered;
}

std::optional<std::string> InputLine(const TOutline &outline, std::string_view title, std::string_view label,
                                     int length, FieldEcho echo) {
  const TDialogWindow window(outline, title);
  if (!window) return std::nullopt;
  plyx::wprints(0, 1, ItemBarAttr, label);
  std::string text;
  if (!GetTextField(0, Length(label) + 2, text, length + 1, length, echo) || text.empty()) return std::nullopt;
  return text;
}

void DisplayFlags(int row, int col, uint32_t flags) {
  for (int flag = 0; flag < AccessFlagCount; flag++) {
    const bool set = (flags & AccessFlagBit(flag)) != 0;
    plyx::wprintc(row, col + flag + flag / AccessFlagsPerGroup, FieldAttr, set ? 'X' : '-');
  }
}

void DisplayWord(int row, int col, int value, std::initializer_list<std::string_view> words) {
  if (value >= 0 && value < std::ssize(words)) plyx::wprints(row, col, FieldAttr, words.begin()[value]);
}

void DisplayChoice1(int row, int col, int value) { DisplayWord(row, col, value, {"No ", "Yes", "Ask"}); }

void DisplayChoice2(int row, int col, int value) {
  DisplayWord(row, col, value, {"No    ", "Yes   ", "Ask   ", "Detect"});
}

void DisplayChoice3(int row, int col, int value) { DisplayWord(row, col, value, {"No      ", "Yes     ", "Required"}); }

void DisplayYesNo(int row, int col, int value, bool orRequired) {
  orRequired ? DisplayChoice3(row, col, value) : DisplayWord(row, col, value, {"No ", "Yes"});
}

std::optional<size_t> PickRow(const TOutline &at, int attr, int barAttr, const plyx::PickItems &rows, int initial) {
  if (rows.count == 0) {
    MessageBox(WindowTitle(), ListEmpty);
    return std::nullopt;
  }
  const int chosen =
      plyx::wpickitems(at.Top, at.Left, at.Bottom, at.Right, plyx::BoxNone, attr, attr, barAttr, rows, initial);
  return chosen != plyx::PickCancelled ? std::optional<size_t>(chosen) : std::nullopt;
}

bool MessageBox(std::string_view title, std::string_view text, int titleAttr, int buttonIndent) {
  constexpr int UsualTextWidth = 28;
  constexpr int MostWidening = 22;
  const int margin = std::clamp((Length(text) - UsualTextWidth + 1) / 2, 0, MostWidening);
  TDialogButtons buttons = OkCancel(3);
  for (TDialogButton &button : buttons) button.Col += buttonIndent;
  return RunDialog({.Title = title,
                    .Outline = {9, 24 - margin, 15, 55 + margin},
                    .Buttons = buttons,
                    .Draw = [&] { plyx::wprints(1, 2, AlertAttr, text); },
                    .Attr = AlertAttr,
                    .TitleAttr = titleAttr});
}
