/*
 * Parses a table of address lines with both results preset to "kept", which shows the fields that
 * a line leaves alone.
 */
#include "mailstore/address_line.h"

#include <gtest/gtest.h>

#include "common/fixed_text.h"

namespace {

TEST(AddressLine, GivesWhatItHoldsAndLeavesTheRest) {
  // A bare address leaves the name as it was, whereas empty text before the brackets makes it
  // empty. A missing closing bracket or parenthesis is tolerated.
  const struct {
    const char *Line, *Name, *Address;
  } cases[] = {
      {"a@b.org  (Ann (QA) Lee)", "Ann (QA) Lee", "a@b.org"},
      {"a@b.org (Ann <x>", "Ann <x>", "a@b.org"},
      {" \"Help Desk (Sales)\" <a@b.org>", "Help Desk (Sales)", "a@b.org"},
      {"\"Sad :( <x>\" <a@b.org>", "Sad :( <x>", "a@b.org"},
      {"Ann Lee <a@b.org", "Ann Lee", "a@b.org"},
      {"<a@b.org>", "", "a@b.org"},
      {"a@b.org, c@d.org", "kept", "a@b.org"},
      {"a@b.org via (Ann)", "a@b.org", "kept"},
      {"Ann Lee", "kept", "kept"},
  };
  for (const auto &c : cases) {
    TFixedText<36> name("kept");
    std::string address = "kept";
    EXPECT_EQ(ParseAddress(c.Line, name, address), std::string_view(c.Line) != "Ann Lee");
    EXPECT_EQ(name.View(), c.Name);
    EXPECT_EQ(address, c.Address);
  }
}

}  // namespace
