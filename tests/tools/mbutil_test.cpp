/*
 * Maintenance renumbers and removes messages while others hold numbers into the same base, and
 * these tests check that MBUTIL keeps the two in step. Post fills an area, Run starts the program,
 * and Scan runs the station's scanner and returns the subjects it sent to the link. Scan deletes
 * the packet it has read, so each call shows only what that scan sent. The last-read pointers are
 * set and read directly in the users' tags, and the limits and counts through the area's record.
 */
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "mailstore/fidosdm.h"
#include "station/mail/pending.h"
#include "tests/support/echo_system.h"
#include "tests/support/messages.h"
#include "tests/support/utility.h"
#include "tools/common/utility.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/tags.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class Mbutil : public testing::Test, public TEchoSystem {
 protected:
  // SetLastRead and LastRead use this path too, so the program has to take it from the
  // configuration to find the pointers.
  Mbutil() { Config.UsersFile = "people/users"; }

  // The configuration is saved before each start, so a test may change Config up to this call and
  // the program will see it.
  std::string Run(std::string_view words, int status = 0, std::string_view program = "MBUTIL") {
    EXPECT_TRUE(Config.Save());
    const TShellResult run = RunProgram(program, words);
    EXPECT_EQ(run.Status, status) << run.Output;
    return run.Output;
  }

  // Reads the area's record, lets the caller change it and writes it back. Without a change it
  // serves to look at what the program has stored.
  static MESSAGE Area(
      std::string_view key, const std::function<void(MESSAGE &)> &change = [](MESSAGE &) {}) {
    TMsgData area;
    EXPECT_TRUE(area.Read(key));
    change(area);
    EXPECT_TRUE(area.Update());
    return area;
  }

  // A limit of 0 means no limit, as the area TWO shows by keeping its five messages.
  static void Limit(std::string_view key, uint16_t days, uint16_t messages) {
    Area(key, [&](MESSAGE &area) {
      area.MaxDays = days;
      area.MaxMessages = messages;
    });
  }

  std::unique_ptr<TMailStore> Base(std::string_view key) const { return OpenMailStore(Area(key), Config); }

  // Returns its number.
  uint32_t Post(std::string_view key, std::string_view subject, int writtenDaysAgo = 0, int arrivedDaysAgo = 0) const {
    const auto base = Base(key);
    ComposeMessage(*base, subject);
    base->Local = true;
    base->Written = MDATE::FromUnixTime(Now() - writtenDaysAgo * SecondsPerDay);
    base->Arrived = MDATE::FromUnixTime(Now() - arrivedDaysAgo * SecondsPerDay);
    EXPECT_TRUE(base->Add());
    return base->Highest();
  }

  // The subjects that a scan sends to the link.
  std::vector<std::string> Scan() {
    Run("SCAN", 0, "station");
    const std::string path = OutboundOf(Config).NodeFile({2, 100, 2}, PendingExtension);
    std::vector<std::string> subjects;
    // When the scan sent nothing there is no packet, and the list stays empty.
    if (PACKET packet; packet.OpenToRead(path)) {
      for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) {
        subjects.push_back(packet.Subject.Str());
      }
    }
    RemoveFile(path);
    return subjects;
  }

  void SetLastRead(uint32_t user, std::string_view key, uint32_t number) const {
    TMsgTag tag(Config.UsersFile);
    tag.UserId = user;
    tag.Area = key;
    tag.LastRead = number;
    tag.Add();
    ASSERT_TRUE(tag.Save());
  }

  // No area is named here, so this suits only users who have a single tag. UINT32_MAX stands for a
  // tag that could not be loaded.
  uint32_t LastRead(uint32_t user) const {
    TMsgTag tag(Config.UsersFile);
    tag.UserId = user;
    return tag.Load() ? tag.LastRead : UINT32_MAX;
  }
};

class MbutilFormat : public Mbutil, public testing::WithParamInterface<StorageCode> {};

