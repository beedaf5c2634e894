#include "vesk_api/address.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/support/test_system.h"

namespace {

TEST(Address, ParsesEveryForm) {
  const std::pair<const char *, const char *> cases[] = {
      {"1:2/3.4@a.b", "1:2/3.4@a.b"},
      {"1:2/3@a.5", "1:2/3@a.5"},
      {"1:2/3.0", "1:2/3"},
      {"234/56", "0:234/56"},
      {"", "0:0/0"},
      {"2:ALL", "2:65535/65535"},
      {"1:234/56.*", "1:234/56.65535"},
      {"1:234/*.1", "1:234/0.1"},
      {"1:234/*", "1:234/65535"},
  };
  for (const auto &[text, shown] : cases) {
    TAddress address;
    address.Parse(text);
    EXPECT_EQ(address.String, shown);
  }
  EXPECT_EQ(AddressText(ParseAddress("2:all")), "2:0/0");
}

// After 2:100/5.1: what a word of a list leaves out.
TEST(Address, TakesWhatAListedWordLeavesOutFromTheAddressBefore) {
  const ADDR before = ParseAddress("2:100/5.1");
  const std::tuple<const char *, NodeLeftOut, const char *> cases[] = {
      {"7", NodeLeftOut::CarriesOver, "2:100/7"},
      {"200/7", NodeLeftOut::CarriesOver, "2:200/7"},
      {"3:200/7.2", NodeLeftOut::CarriesOver, "3:200/7.2"},
      {".3", NodeLeftOut::CarriesOver, "2:100/5.3"},
      {".3", NodeLeftOut::IsZero, "2:100/0.3"},
      {"0/7", NodeLeftOut::CarriesOver, "2:100/7"},
  };
  for (const auto &[word, nodeLeftOut, complete] : cases) {
    EXPECT_EQ(AddressText(CompleteFrom(before, ParseAddress(word), word, nodeLeftOut)), complete) << word;
  }
}

TEST(Address, StoresEachAddressOnce) {
  const TTestSystem system;
  TAddress list;
  EXPECT_TRUE(list.Add("2:250/10.1@fidonet"));
  EXPECT_FALSE(list.Add("2:250/10.1"));
  ASSERT_TRUE(list.Save(""));
  const std::string record = Le16(2) + Le16(250) + Le16(10) + Le16(1) + Padded("fidonet", 34);
  EXPECT_EQ(system.Read("address.dat"), record);

  system.Write("address.dat", record + "torn");
  ASSERT_TRUE(list.Load(system.Path()) && list.First());
  EXPECT_EQ(list.String, "2:250/10.1@fidonet");
  EXPECT_FALSE(list.Next());
}

}  // namespace
