/*
 * Checks which store the factory opens for an area or a special base, and how the opened stores
 * behave through their common interface. LocationOf turns configuration into storage code, path
 * and board, and OpenMailStore makes the object from that or returns null. The later tests cover
 * what New leaves in a message for each format, and the pass-through store, which keeps a single
 * message in memory and has no numbering.
 */
#include "mailstore/factory.h"

#include <gmock/gmock.h>

#include "mailstore/passthr.h"
#include "tests/support/messages.h"
#include "tests/support/test_system.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"

namespace {

TEST(BaseFactory, OpensAreasAndSpecialBases) {
  const TTestSystem system;
  TConfig config;
  config.HudsonBase = "special";
  config.BadStorage = StorageHudson;
  config.BadPath = "unused";
  config.BadBoard = 3;
  MESSAGE area{};
  area.Storage = StorageHudson;
  area.Path = "areas/";
  area.Board = 4;

  // A special base of the Hudson kind lies in the common HudsonBase directory, so BadPath is
  // ignored and only the board tells it apart. An ordinary area uses its own path.
  EXPECT_EQ(LocationOf(SpecialBase::Bad, config), (TBaseLocation{StorageHudson, "special", 3}));
  EXPECT_EQ(LocationOf(area, config), (TBaseLocation{StorageHudson, "areas/", 4}));

  config.DupesStorage = StorageSquish;
  config.DupesPath = "dupes";
  ASSERT_TRUE(AddMessage(*OpenMailStore(SpecialBase::Dupes, config)));
  EXPECT_TRUE(system.Exists("dupes.sqd"));
}

// Passthrough is a valid code for an area but not for net mail, which would be lost. Code 6 names
// no storage. Both give null, so callers must test the pointer.
TEST(BaseFactory, RefusesCodesThatWouldStoreNothing) {
  TConfig config;
  config.NetMailStorage = StoragePassthrough;
  EXPECT_EQ(OpenMailStore(SpecialBase::NetMail, config), nullptr);
  EXPECT_EQ(OpenMailStore({.Storage = 6}), nullptr);
}

TEST(BaseFactory, GivesBasesThatStartANewMessageAsTheirFormatNeeds) {
  const TTestSystem system;
  // Fido and passthrough messages keep the addresses of the previous message and start with month
  // 1. The others start with empty addresses and month 0.
  const struct {
    TBaseLocation Location;
    bool KeepsAddresses;
    uint8_t Month;
  } cases[] = {
      {{StorageJam, "jam"}, false, 0},  {{StorageSquish, "squish"}, false, 0}, {{StorageHudson, "hudson", 1}, false, 0},
      {{StorageFido, "msg/"}, true, 1}, {{StoragePassthrough}, true, 1},
  };
  for (const auto &[location, keepsAddresses, month] : cases) {
    const auto base = OpenMailStore(location);
    ComposeMessage(*base);
    base->Private = true;
    // New clears the message but must not move the place in the base, so these numbers have to
    // survive it.
    base->Id = base->Current = 3;
    base->New();
    const std::string addresses = base->FromAddress.Str() + " " + base->ToAddress.Str();
    // The space is the separator put in above, so a lone space means that both addresses are
    // empty.
    EXPECT_EQ(addresses, keepsAddresses ? "2:100/2 2:100/1" : " ") << location.Storage;
    EXPECT_EQ(base->Written, (MDATE{{.Month = month}})) << location.Storage;
    EXPECT_EQ(base->Arrived, (MDATE{{.Month = month}})) << location.Storage;
    EXPECT_TRUE(base->Subject.empty() && base->Text.Empty() && base->Flags() == TMessageFlags{});
    EXPECT_TRUE(base->Id == 3 && base->Current == 3);
  }
}

TEST(PassThrough, HoldsTheLastMessageOnly) {
  const auto source = OpenMailStore({.Storage = StoragePassthrough});
  const auto area = OpenMailStore({.Storage = StoragePassthrough});
  ASSERT_TRUE(AddMessage(*area, "Earlier"));
  ASSERT_TRUE(AddMessage(*source, "Later", {"one", "two"}));
  // An empty address in the source does not replace the one that the area already holds, whereas
  // the filled ToAddress does.
  source->FromAddress.clear();
  source->ToAddress = "1:2/3";

  ASSERT_TRUE(area->Add(source.get()));
  // The number is ignored when reading: 7 finds the message although Highest gives 0.
  EXPECT_THAT(LinesOf(*area, 7), testing::ElementsAre("one", "two"));
  EXPECT_EQ(area->Subject, "Later");
  EXPECT_EQ(area->FromAddress, "2:100/2");
  EXPECT_EQ(area->ToAddress, "1:2/3");
  EXPECT_EQ(area->Highest(), 0);
}

TEST(PassThrough, KeepsItsOwnTextAndAnswersLikeAnEmptyBase) {
  PASSTHR area;
  ComposeMessage(area, "Own", {"one", "two"});
  ASSERT_TRUE(area.Add());
  EXPECT_TRUE(area.ReadHeader(5) && area.Read(5, 79));
  EXPECT_THAT(area.Text, testing::ElementsAre("one", "two"));
  EXPECT_EQ(area.Subject, "Own");

  uint32_t number = 5;
  uint32_t mark = 7;
  // The chain goes on only while each call returns false, so a pass means that all four ran and
  // refused. Next and Previous must also leave the number alone.
  EXPECT_FALSE(area.Next(number) || area.Previous(number) || area.WriteHeader(5) || area.Delete(5));
  EXPECT_EQ(number, 5);
  EXPECT_TRUE(area.GetHWM(mark));
  EXPECT_EQ(mark, 0);
  EXPECT_EQ(area.MsgnToUid(9), 9);
  EXPECT_EQ(area.UidToMsgn(9), 9);
}

}  // namespace
