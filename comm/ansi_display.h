// Draws a BBS session's output into the kit's active window, as a caller's ANSI terminal would.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "plyx/colors.h"

// A sequence may be split over any number of calls. Unknown and malformed ones are dropped.
class TAnsiDisplay {
 public:
  // Returns what the terminal answers to this byte, which is nearly always nothing.
  std::string_view Put(char byte);

 private:
  static constexpr size_t ParamLimit = 10;

  int TextAttribute = plyx::attrib(plyx::Black, plyx::LightGray);
  std::array<int, ParamLimit> Params{};
  size_t ParamCount = 0;  // index of the one being collected; those past the limit are ignored
  char LastByte = 0;
  bool InSequence = false;

  std::string_view Collect(char byte);
  std::string_view Execute(char command);
  void SetColors();
};
