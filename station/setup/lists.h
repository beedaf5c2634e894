// Lists to look at and to choose from. A choice is a row's index, never its text, which may have been cut. With no row
// to choose, a picker says that the list is empty and gives nothing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "widgets/widgets.h"

// A panel is a short list inside a dialog, from column 1. It shows the first `height` rows.
void DrawPanel(int top, int height, std::string_view emptyRow, std::span<const std::string> rows);
std::optional<size_t> PickFromPanel(const TOutline &outline, std::span<const std::string> rows);

// The records of a database, in a window of their own under a line of column headings.
class TRecordList {
 public:
  // Without a search text every record is listed.
  explicit TRecordList(std::string_view currentKey, std::string_view search = {})
      : CurrentKey(currentKey), Search(search) {}

  // Lists the record unless the search text is in none of the texts `searched`, whatever the letter case.
  void Offer(std::string_view key, std::string row, std::initializer_list<std::string_view> searched = {});

  // The key of the record chosen.
  std::optional<std::string> Pick(std::string_view title, std::string_view headings,
                                  const TOutline &frame = {7, 2, 23, 77}) const;

 private:
  std::string CurrentKey, Search;
  std::vector<std::string> Keys, Rows;
};
