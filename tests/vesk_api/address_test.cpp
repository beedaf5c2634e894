/*
 * Checks how address texts are parsed and completed, and how a TAddress list is loaded, changed
 * and saved to address.dat. The file tests compare raw bytes with records built by hand. Saving is
 * tested as a merge of three lists: what was loaded, what this line made of it, and what the file
 * holds by then.
 */
#include "vesk_api/address.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

using TNodes = std::vector<std::string>;

// address.dat as written by hand, 42 bytes a record, for nodes of 2:250 such as "1" or "2@fidonet".
std::string NodeRecords(const TNodes &nodes) {
  // std::stoi stops at the '@', so "2@fidonet" gives node 2 and the domain is cut out separately.
  std::string bytes;
  for (const std::string &node : nodes) {
    const size_t at = node.find('@');
    const std::string domain = at == node.npos ? "" : node.substr(at + 1);
    bytes += Le16(2) + Le16(250) + Le16(std::stoi(node)) + Le16(0) + Padded(domain, 34);
  }
  return bytes;
}

TEST(Address, ParsesEveryForm) {
  // A dot after the '@' belongs to the domain, so "a.5" brings no point; a missing zone reads as
  // 0, and a point of 0 is not shown.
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
  // A new node drops the old point: "7" gives 2:100/7, not 2:100/7.1. A net of 0 counts as left
  // out.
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
  // The same numbers without a domain count as the address already listed.
  EXPECT_FALSE(list.Add("2:250/10.1"));
  ASSERT_TRUE(list.Save(""));
  const std::string record = Le16(2) + Le16(250) + Le16(10) + Le16(1) + Padded("fidonet", 34);
  EXPECT_EQ(system.Read("address.dat"), record);

  // Four bytes after the last whole record must not become a second address.
  system.Write("address.dat", record + "torn");
  ASSERT_TRUE(list.Load(system.Path()) && list.First());
  EXPECT_EQ(list.String, "2:250/10.1@fidonet");
  EXPECT_FALSE(list.Next());
}

// This line loads nodes 1 and 2 of 2:250 and makes the list `here`, while another line saves `there`.
TEST(Address, ASaveKeepsTheOrderAndWhatAnotherLineChangedSinceTheLoad) {
  struct TCase {
    const char *Name;
    TNodes Here, There, Saved;
  };
  const TNodes loaded = {"1", "2"};
  // The order in the file wins and additions from here follow it: 4 here and 3 there give 1, 2, 3,
  // 4. An address given a domain here counts as new, so it outlives its removal there.
  const TCase cases[] = {
      {"added there", loaded, {"1", "2", "3"}, {"1", "2", "3"}},
      {"removed there", loaded, {"1"}, {"1"}},
      {"main removed there", loaded, {"2", "3"}, {"2", "3"}},
      {"added on both", {"1", "2", "4"}, {"1", "2", "3"}, {"1", "2", "3", "4"}},
      {"one added on both", {"1", "2", "3"}, {"1", "3", "2"}, {"1", "3", "2"}},
      {"main removed here", {"2"}, {"1", "2", "3"}, {"2", "3"}},
      {"main replaced here", {"5", "2"}, {"1", "2", "3"}, {"5", "2", "3"}},
      {"emptied here", {}, {"1", "2", "3"}, {"3"}},
      {"removed on both", {"1"}, {"1"}, {"1"}},
      {"domain given there", loaded, {"1", "2@fidonet"}, {"1", "2@fidonet"}},
      {"domain given here, removed there", {"1", "2@fidonet"}, {"1"}, {"1", "2@fidonet"}},
  };
  for (const auto &[name, here, there, saved] : cases) {
    const TTestSystem system;
    system.Write("address.dat", NodeRecords(loaded));
    TAddress list;
    ASSERT_TRUE(list.Load(system.Path()));
    // Clearing must not forget what was loaded: "emptied here" drops 1 and 2 but keeps 3, which
    // this line never saw.
    list.Clear();
    for (const std::string &node : here) list.Add("2:250/" + node);
    system.Write("address.dat", NodeRecords(there));
    ASSERT_TRUE(list.Save(system.Path())) << name;
    EXPECT_EQ(system.Read("address.dat"), NodeRecords(saved)) << name;
  }
}

TEST(Address, LinesAddingAtOnceKeepEachOthersAddresses) {
  const TTestSystem system;
  system.Write("address.dat", NodeRecords({"1"}));
  ASSERT_TRUE(RunSideBySide(8, [&](int line) {
    TAddress list;
    return list.Load(system.Path()) && list.Add(2, 250, 10 + line) && list.Save(system.Path());
  }));
  TAddress saved;
  ASSERT_TRUE(saved.Load(system.Path()));
  // Node 1 and the added nodes 10 to 17 make nine; a save that wrote just its own list would lose
  // some.
  EXPECT_EQ(std::distance(saved.begin(), saved.end()), 9);
  EXPECT_EQ(AddressText(saved.Main()), "2:250/1");
}

}  // namespace
