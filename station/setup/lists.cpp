/*
 * Draws short panels inside dialogs and lets the operator pick from a panel or from a list of
 * records. Both pickers leave the bar and the keys to PickRow and get back an index. For records,
 * Offer is called once for each candidate and stores those that pass the search, and Pick then
 * turns the index into the key stored at the same position.
 */
#include "station/setup/lists.h"

#include <algorithm>

#include "plyx/output.h"
#include "plyx/video.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int PanelAttr = plyx::attrib(plyx::Black, plyx::Cyan);
constexpr int PanelBarAttr = plyx::attrib(plyx::Yellow, plyx::Cyan);
constexpr int HeadingsAttr = plyx::attrib(plyx::Yellow, plyx::LightGray);

}  // namespace

void DrawPanel(int top, int height, std::string_view emptyRow, std::span<const std::string> rows) {
  // Rows past the end of the list are painted with the empty row, which wipes out entries that
  // were removed: 3 entries in a height of 10 leave 7 empty rows.
  for (int i = 0; i < height; i++) plyx::wprints(top + i, 1, PanelAttr, i < std::ssize(rows) ? rows[i] : emptyRow);
}

std::optional<size_t> PickFromPanel(const TOutline &outline, std::span<const std::string> rows) {
  return PickRow(outline, PanelAttr, PanelBarAttr, plyx::pickitems(rows), 0);
}

void TRecordList::Offer(std::string_view key, std::string row, std::initializer_list<std::string_view> searched) {
  const auto matches = [&](std::string_view text) { return ContainsNoCase(text, Search); };
  // One matching text is enough. A record offered with no texts to search is dropped whenever
  // there is a search text.
  if (!Search.empty() && std::ranges::none_of(searched, matches)) return;
  // A key and its row are added together, since Pick relies on equal positions.
  Keys.emplace_back(key);
  Rows.push_back(std::move(row));
}

std::optional<std::string> TRecordList::Pick(std::string_view title, std::string_view headings,
                                             const TOutline &frame) const {
  const TDialogWindow window(frame, title);
  plyx::wprints(0, 0, HeadingsAttr, headings);
  // Leaves out the border and the line of headings: the default frame {7, 2, 23, 77} gives {9, 3,
  // 22, 76}.
  const TOutline below{frame.Top + 2, frame.Left + 1, frame.Bottom - 1, frame.Right - 1};
  // An index past the end starts the bar on the first row.
  const int current = static_cast<int>(std::ranges::find(Keys, CurrentKey) - Keys.begin());
  const auto chosen = PickRow(below, DialogAttr, FieldAttr, plyx::pickitems(Rows), current);
  return chosen ? std::optional(Keys[*chosen]) : std::nullopt;
}
