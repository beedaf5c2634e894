// The field that chooses a message base's format.
#pragma once

#include "vesk_api/storage.h"
#include "widgets/fields.h"

// Steps through `cycle`. Any other code stays, and shows no word unless it is `alsoShown`.
TDialogField Storage(TNumberRef code, const std::vector<int> &cycle, std::optional<StorageCode> alsoShown = {});