TEST_P(MbutilFormat, NeverMakesTheScannerSkipOrResend) {
  AddEcho("ECHO", "2:100/2", GetParam());
  // They were written 50 days ago but arrived today, so only -KW finds them older than 10 days.
  for (const char *subject : {"a", "b", "c", "d"}) Post("ECHO", subject, 50);
  ASSERT_EQ(Scan().size(), 4U);

  // First some of the messages go, then all. A Hudson board is never purged, so there a caller deletes them.
  for (const uint16_t days : {0, 10}) {
    Limit("ECHO", days, 2);
    // The deletion by hand leaves as many messages as the purge does in the other formats.
    if (GetParam() == StorageHudson) {
      const auto base = Base("ECHO");
      while (base->Number() > (days ? 0U : 2U)) ASSERT_TRUE(base->Delete(base->Lowest()));
    }
    Run("-KW -P -L");
    // In the first pass the limit of 2 messages leaves two. In the second all are older than 10
    // days and none is left. A Fido base counts one more, the message that carries the scanner's
    // mark.
    EXPECT_EQ(Base("ECHO")->Number(), (days ? 0U : 2U) + (GetParam() == StorageFido));
    // The two that are left were sent before and must not go out again. After the second pass no
    // scan comes in between, so the new message meets the mark just as the pack left it.
    if (days == 0) {
      EXPECT_THAT(Scan(), IsEmpty());
    }
    Post("ECHO", Format("new %u", days), 50);
    EXPECT_THAT(Scan(), ElementsAre(Format("new %u", days)));
    EXPECT_THAT(Scan(), IsEmpty());
  }
}

// A pack may number an emptied base anew from 1, below the scanner's mark.
TEST_P(MbutilFormat, PackingABaseThatCallersEmptiedSkipsNoNewMail) {
  AddEcho("ECHO", "2:100/2", GetParam());
  for (const char *subject : {"a", "b", "c"}) Post("ECHO", subject);
  ASSERT_EQ(Scan().size(), 3U);
  const auto base = Base("ECHO");
  // Next goes on from a number even when its message was just deleted, so the base can be emptied
  // during the walk.
  for (uint32_t number = 0; base->Next(number);) {
    if (GetParam() != StorageFido || number != FIDOSDM::MarkNumber) {
      ASSERT_TRUE(base->Delete(number));
    }
  }

  Run("-P");
  Post("ECHO", "new");
  EXPECT_THAT(Scan(), ElementsAre("new"));
}

INSTANTIATE_TEST_SUITE_P(, MbutilFormat,
                         testing::Values(StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson));

// In ONE, messages 3 and 4 arrived 32 days ago and go by age. Three are left, one more than the
// limit, so message 1 goes by count and 2 and 5 stay. All were written 99 days ago, which plain -K
// must ignore.
TEST_F(Mbutil, PurgesByAgeThenByCountAndMovesLastReadPointers) {
  for (const char *key : {"ONE", "TWO"}) {
    AddEcho(key);
    Limit(key, 30, 2);
    for (const int age : {0, 0, 32, 32, 29}) Post(key, "Hello", 99, age);
  }
  // Pointer 4 names a purged message and moves down to 2, the nearest one left. Pointer 1 has
  // nothing below it and becomes 0. The pointer in TWO stays, as only ONE is worked on.
  SetLastRead(1, "one", 4);
  SetLastRead(2, "ONE", 1);
  SetLastRead(3, "TWO", 4);

  // The progress count is 15 characters wide and is wiped by as many backspaces before the totals
  // are printed.
  EXPECT_THAT(Run("-PK -Aone"),
              HasSubstr("     5 /      5" + std::string(15, '\b') + "Total:     5, Deleted:     3\r\n"));
  EXPECT_THAT(NumbersIn(*Base("ONE")), ElementsAre(2, 5));
  EXPECT_THAT((std::array{LastRead(1), LastRead(2), LastRead(3)}), ElementsAre(2, 0, 4));
  const MESSAGE area = Area("ONE");
  EXPECT_THAT((std::array{area.ActiveMsgs, area.FirstMessage, area.LastMessage}), ElementsAre(2, 2, 5));

  Limit("TWO", 0, 0);
  EXPECT_THAT(Run("-I -KW -ATWO"),
              HasSubstr(" +-- TWO             About TWO                     Total:     5, First:     1\n"));
  EXPECT_EQ(Base("TWO")->Number(), 5U);
}

