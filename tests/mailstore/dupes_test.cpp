/*
 * Checks the store of message identifiers by which duplicates are known, both through its answers
 * and through the bytes of dupes.dat and dupes.idx. GetEID makes an identifier from a message, Add
 * and Check use it under an area tag in memory, and Save brings the changed areas to disk. An area
 * has one data record, found through the offset in its index entry. Second TDupes objects on the
 * same directory show what really reached the files.
 */
#include "mailstore/dupes.h"

#include <gtest/gtest.h>

#include "mailstore/passthr.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/crc.h"

namespace {

class Dupes : public testing::Test {
 protected:
  static std::string MsgId(int serial) { return "\001MSGID: 2:100/1 " + std::to_string(serial); }
  // A record is 64 bytes of tag, 2 of position and 1000 identifiers of 4 bytes, 4066 in total, so
  // records start at 0, 4066, 8132 and so on. This helper fills in the first identifier and leaves
  // the rest zero.
  static std::string Record(std::string_view tag, uint16_t position, int firstSerial) {
    return Padded(tag, 64) + Le16(position) + Padded(Le32(StringCrc32(MsgId(firstSerial))), 4000);
  }
  // The identifier of a message whose key is MsgId(serial).
  uint32_t IdOf(int serial) {
    // Overwrites the text of the shared Source, so a test that sets its own text must do so after
    // this call.
    Source.Text = {MsgId(serial)};
    return TDupes::GetEID(&Source);
  }

