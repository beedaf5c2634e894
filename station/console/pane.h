// A borderless window of the console in which lines of text scroll by.
#pragma once

#include <string_view>

struct TArea {
  int Top, Left, Bottom, Right;
};

// Without a console nothing is opened and every operation is skipped. The text may be a stranger's.
class TPane {
 public:
  // Lines are cut to `width` characters.
  TPane(const TArea &area, int attr, size_t width);
  TPane(const TPane &) = delete;
  TPane &operator=(const TPane &) = delete;
  ~TPane();

  bool Opened() const { return Window != 0; }  // without a console there is nothing to show a line on
  void StartAtBottom();
  void NewLine(std::string_view text);
  void Rewrite(std::string_view text);  // the current line
  void Clear();

 private:
  bool Activate() const;
  void Show(std::string_view text) const;

  int Window = 0;
  size_t Width;
};
