// The parts that dialogs are made of. Rows and columns count from the active window's interior; outlines are on the
// screen. Nothing here knows the station, so that the reader can link it too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plyx/pick.h"
#include "plyx/video.h"

inline constexpr int DialogAttr = plyx::attrib(plyx::White, plyx::LightGray);
inline constexpr int FieldAttr = plyx::attrib(plyx::White, plyx::Blue);
inline constexpr int AlertAttr = plyx::attrib(plyx::White, plyx::Red);
inline constexpr int ItemAttr = plyx::attrib(plyx::Black, plyx::Green);
inline constexpr int ItemBarAttr = plyx::attrib(plyx::White, plyx::Green);
inline constexpr int ButtonShadowAttr = plyx::attrib(plyx::Black, plyx::LightGray);

struct TOutline {
  int Top = 0, Left = 0, Bottom = 0, Right = 0;
};

struct TWindowLook {
  int BorderAttr = DialogAttr, Attr = DialogAttr, TitleAttr = DialogAttr;
  int Box = plyx::BoxSingle;
};

// A window with a border, a shadow and a centred title, which is open while the object lives.
class TDialogWindow {
 public:
  TDialogWindow(const TOutline &outline, std::string_view title, int attr = DialogAttr, int box = plyx::BoxDouble)
      : TDialogWindow(outline, title, TWindowLook{attr, attr, DialogAttr, box}) {}
  TDialogWindow(const TOutline &outline, std::string_view title, const TWindowLook &look);
  TDialogWindow(const TDialogWindow &) = delete;
  TDialogWindow &operator=(const TDialogWindow &) = delete;
  ~TDialogWindow();

  explicit operator bool() const { return Handle != 0; }

 private:
  std::string Title;
  int Handle;
};

// Closes every window and gives the terminal back.
void ClearScreen();

// `attr` colours the button's shadow: black on the window's background.
void DisplayButton(int row, int col, std::string_view text, int attr = ButtonShadowAttr);

// In these `size` is the longest text plus one. A field never passes the window's edge.
void DisplayTextField(int row, int col, std::string_view text, int size, int width);

enum class FieldEcho { Plain, Stars };

// Lets the operator edit `text`, which scrolls when it is longer than `width`. The text keeps whatever was not deleted,
// blanks and control characters at its end too, but blanks typed at the end are dropped. An entry longer than `size`
// allows is refused with a message, and the field stays open. False after Esc.
bool GetTextField(int row, int col, std::string &text, int size, int width, FieldEcho echo = FieldEcho::Plain);

// Asks for one text in a window of one line. Nothing after Esc or a blank entry.
std::optional<std::string> InputLine(const TOutline &outline, std::string_view title, std::string_view label,
                                     int length, FieldEcho echo = FieldEcho::Plain);

// The access flags are named A1 to D8. Flag 0 is A1, the highest bit.
inline constexpr int AccessFlagCount = 32;
inline constexpr int AccessFlagsPerGroup = 8;
constexpr uint32_t AccessFlagBit(int flag) { return 1U << (AccessFlagCount - 1 - flag); }

void DisplayFlags(int row, int col, uint32_t flags);

// These draw nothing for a value that has no word.
void DisplayWord(int row, int col, int value, std::initializer_list<std::string_view> words);
void DisplayChoice1(int row, int col, int value);  // No, Yes, Ask
void DisplayChoice2(int row, int col, int value);  // No, Yes, Ask, Detect
void DisplayChoice3(int row, int col, int value);  // No, Yes, Required
void DisplayYesNo(int row, int col, int value, bool orRequired = false);

inline constexpr std::string_view ListEmpty = "The list is empty";

// The index of the row chosen from a list without a border. With no rows it says so, in a box titled as the active
// window, and gives nothing.
std::optional<size_t> PickRow(const TOutline &at, int attr, int barAttr, const plyx::PickItems &rows, int initial);

// A red box with the buttons Ok (true) and Cancel. It widens for a long text.
bool MessageBox(std::string_view title, std::string_view text, int titleAttr = DialogAttr, int buttonIndent = 0);
