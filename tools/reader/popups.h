// The windows that open over the reader's screen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "widgets/widgets.h"

// A list to choose from, under a line of column headings. The window shows while the rows are being gathered.
class TListWindow {
 public:
  TListWindow(std::string_view title, std::string_view headings);

  // The index of the row chosen. A row is made only once it is needed, and is cut to the list's width. A start beyond
  // the end is the first row.
  std::optional<size_t> Pick(size_t count, size_t start, const std::function<std::string(size_t)> &makeRow) const;

 private:
  TDialogWindow Window;
};

// True after Ok.
bool Confirm(std::string_view title);
void Alert(std::string_view title, std::string_view text);

void CHelpDlg();
