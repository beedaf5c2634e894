/*
 * Puts a list of addresses with its Add and Remove buttons into a dialog. The list itself stays
 * with the panel's callbacks: Addresses is asked again at each drawing and each removal, so no
 * copy here can go stale between them.
 */
#include "station/setup/address_panel.h"

#include <algorithm>

#include "station/setup/lists.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"
#include "widgets/fields.h"

namespace {

constexpr int PickerRows = 10;

std::string RowOf(std::string_view address) { return Format(" %-17.17s ", address); }

std::vector<std::string> RowsOf(std::vector<std::string> addresses) {
  for (std::string &row : addresses) row = RowOf(row);
  return addresses;
}

void AskAndAdd(const TAddressPanel &panel) {
  const auto entry = InputLine({10, 20, 12, 59}, panel.AddTitle, " Address ", 26);
  if (entry && !Complain(panel.AddTitle, CheckAddresses(*entry))) panel.Add(*entry);
}

void PickAndRemove(const TAddressPanel &panel) {
  const std::vector<std::string> addresses = panel.Addresses();
  const auto index = PickFromPanel({panel.PickerTop, 24, panel.PickerTop + PickerRows - 1, 42}, RowsOf(addresses));
  // The index counts in the list fetched above, so Remove has to see the addresses in the same
  // order as Addresses gave them.
  if (index && MessageBox(panel.RemoveTitle, Format("Remove %s ?", addresses[*index]))) panel.Remove(*index);
}

}  // namespace

TComplaint CheckAddresses(std::string_view entry) {
  // Only what precedes the first '@' must hold a digit: "2:100/2@net" passes, "net" and "@net1" do
  // not.
  if (std::ranges::none_of(entry.substr(0, entry.find('@')), IsDigit)) return "That is not an address";
  for (const std::string_view address : SplitWords(entry)) {
    for (const std::string_view part : SplitWords(address.substr(0, address.find('@')), ":/.<>!")) {
      // Each part has to fit 16 bits: in "2:100/70000" the last one is above 65535, and the whole
      // entry is refused.
      const int64_t number = LeadingNumber(part);
      if (number < 0 || number > UINT16_MAX) return NumberOutOfRange;
    }
  }
  return {};
}

void TAddressPanel::PlaceIn(TDialog &dialog) const {
  dialog.Buttons.push_back({1, 22, "  Add   ", 'A', [this] { AskAndAdd(*this); }});
  dialog.Buttons.push_back({3, 22, " Remove ", 'R', [this] { PickAndRemove(*this); }});
  dialog.Draw = [this] { DrawPanel(0, Height, RowOf(""), RowsOf(Addresses())); };
}