TEST_F(Mbutil, PacksAHudsonDirectoryOnceAndRenumbersForEveryBoard) {
  AddEcho("ONE", "2:100/2", StorageHudson);
  AddEcho("TWO", "2:100/2", StorageHudson);
  // TWO and the netmail use the directory of ONE, and TWO spells the path differently. The program
  // must still see that it is one base.
  Area("TWO", [](MESSAGE &area) {
    area.Path = "./msg/one/";
    area.Board = 8;
  });
  Config.NetMailStorage = StorageHudson;
  Config.HudsonBase = "msg/one/";
  // The boards share one numbering, so "doomed" is 1 and "sent" is 2.
  const uint32_t doomed = Post("ONE", "doomed");
  SetLastRead(1, "TWO", Post("TWO", "sent"));
  SetLastRead(2, "NetMail", 2);
  Scan();
  Post("TWO", "waiting");
  ASSERT_TRUE(Base("ONE")->Delete(doomed));

  // Packing ONE removes message 1 and renumbers "sent" to 1. The pointers of TWO and of the
  // netmail must follow from 2 to 1, and so must the scanner's mark, or "waiting" would be skipped
  // or "sent" repeated.
  Run("-P -AONE");
  EXPECT_THAT((std::array{LastRead(1), LastRead(2)}), ElementsAre(1, 1));
  EXPECT_THAT(Scan(), ElementsAre("waiting"));
  // The shared directory is packed under ONE, so TWO does not appear again.
  EXPECT_THAT(Run("-P"), testing::Not(HasSubstr("TWO")));
}

TEST_F(Mbutil, ChainsSubjects) {
  AddEcho("ECHO", {}, StorageSquish);
  for (const char *subject : {"Cats", "Dogs", "re: CATS", "RE:cats", "Re: Re: Cats"}) Post("ECHO", subject);
  Run("-L");
  std::vector<std::string> links;
  const auto base = Base("ECHO");
  for (uint32_t number = 0; base->Next(number) && base->ReadHeader(number);) {
    links.push_back(Format("%u %u", base->ReplyTo, base->NextReply));
    EXPECT_TRUE(base->Local);
  }
  // Messages 1, 3 and 4 form the chain, since one "Re:" is ignored in any case and with or without
  // a blank. The fifth still has a "Re:" after the first is taken off, so it matches nothing.
  EXPECT_THAT(links, ElementsAre("0 3", "0 0", "1 4", "3 0", "0 0"));
}

TEST_F(Mbutil, NamesADamagedBaseAndGoesOn) {
  AddEcho("BAD");
  AddEcho("GOOD");
  // The false count of 7 must survive: a base that cannot be read is no ground for storing another
  // count.
  Area("BAD", [](MESSAGE &area) { area.ActiveMsgs = 7; });
  Write("msg/bad.jhr", std::string(2000, 'x'));
  Post("GOOD", "Hello");
  EXPECT_THAT(Run("-I -K -P -L", 1), HasSubstr("Cannot read the message base msg/bad"));
  EXPECT_THAT((std::array{Area("BAD").ActiveMsgs, Area("GOOD").ActiveMsgs}), ElementsAre(7, 1));
}

TEST_F(Mbutil, FailsOnAnAreaKeyThatNoAreaHas) {
  AddEcho("ONE");
  // The key has to match in full, so "on" does not find ONE, but case does not matter, as "-Aone"
  // shows.
  const std::pair<const char *, const char *> refused[] = {{"-K -ANONE", "There is no message area NONE"},
                                                           {"-L -Aon", "There is no message area on"},
                                                           {"-P -A", "The option -A needs the key of an area"}};
  for (const auto &[words, complaint] : refused) EXPECT_THAT(Run(words, 1), HasSubstr(complaint)) << words;
  EXPECT_THAT(Run("-K -Aone"), HasSubstr(" +-- ONE "));

  // An area file that cannot be read is no proof that the area is missing.
  ASSERT_TRUE(RemoveFile("msg.dat"));
  MakeDirectory("msg.dat");
  const std::string unreadable = Run("-K -Aone", 1);
  EXPECT_THAT(unreadable, HasSubstr("Cannot read ./msg.dat and ./msg.idx"));
  EXPECT_THAT(unreadable, Not(HasSubstr("There is no message area")));
}

}  // namespace