  TTestSystem System;
  PASSTHR Source;
  TDupes Base{"sys"};
};

TEST_F(Dupes, AreKnownByTheirLeadingIdKludgeOrElseTheirHeader) {
  Source.From = "From";
  Source.To = "To";
  Source.Subject = "Subject";
  // Lines before the first identifying kludge are passed over and a second MSGID is ignored. A
  // line that is no kludge, here an empty one, ends the search, and From, To and Subject joined
  // together become the key.
  const std::pair<TTextLines, std::string> cases[] = {
      {{"AREA:X", "\001PID: x", "\001MSGID: 1", "\001MSGID: 2"}, "\001MSGID: 1"},
      {{"\001Message-ID: <a@b>"}, "\001Message-ID: <a@b>"},
      {{"", "\001MSGID: 1"}, "FromToSubject"},
  };
  for (const auto &[lines, key] : cases) {
    Source.Text = lines;
    EXPECT_EQ(TDupes::GetEID(&Source), StringCrc32(key));
  }
}

TEST_F(Dupes, ReachTheDiskOnlyInSaveWhateverAreaCameBetween) {
  const std::string longTag(70, 'L');
  Base.Add("One", IdOf(1));
  Base.Add(longTag, IdOf(2));
  // Tags match without regard to case, and an identifier counts only within its own area.
  EXPECT_TRUE(Base.Check("ONE", IdOf(1)));
  EXPECT_FALSE(Base.Check("ONE", IdOf(2)));
  EXPECT_FALSE(TDupes("sys").Load("One"));

  ASSERT_TRUE(Base.Save());
  // The tag field keeps a closing zero, so a tag of 70 characters is stored as its first 63. Check
  // must cut the tag in the same way to find the area again.
  EXPECT_EQ(System.Read("sys/dupes.dat"), Record("One", 1, 1) + Record(longTag.substr(0, 63), 1, 2));
  EXPECT_EQ(System.Read("sys/dupes.idx"), Padded("One", 64) + Le32(0) + Padded(longTag.substr(0, 63), 64) + Le32(4066));
  TDupes later("sys/");
  EXPECT_TRUE(later.Load("one"));
  EXPECT_TRUE(later.Check(longTag, IdOf(2)));
}

TEST_F(Dupes, ForgetWhatIsDiscarded) {
  Base.Add("A", IdOf(1));
  ASSERT_TRUE(Base.Save());
  Base.Add("A", IdOf(2));
  Base.Add("B", IdOf(3));
  // Drops the unsaved second identifier of A but leaves the pending B, which the next Save writes.
  Base.Discard("a");
  ASSERT_TRUE(Base.Save());
  Base.Add("B", IdOf(4));
  // Without a tag, the pending changes of the loaded areas go, and Save then succeeds with nothing
  // to write.
  Base.Discard();
  ASSERT_TRUE(Base.Save());
  EXPECT_EQ(System.Read("sys/dupes.dat"), Record("A", 1, 1) + Record("B", 1, 3));
}

TEST_F(Dupes, WriteAnAreaOverItsOwnRecordOnceItIsSaved) {
  Base.Add("A", IdOf(1));
  ASSERT_TRUE(Base.Save());
  Base.Add("B", IdOf(3));
  Base.Add("A", IdOf(2));
  ASSERT_TRUE(Base.Save());
  const std::string bothIds = Le32(StringCrc32(MsgId(1))) + Le32(StringCrc32(MsgId(2)));
  EXPECT_EQ(System.Read("sys/dupes.dat"), Padded("A", 64) + Le16(2) + Padded(bothIds, 4000) + Record("B", 1, 3));
  EXPECT_EQ(System.Read("sys/dupes.idx"), Padded("A", 64) + Le32(0) + Padded("B", 64) + Le32(4066));
}

TEST_F(Dupes, RememberTheLastThousand) {
  for (const int added : {999, 1001, 2500}) {
    const std::string tag = std::to_string(added);
    for (int serial = 1; serial <= added; serial++) Base.Add(tag, IdOf(serial));
    for (int serial = 1; serial <= added; serial++) {
      // The identifiers form a ring of 1000: after 999 all are known, after 1001 serial 1 is gone,
      // and after 2500 only 1501 to 2500 remain.
      ASSERT_EQ(Base.Check(tag, IdOf(serial)), serial > added - 1000) << tag << " " << serial;
    }
  }
}

TEST_F(Dupes, RecoverFromDamagedFiles) {
  // Position 5000 lies outside the ring of 1000, B points past the end of the data, and C points
  // at the record of A.
  System.Write("sys/dupes.dat", Record("A", 5000, 1));
  System.Write("sys/dupes.idx",
               Padded("A", 64) + Le32(0) + Padded("B", 64) + Le32(0xFFFF0000) + Padded("C", 64) + Le32(0));
  EXPECT_TRUE(Base.Check("A", IdOf(1)));
  for (const char *tag : {"B", "C"}) EXPECT_FALSE(Base.Check(tag, IdOf(1)));
  // A starts again at position 0, so its new identifier replaces the old one. B and C get records
  // of their own at the end, and must not write over A.
  for (const char *tag : {"A", "B", "C"}) Base.Add(tag, IdOf(2));
  ASSERT_TRUE(Base.Save());
  EXPECT_EQ(System.Read("sys/dupes.dat"), Record("A", 1, 2) + Record("B", 1, 2) + Record("C", 1, 2));
  EXPECT_TRUE(TDupes("sys").Check("B", IdOf(2)));
}

TEST_F(Dupes, AppendNewAreasInTheOrderLoadedAlsoAfterAnotherAppended) {
  System.Write("sys/dupes.dat", Record("A", 1, 1));
  System.Write("sys/dupes.idx", Padded("A", 64) + Le32(0) + Padded("S", 64) + Le32(0xFFFF0000));
  // S has an index entry with a useless offset. It keeps that second entry and gets a new offset,
  // while its record is appended in loading order: N1 at 4066, S at 8132, N2 at 12198.
  for (const char *tag : {"N1", "S", "N2"}) Base.Add(tag, IdOf(2));
  ASSERT_TRUE(Base.Save());
  EXPECT_EQ(System.Read("sys/dupes.dat"),
            Record("A", 1, 1) + Record("N1", 1, 2) + Record("S", 1, 2) + Record("N2", 1, 2));
  EXPECT_EQ(System.Read("sys/dupes.idx"), Padded("A", 64) + Le32(0) + Padded("S", 64) + Le32(8132) + Padded("N1", 64) +
                                              Le32(4066) + Padded("N2", 64) + Le32(12198));

  // B is pending in Base while another object appends X at 16264. Save therefore has to take the
  // end of the file as it is now, or B would land on top of X.
  Base.Add("B", IdOf(4));
  TDupes other("sys");
  other.Add("X", IdOf(3));
  ASSERT_TRUE(other.Save());
  ASSERT_TRUE(Base.Save());
  // Each area is then written over its own record, whoever appended it.
  for (const char *tag : {"N2", "B", "X"}) Base.Add(tag, IdOf(5));
  ASSERT_TRUE(Base.Save());
  const auto twoIds = [](int first) {
    return Padded(Le32(StringCrc32(MsgId(first))) + Le32(StringCrc32(MsgId(5))), 4000);
  };
  EXPECT_EQ(System.Read("sys/dupes.dat").substr(4 * 4066),
            Padded("X", 64) + Le16(2) + twoIds(3) + Padded("B", 64) + Le16(2) + twoIds(4));
  EXPECT_TRUE(TDupes("sys").Check("N2", IdOf(5)));
}

TEST_F(Dupes, SaveAgainAfterAFailure) {
  Base.Add("A", IdOf(1));
  {
    // The limit is below the 4066 bytes of a record, so the write fails. The area must stay marked
    // as unsaved and no partial record may remain, as the second Save has to leave exactly one.
    const TFileSizeLimit full(100);
    EXPECT_FALSE(Base.Save());
  }
  ASSERT_TRUE(Base.Save());
  EXPECT_EQ(System.Read("sys/dupes.dat"), Record("A", 1, 1));
}

TEST_F(Dupes, DeleteOneAreaAndMoveTheOthersDown) {
  Base.Add("A", IdOf(1));
  Base.Add("B", IdOf(2));
  // Delete acts on the area loaded last, which is why Load("A") comes right before it.
  ASSERT_TRUE(Base.Save() && Base.Load("A") && Base.Delete() && Base.Save());
  EXPECT_EQ(System.Read("sys/dupes.dat"), Record("B", 1, 2));
  EXPECT_EQ(System.Read("sys/dupes.idx"), Padded("B", 64) + Le32(0));
  // What is saved afterwards goes into the files that replaced the old ones.
  Base.Add("B", IdOf(3));
  ASSERT_TRUE(Base.Save());
  const std::string bothIds = Le32(StringCrc32(MsgId(2))) + Le32(StringCrc32(MsgId(3)));
  EXPECT_EQ(System.Read("sys/dupes.dat"), Padded("B", 64) + Le16(2) + Padded(bothIds, 4000));
  EXPECT_FALSE(Base.Check("A", IdOf(1)));
}

}  // namespace
