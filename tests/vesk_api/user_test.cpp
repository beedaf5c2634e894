/*
 * Checks the user base: fixed-size records in users.dat, an index beside it in users.idx, and the
 * tags that belong to each user. Most tests let the fixture's User change the base and read the
 * result back through a second object on the same files, which stands for another line, or from
 * the raw bytes. An object stays on the record it last added or found, and Update and Delete work
 * on that one. Further tests damage or cut short the files to see that no user is lost, and the
 * last ones cover passwords, ages and access rights.
 */
#include "vesk_api/user.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "tests/support/fakes.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/filedata.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/format.h"

namespace {

class UserBase : public testing::Test {
 protected:
  // Clears first so that nothing of the user before is carried over, and leaves User on the
  // newcomer if the name is accepted.
  bool Add(std::string_view name, std::string_view realName = {}) {
    User.Clear();
    User.Name = name;
    User.RealName = realName;
    return User.Add();
  }

  // User ends up on the last name given, which several tests then update or delete without looking
  // it up.
  void AddAll(std::initializer_list<const char *> names) {
    for (const char *name : names) ASSERT_TRUE(Add(name));
  }

  // Update stores the tags along with the record.
  void AddWithTags(std::string_view name) {
    ASSERT_TRUE(Add(name));
    User.MsgTag.Area = "general";
    User.MsgTag.LastRead = 42;
    User.MsgTag.Add();
    User.FileTag.Name = "a.zip";
    ASSERT_TRUE(User.FileTag.Add());
    ASSERT_TRUE(User.Update());
  }

  // Looks through a new object, so only what reached the files counts.
  bool HasTags(std::string_view name) const {
    TUser user(Prefix);
    return user.GetData(name) && user.MsgTag.LastRead == 42 && user.FileTag.FileCount == 1;
  }

  std::string Names() const {
    TUser user(Prefix);
    std::string names;
    for (bool more = user.First(); more; more = user.Next()) names += user.Name.Str() + ';';
    return names;
  }

