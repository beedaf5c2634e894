// A list of addresses inside a dialog, with the buttons Add and Remove: the system's own, or the links of an echo.
#pragma once

#include <string>

#include "widgets/dialog.h"

// Refuses what would be stored as another address than the one typed.
TComplaint CheckAddresses(std::string_view entry);

struct TAddressPanel {
  std::string_view AddTitle, RemoveTitle;
  int Height = 0;
  int PickerTop = 0;  // on the screen
  std::function<std::vector<std::string>()> Addresses;
  std::function<void(std::string_view entry)> Add;
  std::function<void(size_t index)> Remove;  // once the operator has confirmed

  // Gives the dialog the list and its buttons. The panel must outlive the dialog.
  void PlaceIn(TDialog &dialog) const;
};

// Puts the cursor of a list on its entry `index`.
bool MoveToEntry(auto &list, size_t index) {
  bool found = list.First();
  while (found && index-- > 0) found = list.Next();
  return found;
}
