// An echomail area that is only passed on. It stores nothing: the last message added stays loaded, under any number.
#pragma once

#include "mailstore/mailstore.h"

class PASSTHR final : public TMailStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  PASSTHR() : TMailStore({.NewKeepsAddresses = true, .NewMonth = 1}) {}

  bool Add(const TTextLines &lines) override;
  // An address that the source leaves empty stays as it was.
  bool Add(const TMailStore *source) override;
  bool ReadHeader(uint32_t /*number*/) override { return true; }
  // Only moves the cursor of the lines to the first: the message is in Text already.
  bool Read(uint32_t number, TTextLines &lines, int width) override;

  uint32_t Number() override { return 0; }
  uint32_t Lowest() override { return 0; }
  uint32_t Highest() override { return 0; }
  bool Next(uint32_t & /*number*/) override { return false; }
  bool Previous(uint32_t & /*number*/) override { return false; }
  bool GetHWM(uint32_t &mark) override;
};
