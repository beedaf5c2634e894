/*
 * Exercises TMsgData and TFileData on their data and index files, from the byte layout up to
 * several lines working at once. An area object holds one loaded area, and most calls act on that
 * one, so the tests follow which area is loaded after each step. A second object on the same
 * directory, usually `other`, plays another line that changes the files in between. Comparing
 * Bytes() before and after shows that a refused or failed call left both files as they were.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/filedata.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

// Each test gets its own fixture, and so a new System and an Area with nothing loaded yet.
class AreaFile : public testing::Test {
 protected:
  // One area for each letter, with that letter as its key and "tag." before it as its tag.
  bool Add(std::string_view keys) {
    // The area added last stays loaded afterwards, which many tests build on: after Add("abc") an
    // Update or Delete acts on "c".
    for (const char key : keys) {
      Area.New();
      Area.Key = std::string(1, key);
      Area.EchoTag = Format("tag.%c", key);
      if (!Area.Add()) return false;
    }
    return true;
  }

  std::string Keys() const {
    // A separate object does the walk, so Area keeps its loaded area and its place.
    TMsgData area(System.Path());
    std::string keys;
    for (bool more = area.First(); more; more = area.Next()) keys += area.Key;
    return keys;
  }

  // Both files together, because an index entry holds the offset of its record and the two must
  // change in step.
  std::string Bytes() const { return System.Read("msg.dat") + System.Read("msg.idx"); }

  // UpdateEchoes for a single tag.
  TMsgData::TEchoUpdate UpdateEcho(std::string_view tag, const std::function<void(MESSAGE &)> &change) {
    const std::string_view tags[] = {tag};
    std::optional<TMsgData::TEchoUpdate> outcome;
    Area.UpdateEchoes(
        tags, [&](size_t, MESSAGE &area) { change(area); },
        [&](size_t, TMsgData::TEchoUpdate result) { outcome = result; });
    // If no outcome is told at all, this counts as Failed rather than passing unnoticed.
    return outcome.value_or(TMsgData::TEchoUpdate::Failed);
  }

  // System must stay declared before Area, whose initialiser asks it for the path; members are
  // built in the order of their declaration.
  TTestSystem System;
  TMsgData Area{System.Path()};
};

// A record starts with its own size in two bytes. Each field overwrites as many bytes as it has,
// so the length stays `size` as long as the field ends inside the record.
std::string Record(size_t size, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string record = Padded(Le16(size), size);
  for (const auto &[offset, bytes] : fields) record.replace(offset, bytes.size(), bytes);
  return record;
}

TEST_F(AreaFile, WritesMessageAreasByteForByte) {
  Area.Key = "key";
  Area.Level = 1;
  Area.AccessFlags = 2;
  Area.DenyFlags = 3;
  Area.Storage = StorageAdept;
  Area.Board = 5;
  Area.MaxMessages = 6;
  Area.EchoTag = "TAG";
  Area.HighWaterMark = 7;
  Area.LastMessage = 8;
  // The same area is added twice, which Add allows even for an equal key. The second copy is the
  // one compared, since its offset of 755 in the index differs from zero.
  ASSERT_TRUE(Area.Add() && Area.Add());
  EXPECT_EQ(System.Read("msg.dat").substr(755), Record(755, {{130, "key"},
                                                             {146, "\1"},
                                                             {148, "\2"},
                                                             {152, "\3"},
                                                             {167, "\4"},
                                                             {297, "\5"},
                                                             {304, "\1"},
                                                             {306, "\1"},
                                                             {411, "\6"},
                                                             {549, "TAG"},
                                                             {695, "\7"},
                                                             {751, "\10"}}));
  // An index entry takes 32 bytes: 16 for the key, 2 for the level, three times 4 for both flag
  // sets and the offset, and 2 at the end that mark a deleted area.
  EXPECT_EQ(System.Read("msg.idx").substr(32), Padded("key", 16) + Le16(1) + Le32(2) + Le32(3) + Le32(755) + Le16(0));
}

TEST_F(AreaFile, ReadsFileAreasByteForByteAndCarriesWhatIsReserved) {
  // The first text fills all 128 bytes without an end, so just 127 characters of it are loaded.
  // The runs of 'r' lie in bytes that no field of the class shows.
  const std::string stored = Record(738, {{2, std::string(128, 'x')},
                                          {130, "utils"},
                                          {166, "\2"},
                                          {177, "files\\uploads"},
                                          {305, "in/"},
                                          {433, "\1"},
                                          {436, std::string(100, 'r')},
                                          {536, "\3"},
                                          {544, "UTILS.NEW"},
                                          {737, "r"}});
  System.Write("file.dat", stored);
  System.Write("file.idx", Padded("utils", 32));
  TFileData area(System.Path());
  ASSERT_TRUE(area.ReadEcho("utils.new"));
  EXPECT_EQ(area.Display.size(), 127u);
  EXPECT_EQ(area.DownloadPath, "files/uploads/");
  EXPECT_EQ(area.UploadPath, "in/");
  EXPECT_TRUE(area.DownloadLevel == 2 && area.CdRom == 1 && area.ActiveFiles == 3);
  area.ActiveFiles = 4;
  ASSERT_TRUE(area.Update());
  // One byte differs although the loaded forms do not match the stored ones: the backslash path
  // and the overlong text go back untouched because nobody edited them.
  EXPECT_EQ(System.Read("file.dat"), std::string(stored).replace(536, 1, "\4"));
}

TEST_F(AreaFile, EndsAPathAsItsStorageNeeds) {
  // Jam takes a base name, so its slash goes, while the other two name a directory and need one.
  // An empty path stays empty, as a lone slash would mean the root.
  const std::tuple<StorageCode, const char *, const char *> cases[] = {{StorageFido, "mail\\net", "mail/net/"},
                                                                       {StorageHudson, "qbbs\\", "qbbs/"},
                                                                       {StorageFido, "", ""},
                                                                       {StorageJam, "base/", "base"}};
  for (const auto &[storage, stored, loaded] : cases) {
    Area.Struct2Class({.Storage = storage, .Path = TFixedText<128>(stored)});
    EXPECT_EQ(Area.Path, loaded);
  }
}

TEST_F(AreaFile, WalksAndLooksUp) {
  EXPECT_FALSE(Area.ReadEcho("tag.a") || System.Exists("msg.dat") || Area.First());
  ASSERT_TRUE(Add("abcd"));
  // "d" is loaded here, so it becomes an area with a blank tag, which a look-up of "" must still
  // not find.
  Area.EchoTag = "";
  ASSERT_TRUE(Area.Update());
  EXPECT_FALSE(Area.ReadEcho("") || Area.Read("x"));
  EXPECT_EQ(Area.Key, "");
  EXPECT_FALSE(Area.Update()) << "the blank fields must not replace the area loaded before";

  // A plain Read gives no place to walk on from.
  EXPECT_TRUE(Area.Read("B") && !Area.Next());
  // With false, Read sets the walk's place at "b". Loading and storing "a" by its tag leaves that
  // place alone, so Next gives "c" and not "b".
  EXPECT_TRUE(Area.Read("B", false) && Area.ReadEcho("TAG.A") && Area.Update() && Area.Next() && Area.Key == "c");
  Area.Display = "unsaved";
  EXPECT_TRUE(Area.ReRead() && Area.Key == "c" && Area.Display.empty());
  // A Next that fails at the end keeps the place on "d", so Previous leads to "c".
  EXPECT_TRUE(Area.Last() && !Area.Next() && Area.Previous() && Area.Key == "c");
  EXPECT_TRUE(Area.First() && !Area.Previous());

  // The tag is found just before the files go, so an answer remembered from that look-up would
  // show up as a wrong success.
  ASSERT_TRUE(Area.ReadEcho("tag.b") && RemoveFile("msg.dat") && RemoveFile("msg.idx"));
  EXPECT_FALSE(Area.ReadEcho("tag.b"));
  EXPECT_EQ(UpdateEcho("tag.b", [](MESSAGE &) {}), TMsgData::TEchoUpdate::NoSuchArea);
  EXPECT_FALSE(System.Exists("msg.dat")) << "a look-up in a removed area file makes it again";
}

TEST_F(AreaFile, InsertsAfterTheLoadedAreaOrAtTheEnd) {
  Area.Key = "a";
  ASSERT_TRUE(Area.Insert() && Add("bc") && Area.Read("a"));
  const std::string before = Bytes();
  ASSERT_TRUE(Area.Insert({.Key = TFixedText<16>("x")}));
  EXPECT_EQ(Keys(), "axbc");
  // The inserted "x" is the loaded area, so it is the one deleted and its follower "b" is shown.
  // Equal bytes mean that its record left msg.dat too and the offsets moved back.
  ASSERT_TRUE(Area.Delete());
  EXPECT_EQ(Area.Key, "b");
  EXPECT_EQ(Bytes(), before);
}

TEST_F(AreaFile, DeletesTheLoadedKeyAndShowsANeighbour) {
  ASSERT_TRUE(Add("aba") && Area.First() && Add("c"));
  // Editing Key does not change what Delete removes: the loaded "c" goes, not "b". As nothing
  // follows "c", the area before it is shown.
  Area.Key = "b";
  EXPECT_TRUE(Area.Delete() && Area.Key == "a");
  EXPECT_EQ(Keys(), "aba");
  // Both areas with the key "a" go in one call, which is why "b" alone is left for the next
  // Delete.
  EXPECT_TRUE(Area.Delete() && Area.Key == "b");
  EXPECT_TRUE(Area.Delete() && Area.Key.empty() && !Area.Delete());
  EXPECT_EQ(Bytes(), "");
}

TEST_F(AreaFile, MovesAnAreaWithItsEdits) {
  ASSERT_TRUE(Add("abc") && Area.First());
  // Moving an area behind itself succeeds and changes nothing, while an unknown key is refused.
  EXPECT_TRUE(Area.MoveAfter("a") && !Area.MoveAfter("none"));
  Area.Key = "x";
  ASSERT_TRUE(Area.MoveAfter("b"));
  EXPECT_EQ(Keys(), "bxc");
  // The walk's place moved along with "x", so Next gives "c" from "bxc".
  ASSERT_TRUE(Area.Next() && Area.MoveAfter("b"));
  EXPECT_EQ(Keys(), "bcx");
}

TEST_F(AreaFile, ChangesAKeyUnlessItIsTaken) {
  ASSERT_TRUE(Add("ab"));
  // Keys are compared without regard to case, so "A" is taken by "a". "B" below is still the
  // loaded area's own key and is allowed.
  EXPECT_FALSE(Area.Update("A"));
  Area.Key = "a";
  EXPECT_FALSE(Area.Update());
  Area.Key = "B";
  EXPECT_TRUE(Area.Update() && Area.Update("c") && Area.HasKey("C") && !Area.HasKey("b"));
  // Byte 32 starts the second index entry, so the area kept its position under the new key.
  EXPECT_EQ(TextAt(System.Read("msg.idx"), 32), "c");
}

// The change reaches only the area of the tag, over what another line stored in it before.
TEST_F(AreaFile, UpdatesTheAreaOfATagInOneStep) {
  ASSERT_TRUE(Add("abc"));
  TMsgData other(System.Path());
  ASSERT_TRUE(other.Read("b"));
  other.HighWaterMark = 500;
  ASSERT_TRUE(other.Update());

  // Area never loaded the 500 that `other` stored. The result of 501 shows that the change is
  // given the record as it is in the file, not an older copy.
  const auto count = [](MESSAGE &area) { area.ActiveMsgs = area.HighWaterMark + 1; };
  EXPECT_EQ(UpdateEcho("TAG.B", count), TMsgData::TEchoUpdate::Stored);
  EXPECT_TRUE(Area.Key == "b" && Area.ActiveMsgs == 501);
  ASSERT_TRUE(other.Read("b"));
  EXPECT_TRUE(other.HighWaterMark == 500 && other.ActiveMsgs == 501);
  for (const char key : {'a', 'c'}) {
    EXPECT_TRUE(other.Read(std::string(1, key)) && other.ActiveMsgs == 0) << key;
  }

  const auto before = Bytes();
  EXPECT_EQ(UpdateEcho("tag.x", count), TMsgData::TEchoUpdate::NoSuchArea);
  EXPECT_EQ(UpdateEcho("", count), TMsgData::TEchoUpdate::NoSuchArea);
  EXPECT_EQ(Area.Key, "");
  const auto takeKey = [](MESSAGE &area) { area.Key = "a"; };
  EXPECT_EQ(UpdateEcho("tag.c", takeKey), TMsgData::TEchoUpdate::Failed);
  // The refused key never becomes the loaded one, so later calls still act on "c".
  EXPECT_EQ(Area.LoadedKey, "c");
  EXPECT_EQ(Bytes(), before);
}

// Under one lock, each tag's outcome is told while its own area is the loaded one, and a failure stops no other.
TEST_F(AreaFile, UpdatesTheAreasOfSeveralTagsInOneStep) {
  ASSERT_TRUE(Add("abc"));
  TMsgData other(System.Path());
  ASSERT_TRUE(other.Read("c"));
  other.HighWaterMark = 500;
  ASSERT_TRUE(other.Update());

  const std::vector<std::string_view> tags{"tag.c", "tag.x", "", "tag.b", "TAG.A"};
  const auto change = [](size_t which, MESSAGE &area) {
    area.ActiveMsgs = area.HighWaterMark + which;
    // The number is the tag's position in the list, so 3 is "tag.b".
    if (which == 3) area.Key = "a";  // another area's key: refused
  };
  std::vector<std::pair<TMsgData::TEchoUpdate, std::string>> outcomes;
  Area.UpdateEchoes(tags, change, [&](size_t which, TMsgData::TEchoUpdate result) {
    // Outcomes come in the order of the tags and one for each, the unknown and the blank tag
    // included.
    EXPECT_EQ(outcomes.size(), which);
    outcomes.emplace_back(result, std::string(Area.EchoTag.View()));
  });
  using enum TMsgData::TEchoUpdate;
  EXPECT_THAT(outcomes, ElementsAre(Pair(Stored, "tag.c"), Pair(NoSuchArea, ""), Pair(NoSuchArea, ""),
                                    Pair(Failed, "tag.b"), Pair(Stored, "tag.a")));
  // "a" gets 0 + 4 and "c" gets 500 + 0, while the refused change leaves "b" at 0.
  const std::vector<std::pair<char, uint32_t>> stored{{'a', 4}, {'b', 0}, {'c', 500}};
  for (const auto &[key, active] : stored) {
    EXPECT_TRUE(other.Read(std::string(1, key)) && other.ActiveMsgs == active) << key;
  }
}

TEST_F(AreaFile, AnUpdateKeepsWhatAnotherLineChanged) {
  ASSERT_TRUE(Add("abc") && Area.ReadEcho("tag.b"));
  TMsgData other(System.Path());
  // Deleting "a" moves the record of "b" to the front, so Area must find it again by key instead
  // of writing to the offset it loaded from.
  ASSERT_TRUE(other.First() && other.Delete());
  other.HighWaterMark = 500;
  other.ActiveMsgs = 0x0FF;
  ASSERT_TRUE(other.Update());

  // Area loaded 0, so just the second byte differs from 0x100. A merge byte by byte would keep the
  // other line's low byte and store 0x1FF; whole fields have to be merged.
  Area.ActiveMsgs = 0x100;
  ASSERT_TRUE(Area.Update() && other.ReRead());
  EXPECT_EQ(other.HighWaterMark, 500u);
  EXPECT_EQ(other.ActiveMsgs, 0x100u);

  ASSERT_TRUE(Area.ReadEcho("tag.b"));
  other.EchoTag = "renamed";
  EXPECT_TRUE(other.Update() && Area.ReadEcho("renamed"));
}

TEST_F(AreaFile, AnAreaMarkedDeletedNeverComesBack) {
  for (const bool pack : {true, false}) {
    ASSERT_TRUE(Add("ab"));
    std::string index = System.Read("msg.idx");
    // Byte 30 begins the last two bytes of the first entry, the deleted mark of "a".
    index[30] = 1;
    System.Write("msg.idx", index);
    EXPECT_FALSE(Area.Read("a") || Area.ReadEcho("tag.a"));
    ASSERT_TRUE(!pack || (Area.Pack() && System.Read("msg.dat").size() == 755));
    // First passes over "a" and loads "b". Once "b" is deleted both files must be empty, packed
    // before or not.
    ASSERT_TRUE(Area.First() && Area.Delete());
    EXPECT_EQ(Bytes(), "");
  }
}

TEST_F(AreaFile, NeitherAFullDiskNorALostIndexCostsAnArea) {
  ASSERT_TRUE(Add("abc"));
  const std::string before = Bytes();
  {
    // Three records take 2265 bytes, so no rewritten msg.dat fits in 1000. Every call has to
    // return false for the chain to reach the next one.
    const TFileSizeLimit full(1000);
    EXPECT_FALSE(Area.Insert() || Area.Delete() || Area.MoveAfter("a") || Area.Pack() || Area.Add());
  }
  EXPECT_EQ(Bytes(), before);
  RemoveFile("msg.idx");
  // Pack refuses to work without an index, whereas the look-up below builds it again from msg.dat.
  EXPECT_FALSE(Area.Pack());
  EXPECT_TRUE(Area.ReadEcho("tag.b"));
  EXPECT_EQ(Bytes(), before);
  // Emptied in place while the files are held, after a look-up that found it whole.
  ASSERT_TRUE(Area.ReadEcho("tag.a"));
  ASSERT_EQ(truncate(System.Path("msg.idx").c_str(), 0), 0);
  // The index still exists, now with no bytes, so its presence proves nothing; the look-up has to
  // see that it lacks the areas and rebuild it.
  EXPECT_TRUE(Area.ReadEcho("tag.c"));
  EXPECT_EQ(Bytes(), before);
}

TEST_F(AreaFile, LinesAddingAndInsertingAtOnceLoseNone) {
  ASSERT_TRUE(RunSideBySide(2, [&](int line) {
    bool stored = true;
    for (int number = 0; number < 30; number++) {
      Area.Key = Format("%d.%d", line, number);
      stored = stored && (number % 3 == 0 ? Area.Insert() : Area.Add());
    }
    return stored;
  }));
  // The remainder picks the line and the half picks its number, so 59 stands for "1.29" and all 60
  // keys are read.
  for (int number = 0; number < 60; number++) EXPECT_TRUE(Area.Read(Format("%d.%d", number % 2, number / 2)));
}

}  // namespace
