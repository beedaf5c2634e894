// What the option dialogs share.
#pragma once

#include "station/globals.h"
#include "vesk_api/config.h"
#include "widgets/fields.h"

// Runs a dialog whose rows are bound to `Cfg`, and keeps the promise that setup.h makes for the option dialogs.
bool RunOptions(const TDialog &dialog);