  TTestSystem System;
  // Members are built in the order they are declared: the path needs System, and User needs the
  // path.
  const std::string Prefix = System.Path("Data/users");
  TUser User{Prefix};
};

TEST_F(UserBase, WritesRecordsAndEntriesByteForByte) {
  // With one user ahead, the record under test starts at byte 748 and its index entry at byte 14,
  // which shows that offsets are counted properly.
  AddAll({"First"});
  User.Clear();
  User.Name = "123456789";
  User.SetPassword("secret");
  User.Gender = 1;
  User.Level = 0x1234;
  User.MailBox = "box";
  User.LastMsgArea = "general";
  User.TodayDownloadBytes = 0x01020304;
  User.Pop3Password = "Pop";
  User.ExtraText = "extra";
  User.MailCheck = 1;
  User.BirthYear = 1970;
  User.ShowKludges = true;
  ASSERT_TRUE(User.Add());

  // Bytes not listed below must be zero. ShowKludges is set to true above and yet has no byte in
  // the list.
  std::string expected(748, '\0');
  const std::pair<size_t, std::string> fields[] = {
      {0, Le16(748)}, {2, "123456789"}, {50, Le32(0x53A5D09C)},  {265, "\1"},  {274, Le16(0x1234)},
      {292, "box"},   {488, "general"}, {534, Le32(0x01020304)}, {604, "Pop"}, {668, "extra"},
      {738, "\1"},    {742, Le16(1970)}};
  for (const auto &[offset, bytes] : fields) expected.replace(offset, bytes.size(), bytes);
  EXPECT_EQ(System.Read("Data/users.dat").substr(748), expected);
  // An entry is 2 + 4 + 4 + 4 bytes. 0xCBF43926 is the CRC-32 of "123456789", stored inverted, and
  // the last field is the record's place in users.dat.
  EXPECT_EQ(System.Read("Data/users.idx").substr(14), Le16(0) + Le32(~0xCBF43926) + Le32(0xFFFFFFFF) + Le32(748));

  struct stat status {};
  ASSERT_EQ(stat(System.Path("Data/users.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(UserBase, FindsByNameOrRealNameExactlyOrInAnyCase) {
  ASSERT_TRUE(Add("Ian McKay", "The Scot"));
  // This user's real name is empty, and the empty name looked for at the end must not match it.
  ASSERT_TRUE(Add("Nameless"));
  EXPECT_TRUE(User.GetData("Ian McKay"));
  // The name passed in is a field of the very object that the look-up fills.
  EXPECT_TRUE(User.GetData(User.RealName, true));
  EXPECT_FALSE(User.GetData("The Scot"));
  // A failed look-up leaves the object empty, not on the user it held before.
  EXPECT_EQ(User.Name, "");
  EXPECT_FALSE(User.GetData("Ian Mckay", true));
  for (const char *name : {"Ian Mckay", "THE SCOT"}) {
    EXPECT_TRUE(User.Find(name));
    EXPECT_EQ(User.Name, "Ian McKay");
  }
  EXPECT_FALSE(User.Find(""));
}

// An object's first exact look-up reads through users.idx, and the later ones go by what it keeps: both must follow.
TEST_F(UserBase, ExactLookUpsFollowWhatThisAndOtherLinesChange) {
  AddAll({"Ann", "Bob"});
  TUser other(Prefix);
  EXPECT_TRUE(other.GetData("Ann"));
  EXPECT_TRUE(other.GetData("Bob"));
  // `other` has already made its look-ups by now, so it must notice a user it has not seen.
  ASSERT_TRUE(Add("Cyd", "Cydonia"));
  EXPECT_TRUE(other.GetData("Cydonia", true));
  ASSERT_TRUE(other.GetData("Ann"));
  other.Name = "Ada";
  ASSERT_TRUE(other.Update());
  // The old name must be forgotten as well as the new one learned.
  EXPECT_FALSE(other.GetData("Ann"));
  EXPECT_TRUE(other.GetData("Ada"));
  ASSERT_TRUE(User.GetData("Bob") && User.Delete());
  EXPECT_FALSE(other.GetData("Bob"));
  EXPECT_EQ(other.Name, "");
}

TEST_F(UserBase, RefusesANameThatIsTakenOrHasATakenKey) {
  AddAll({"plumless", "Ann"});
  for (const char *name : {"Ann", "ANN", "", "buckeroo"}) {  // "buckeroo" has the CRC of "plumless"
    EXPECT_FALSE(Add(name)) << name;
  }
  // An equal key is not enough for a look-up: the name itself must match.
  EXPECT_FALSE(User.GetData("buckeroo"));
  ASSERT_TRUE(User.GetData("plumless"));
  User.Name = "ann";
  EXPECT_FALSE(User.Update());
  // A user's own key does not stand in the way of a change of case.
  User.Name = "Plumless";
  EXPECT_TRUE(User.Update());
  EXPECT_EQ(Names(), "Plumless;Ann;");
}

TEST_F(UserBase, OffersOnlyNamesThatOpenNobodyElsesMail) {
  ASSERT_TRUE(Add("Ann", "Ann Lee"));
  ASSERT_TRUE(Add("Bob", "Bob Ray"));
  // User is on Bob here, so Ann's name and real name are refused in any case, and so is "all",
  // which no user bears.
  for (const char *name : {"ann", "ANN LEE", "all", ""}) EXPECT_FALSE(User.NameAvailable(name)) << name;
  // Bob's own names are open to him.
  for (const char *name : {"bob", "Bob Ray", "Cy"}) EXPECT_TRUE(User.NameAvailable(name)) << name;
  User.Clear();
  // Now the object holds nobody, so Bob's name belongs to somebody else.
  EXPECT_FALSE(User.NameAvailable("bob"));
}

TEST_F(UserBase, OfTwoLinesOfferedOneNameOnlyTheFirstToStoreItGetsIt) {
  ASSERT_TRUE(Add("Ann"));
  TUser other(Prefix);
  ASSERT_TRUE(other.GetData("Ann") && Add("Bob"));
  // Being told that a name is free reserves nothing, so Update has to check once more when it
  // stores.
  ASSERT_TRUE(User.NameAvailable("Cy") && other.NameAvailable("Cy"));
  User.RealName = "Cy";
  ASSERT_TRUE(User.Update());
  other.RealName = "CY";
  EXPECT_FALSE(other.Update());

  // Names and real names share one space: "cy" is Bob's real name by now, and "bob" as a real name
  // clashes with his name.
  const std::pair<const char *, const char *> newcomers[] = {{"cy", ""}, {"Dee", "bob"}, {"Dee", "cy"}, {"Dee", "All"}};
  for (const auto &[name, realName] : newcomers) EXPECT_FALSE(Add(name, realName)) << name << " " << realName;
  // One user may have the same name and real name.
  EXPECT_TRUE(Add("Dee", "Dee"));
  for (const char *taken : {"cy", "BOB"}) {
    User.Name = taken;
    EXPECT_FALSE(User.Update()) << taken;
  }
  // The refused updates left User on Dee's record, so this one changes only the case of her name.
  User.Name = "DEE";
  EXPECT_TRUE(User.Update());
  EXPECT_EQ(Names(), "Ann;Bob;DEE;");
}

TEST_F(UserBase, GivesEachUserASafeMailBoxOfTheirOwn) {
  // The box is the first letter and the second word, or a lone word, in small letters and at most
  // 8 long. "Alexandre" is cut to "alexandr", which is taken, so it gives up one more letter to
  // make room for the 2. A name with nothing usable becomes "user".
  const std::pair<const char *, const char *> cases[] = {{"John Smith", "jsmith"},
                                                         {"Jane Smith Jr", "jsmith2"},
                                                         {"Alexandra", "alexandr"},
                                                         {"Alexandre", "alexand2"},
                                                         {"A", "a"},
                                                         {"../", "user"},
                                                         {";; \x82", "user2"},
                                                         {"J. O'Neil;rm", "joneilrm"}};
  for (const auto &[name, box] : cases) {
    ASSERT_TRUE(Add(name));
    EXPECT_EQ(User.MailBox, box);
  }
  ASSERT_TRUE(User.GetData("Alexandre"));
  User.MailBox = "";
  ASSERT_TRUE(User.Update());
  // "alexandr" is still taken, so the user gets the same box again, and the second look-up shows
  // that it was stored.
  ASSERT_TRUE(User.EnsureMailBox());
  ASSERT_TRUE(User.GetData("Alexandre"));
  EXPECT_EQ(User.MailBox, "alexand2");
}

TEST_F(UserBase, ANewcomerInheritsNothingFromADeletedNamesake) {
  TConfig config;
  config.Default();
  config.UsersFile = Prefix;
  ASSERT_TRUE(Add("John Smith"));
  User.MsgTag.Area = "LOCAL";
  User.MsgTag.Add();
  User.FileTag.Complete = System.Write("home/jsmith/private.txt", "secret");
  // After Pack the record itself is gone, so only the files left on disk can still tell of the old
  // user.
  ASSERT_TRUE(User.FileTag.Add() && User.Update() && User.Delete() && User.Pack());
  System.Write("temp/jsmith2/messages.dat", "secret");

  TUser newcomer(config);
  newcomer.Name = "John Smith";
  ASSERT_TRUE(newcomer.Add() && User.GetData("John Smith"));
  // home/jsmith and temp/jsmith2 are left over, and each rules out its name, so the third is the
  // first one free.
  EXPECT_EQ(User.MailBox, "jsmith3");
  EXPECT_FALSE(User.MsgTag.First());
  EXPECT_FALSE(User.FileTag.First());
}

TEST_F(UserBase, TagsSurviveAnUpdateDuringAWalkAndFollowARename) {
  AddWithTags("Ann");
  AddWithTags("Bob");
  // An update in the middle of a walk must not lose the place: Next still goes on to Bob.
  ASSERT_TRUE(User.First() && User.Update() && User.Next());
  User.Name = "Rob";
  ASSERT_TRUE(User.Update());
  EXPECT_TRUE(HasTags("Ann") && HasTags("Rob"));

  ASSERT_TRUE(User.GetData("Ann"));
  TUser other(Prefix);
  ASSERT_TRUE(other.GetData("Ann"));
  other.FileTag.Name = "b.zip";
  // Stored after User loaded Ann, so the rename below has to take along a tag that User has never
  // seen.
  ASSERT_TRUE(other.FileTag.Add() && other.Update());
  User.Name = "Anna";
  ASSERT_TRUE(User.Update());
  EXPECT_TRUE(User.GetData("Anna") && User.FileTag.FileCount == 2 && User.MsgTag.LastRead == 42);
  ASSERT_TRUE(Add("Ann"));
  // Nothing may stay behind under the old name for a new Ann to pick up.
  EXPECT_FALSE(User.MsgTag.First() || User.FileTag.First());
}

TEST_F(UserBase, ASessionKeepsWhatAnotherLineStoredMeanwhile) {
  AddAll({"Ann"});
  TUser other(Prefix);
  ASSERT_TRUE(other.GetData("Ann"));
  other.Level = 5;
  ASSERT_TRUE(other.FileTag.Add() && other.Update());
  // User still holds the old level, and storing its whole record would undo the 5.
  User.Calls = 1;
  ASSERT_TRUE(User.Update() && other.GetData("Ann"));
  EXPECT_EQ(other.Level, 5);
  EXPECT_EQ(other.Calls, 1u);
  EXPECT_EQ(other.FileTag.FileCount, 1);
}

TEST_F(UserBase, TwoLinesOfOneAccountCountBothTheirCallsAndTransfers) {
  AddAll({"Ann"});
  // The starting value from which both lines count.
  User.DownloadBytes = User.TodayDownloadBytes = 500;
  ASSERT_TRUE(User.Update());
  TUser other(Prefix);
  ASSERT_TRUE(other.GetData("Ann"));

  other.Calls++;
  other.TimeCounter2 += 30;
  other.DownloadBytes += 100;
  other.TodayDownloadBytes += 100;
  ASSERT_TRUE(other.Update());
  User.Calls++;
  User.TimeCounter2 += 5;
  User.DownloadBytes += 20;
  User.TodayDownloadBytes = 0;  // a new day began on this line
  User.Level = 7;
  // Counters are stored as differences from what the line loaded: 600 + 20 gives 620 bytes. For
  // today's bytes the change is from 500 to 0, so the stored 600 becomes 100 and the other line's
  // transfer still counts. Level is simply set.
  ASSERT_TRUE(User.Update());

  for (TUser *line : {&User, &other}) {
    ASSERT_TRUE(line->GetData("Ann"));
    EXPECT_EQ(line->Calls, 2u);
    EXPECT_EQ(line->TimeCounter2, 35u);
    EXPECT_EQ(line->DownloadBytes, 620u);
    EXPECT_EQ(line->TodayDownloadBytes, 100u);
    EXPECT_EQ(line->Level, 7);
  }
}

TEST_F(UserBase, NoticesEveryRenameByAnotherLineAtOnce) {
  AddAll({"Name 0"});
  TUser other(Prefix);
  // A rename leaves the size of the files as it is, and many rounds may fall within one tick of
  // the file times, so neither can be relied on to show the change.
  for (int round = 1; round <= 50; round++) {
    User.Name = Format("Name %d", round);
    ASSERT_TRUE(User.Update());
    ASSERT_TRUE(other.GetData(User.Name)) << round;
  }
}

TEST_F(UserBase, DeletedUsersStayDeletedUntilPackDropsThem) {
  AddAll({"Ann", "Bob", "Cy"});
  TUser online(Prefix);
  ASSERT_TRUE(online.GetData("Cy") && User.GetData("Bob"));
  // Delete goes by the record that was found, not by the name now in the field, so Bob goes and
  // Ann stays.
  User.Name = "Ann";
  ASSERT_TRUE(User.Delete());
  EXPECT_FALSE(User.Update() || User.GetData("Bob"));
  // Building the index anew from the records must not bring Bob back.
  ASSERT_TRUE(User.Reindex());
  EXPECT_EQ(Names(), "Ann;Cy;");
  EXPECT_TRUE(User.GetData("Cy") && User.Previous() && User.Name == "Ann" && !User.Previous());

  ASSERT_TRUE(User.Pack());
  EXPECT_EQ(System.Read("Data/users.dat").size(), 2 * 748u);
  // Cy's record moved from 1496 to 748, and the second index entry, whose offset field is 10 bytes
  // in, must say so.
  EXPECT_EQ(Le32At(System.Read("Data/users.idx"), 14 + 10), 748u);
  // `online` found Cy at the old place and must store to the new one.
  online.Calls = 7;
  ASSERT_TRUE(online.Update());
  EXPECT_EQ(Le32At(System.Read("Data/users.dat"), 748 + 340), 7u);
}

TEST_F(UserBase, DeletesTheDuplicateThatIsBeingWalked) {
  const std::string record = Padded(Le16(748) + "Ann", 748);
  // The two Ann records are alike, and the one between them does not begin with its length, 748,
  // so it gets no index entry.
  System.Write("Data/users.dat", record + Padded("junk", 748) + record);
  ASSERT_TRUE(User.Reindex() && User.First() && User.Next() && User.Delete());
  EXPECT_FALSE(User.Delete());
  const std::string index = System.Read("Data/users.idx");
  ASSERT_EQ(index.size(), 28u);
  EXPECT_EQ(Le16At(index, 0), 0);
  // Only the second entry is marked deleted, although a look-up by name could have led to the
  // first.
  EXPECT_EQ(Le16At(index, 14), 1);
}

TEST_F(UserBase, ALostIndexOrATornRecordCostsNoUser) {
  AddAll({"Ann", "Bob"});
  RemoveFile(Prefix + ".idx");
  // Pack refuses to work without an index.
  EXPECT_FALSE(User.Pack());
  ASSERT_TRUE(AppendToFile(Prefix + ".dat", "torn"));
  // The records alone must be enough to know that Ann is there.
  EXPECT_FALSE(Add("Ann"));
  ASSERT_TRUE(Add("Cy") && User.Pack());
  EXPECT_EQ(Names(), "Ann;Bob;Cy;");
}

TEST_F(UserBase, APackKilledBetweenItsRenamesIsFinishedByTheNextReader) {
  AddAll({"Ann", "Bob", "Cy"});
  ASSERT_TRUE(User.GetData("Ann") && User.Delete());
  // With both staged files still there no rename has happened, so the reader must drop them and
  // keep the old pair.
  System.Write("Data/.vesk-staged.users.idx", "");
  System.Write("Data/.vesk-staged.users.dat", "");
  EXPECT_EQ(Names(), "Bob;Cy;") << "killed before the first rename";

  const std::string unpacked = System.Read("Data/users.dat");
  // Recreates the moment after the first rename: the index is already the packed one while the
  // packed records are still staged. Read against the old records, the index would place Bob at 0,
  // where the deleted Ann still lies.
  ASSERT_TRUE(User.Pack() && RenameFile("Data/users.dat", "Data/.vesk-staged.users.dat"));
  System.Write("Data/users.dat", unpacked);
  EXPECT_EQ(Names(), "Bob;Cy;");
}

TEST_F(UserBase, AFullDiskLeavesTheFilesWhole) {
  AddAll({"Ann", "Bob", "Cy"});
  ASSERT_TRUE(User.Delete());
  const std::string before = System.Read("Data/users.dat") + System.Read("Data/users.idx");
  // Packing writes two records, 1496 bytes, which do not fit in 1000. The second limit lets only
  // 100 bytes of a fourth record through.
  for (const uint64_t limit : {1000, 3 * 748 + 100}) {
    const TFileSizeLimit full(limit);
    EXPECT_FALSE(limit == 1000 ? User.Pack() : Add("Di"));
  }
  EXPECT_EQ(System.Read("Data/users.dat") + System.Read("Data/users.idx"), before);
}

TEST_F(UserBase, TwoProcessesAddUsersAndLoseNone) {
  ASSERT_TRUE(RunSideBySide(2, [&](int line) {
    bool added = true;
    // These names share the first letter and the second word, so they compete for one mailbox
    // stem, across both processes.
    for (int number = 0; number < 200; number++) added = added && Add(Format("Line%d Caller %d", line, number));
    return added;
  }));
  std::set<std::string> boxes;
  for (int number = 0; number < 400; number++) {
    // Number 5, for instance, is "Line1 Caller 2".
    EXPECT_TRUE(User.GetData(Format("Line%d Caller %d", number % 2, number / 2))) << number;
    boxes.insert(User.MailBox.Str());
  }
  EXPECT_EQ(boxes.size(), 400u);
}

TEST_F(UserBase, RenamesALimitClass) {
  for (const char *name : {"NEW", "old"}) {
    User.Name = User.LimitClass = name;
    ASSERT_TRUE(User.Add());
  }
  // The class is matched in any case, so "NEW" changes while "old" stays.
  ASSERT_TRUE(User.ChangeLimitClass("new", "guest"));
  EXPECT_TRUE(User.First() && User.LimitClass == "guest" && User.Next() && User.LimitClass == "old");
}

TEST_F(UserBase, APasswordIgnoresCaseAndIsNeverEmpty) {
  User.SetPassword("secret");
  EXPECT_TRUE(User.CheckPassword("SeCreT"));
  EXPECT_FALSE(User.CheckPassword("secrets"));
  User.SetPassword("");
  // An empty password matches nothing, not even itself.
  EXPECT_FALSE(User.CheckPassword(""));
}

TEST_F(UserBase, AgeTurnsOnTheBirthday) {
  TFakeClock clock;
  clock.SetLocalTime(2000, 5, 10);
  // On 10 May 2000 a birthday that day already counts, and one on the 11th does not. A birth 120
  // years back and a month of 0 both give 0.
  const std::array<unsigned, 4> cases[] = {{1970, 5, 10, 30}, {1970, 5, 11, 29}, {1970, 6, 1, 29}, {1970, 4, 30, 30},
                                           {1880, 1, 1, 0},   {2000, 1, 1, 0},   {1970, 0, 1, 0}};
  for (const auto &[year, month, day, age] : cases) {
    User.BirthYear = year;
    User.BirthMonth = month;
    User.BirthDay = day;
    EXPECT_EQ(User.Age(), age) << year << '-' << month << '-' << day;
  }
}

TEST(Access, NeedsTheLevelAllFlagsAndNoDeniedFlag) {
  const USER user{.Level = 10, .AccessFlags = 0b0110, .DenyFlags = 0b1000};
  // A level equal to the one asked for is enough. The last argument is held against the user's
  // AccessFlags: 0110 and 1001 share no bit, and the user's own DenyFlags play no part.
  EXPECT_TRUE(HasAccess(user, 10, 0b0110, 0b1001));
  EXPECT_FALSE(HasAccess(user, 11, 0, 0));
  // Having one of the two flags asked for is not enough, while below one denied flag is enough to
  // refuse.
  EXPECT_FALSE(HasAccess(user, 0, 0b0011, 0));
  EXPECT_FALSE(HasAccess(user, 0, 0, 0b0011));

  EXPECT_TRUE(MayRead(user, {.WriteDenyFlags = 2}) && MayWrite(user, {}));
  // Flag 2 is one the user has, so either kind of denial stops writing, while reading above
  // ignores WriteDenyFlags.
  EXPECT_FALSE(MayWrite(user, {.WriteDenyFlags = 2}) || MayWrite(user, {.DenyFlags = 2}));
  EXPECT_TRUE(MayDownload(user, {.UploadLevel = 11}) && MayUpload(user, {.DownloadLevel = 11}));
  EXPECT_FALSE(MayDownload(user, {.DownloadLevel = 11}) || MayUpload(user, {.UploadLevel = 11}));
  // The plain Level bars both directions, unlike the two levels that each concern one.
  EXPECT_FALSE(MayDownload(user, {.Level = 11}) || MayUpload(user, {.Level = 11}));
}

}  // namespace
