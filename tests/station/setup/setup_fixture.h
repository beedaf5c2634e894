#pragma once

#include <gmock/gmock.h>

#include "plyx/keys.h"
#include "station/globals.h"
#include "station/setup/setup.h"
#include "tests/support/dialog_user.h"
#include "tests/support/test_system.h"
#include "vesk_api/config.h"

// A first run: an empty directory and the built-in settings.
class TSetupTest : public testing::Test {
 protected:
  TSetupTest() {
    Config.Default();
    Cfg = &Config;
  }
  ~TSetupTest() override { Cfg = nullptr; }

  TTestSystem System;
  TConfig Config;
  TDialogUser Sysop;
};
