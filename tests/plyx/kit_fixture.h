/*
 * Puts a fake terminal under the kit for the length of a test. Keys are pushed before the call
 * that reads them, and snapshots of the whole screen let a test compare it before and after.
 */
#pragma once

#include <gmock/gmock.h>

#include "plyx/plyx.h"
#include "tests/support/fake_terminal.h"

class TKitTest : public testing::Test {
 protected:
  using Keys = std::vector<int>;

  static void Push(const Keys &keys) {
    for (const int key : keys) plyx::kbput(key);
  }

  static std::vector<plyx::Cell> Snapshot() {
    return plyx::wsave(0, 0, plyx::ScreenRows - 1, plyx::ScreenColumns - 1).cells;
  }

  static std::pair<int, int> Cursor() {
    std::pair<int, int> at;
    plyx::readcur(&at.first, &at.second);
    return at;
  }

  // Without a border and in the corner, so that window and screen positions agree.
  static void OpenPlain(int rows, int columns) {
    plyx::wopen(0, 0, rows - 1, columns - 1, plyx::BoxNone, plyx::NormalAttr, plyx::NormalAttr);
  }

  TFakeTerminal Terminal;
};
