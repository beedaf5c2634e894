// The windows that open over the reader's screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "station/widgets/widgets.h"

// A list to choose from, under a line of column headings. The window shows while the rows are being gathered.
class TListWindow {
 public:
  TListWindow(std::string_view title, std::string_view headings);

  // The row is cut or padded to the list's width.
  void Add(std::string row, bool startHere);
  // The index of the row chosen.
  std::optional<size_t> Pick() const;

 private:
  TDialogWindow Window;
  std::vector<std::string> Rows;
  size_t Start = 0;
};

// True after Ok.
bool Confirm(std::string_view title);
void Alert(std::string_view title, std::string_view text);

void CHelpDlg();
