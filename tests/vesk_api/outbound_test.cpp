/*
 * Checks the outbound queue, in which files for a node wait as packets or as lines of flow files.
 * Add for a node or BuildQueue for all of them reads the directories into memory. First and Next
 * then walk the files, Remove marks one as sent, and Update rewrites the flow files without the
 * sent lines. Other processes may add lines or pack bundles meanwhile, so many tests change the
 * disk between those steps.
 */
#include "vesk_api/outbound.h"

#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/address.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Outbound : public testing::Test {
 protected:
  // The name is the net and node in hexadecimal: 250 is 00fa and 10 is 000a.
  static constexpr std::string_view Flow = "outbound/00fa000a.flo";

  // Each file as "name flavour flags".
  static std::vector<std::string> Files(TOutbound &queue) {
    std::vector<std::string> files;
    for (bool more = queue.First(); more; more = queue.Next()) {
      std::string text = Format("%s %c ", queue.Name, queue.Flavour ? AsciiLower(queue.Flavour) : '-');
      for (const auto &[flag, letter] : {std::pair{queue.Mail, 'M'},
                                         {queue.ArcMail, 'A'},
                                         {queue.Request, 'R'},
                                         {queue.Poll, 'P'},
                                         {queue.DeleteAfter, '^'},
                                         {queue.TruncateAfter, '#'}}) {
        if (flag) text += letter;
      }
      files.push_back(text);
    }
    return files;
  }

  static std::vector<std::string> Nodes(TOutbound &queue) {
    std::vector<std::string> nodes;
    for (bool more = queue.FirstNode(); more; more = queue.NextNode()) nodes.push_back(queue.AddressText);
    return nodes;
  }

  // Remove takes the current file out of the queue, so First gives the next one until none is
  // left. The lines of sent files leave the flow files in Update.
  void DeliverAll() {
    while (Queue.First()) Queue.Remove();
    EXPECT_TRUE(Queue.Update());
  }

  TTestSystem System;
  TOutbound Queue{System.Path("outbound")};
  const ADDR Node = ParseAddress("2:250/10");
};

TEST_F(Outbound, BothScansFindTheSameFilesInTheOrderOfSending) {
  const std::string deep = std::string(100, 'd') + "/" + std::string(100, 'e') + "/long.txt";
  for (const char *name : {"a.mo0", "game.pk3", "b.pkt", "real", "odd!name", "sent", deep.c_str()}) {
    System.Write(name, "12");
  }
  // The lines mix both line ends, a blank line and a last line without an end. A leading # empties
  // the file after sending, ^ deletes it and ~ means already sent. What follows ! is the name to
  // send under, unless a file has the whole name, as odd!name does.
  System.Write(Flow, "#a.mo0\r\n^game.pk3\nb.pkt\r\nreal!alias\r\nodd!name\r\n~sent\r\nmissing\r\n\r\n" + deep);
  // None of these lines gives a file to send, so the flow file counts as a poll.
  System.Write("outbound/00FA000A.CLO", "~sent\r\nmissing\r\n");
  for (const char *extension : {"req", "out", "hut", "nut"}) {
    System.Write(Format("outbound/00fa000a.%s", extension), "123");
  }

  const auto expected =
      ElementsAre("00fa000a.hut h M^", "00fa000a.out o M^", "00fa000a.nut n M^", " c P", "a.mo0 f A#", "game.pk3 f ^",
                  "b.pkt f M", "alias f ", "odd!name f ", "long.txt f ", "00fa000a.req - R^");
  EXPECT_FALSE(Queue.Add(2, 250, 11));
  // Zone 0 finds the files of the default zone, 2.
  ASSERT_TRUE(Queue.Add(0, 250, 10, 0, "fidonet"));
  EXPECT_THAT(Files(Queue), expected);
  EXPECT_EQ(Queue.AddressText, "2:250/10@fidonet");

  Queue.BuildQueue(System.Path("outbound/"));
  EXPECT_THAT(Files(Queue), expected);
  ASSERT_TRUE(Queue.FirstNode());
  EXPECT_EQ(Queue.Files, 11U);
  // Four files in the outbound of 3 bytes and six listed ones of 2 bytes make 24; the poll counts
  // as a file but adds no bytes.
  EXPECT_EQ(Queue.Size, 24U);
  EXPECT_TRUE(Queue.Hold && Queue.Crash && Queue.Normal && !Queue.Direct && !Queue.Immediate);

  DeliverAll();
  EXPECT_THAT(System.List("outbound"), IsEmpty());
  EXPECT_EQ(Queue.FileCount + Queue.NodeCount + Queue.TotalBytes, 0U);
  // Each mark has had its effect: a.mo0 is emptied, game.pk3 deleted, and b.pkt, which had no
  // mark, is left alone.
  EXPECT_TRUE(System.Exists("a.mo0") && System.Read("a.mo0").empty());
  EXPECT_FALSE(System.Exists("game.pk3"));
  EXPECT_EQ(System.Read("b.pkt"), "12");
}

TEST_F(Outbound, PollsLandWhereTheScanFindsThemAndStrayNamesDoNotCount) {
  // Zones other than the default get a directory with a hexadecimal suffix: 4660 is 1234 and 26 is
  // 01a. Zone 0 shares the plain directory with zone 2, and a point lies in a directory named
  // after its boss.
  for (const char *address : {"4660:1/1", "26:1/2.3", "2:250/10.5", "0:250/10", "1:9/9"}) {
    EXPECT_TRUE(Queue.PollNode(address, 'C'));
  }
  for (const char *name :
       {"outbound.1234/00010001.clo", "outbound.01a/00010002.pnt/00000003.clo", "outbound/00fa000a.pnt/00000005.clo",
        "outbound/00fa000a.clo", "outbound.001/00090009.clo"}) {
    EXPECT_TRUE(System.Exists(name)) << name;
  }
  // Each name breaks one rule: a suffix that isn't hexadecimal, no dot before it, a letter g among
  // the digits, or an extension that isn't known.
  for (const char *name : {"outbound.old/00010001.out", "outbound.bak/00010001.out", "outbound2/00010001.out",
                           "outbound/notes.out", "outbound/0001000g.out", "outbound/00010001.xpr"}) {
    System.Write(name, "x");
  }
  Queue.BuildQueue();
  EXPECT_THAT(Nodes(Queue), ElementsAre("1:9/9", "2:250/10", "2:250/10.5", "26:1/2.3", "4660:1/1"));
  EXPECT_EQ(Queue.NodeCount, 5U);
}

TEST_F(Outbound, UpdateDropsOnlySentLinesAndKeepsThoseAddedMeanwhile) {
  for (const char *name : {"one.pkt", "two", "three"}) System.Write(name, "x");
  System.Write(Flow, "^one.pkt\r\ntwo!alias\r\nmissing\r\n");
  System.Write("outbound/00fa000a.$$2", Le16(7) + Padded("Busy", 32));
  ASSERT_TRUE(Queue.Add(Node) && Queue.First());
  Queue.Remove();
  // This line comes after the queue was read and has no line end, so the next line queued has to
  // supply one.
  ASSERT_TRUE(AppendToFile(Flow, "outsider"));

  Queue.New();
  static_cast<ADDR &>(Queue) = Node;
  Queue.Complete = "three";
  Queue.Flavour = 'F';
  Queue.TruncateAfter = true;
  ASSERT_TRUE(Queue.Add() && Queue.Update());
  // The line for one.pkt is gone, and the rest keep their order and text, even the missing file
  // and the line this object never read.
  EXPECT_EQ(System.Read(Flow), "two!alias\r\nmissing\r\noutsider\r\n#three\r\n");
  EXPECT_EQ(System.Read("outbound/00fa000a.$$2"), Le16(7) + Padded("Busy", 32));

  DeliverAll();
  EXPECT_EQ(System.Read(Flow), "missing\r\noutsider\r\n");
}

TEST_F(Outbound, NoLineIsLostWhileOtherProcessesQueueDuringDelivery) {
  constexpr int Count = 150;
  EXPECT_TRUE(RunSideBySide(3, [&](int process) {
    for (int i = 0; i < Count; i++) {
      const std::string name = Format("files/%d.%d", process, i);
      // One process delivers while the two others each queue 150 files that are deleted once sent.
      if (process == 0) {
        Queue.Add(Node);
        DeliverAll();
      } else if (!Queue.Queue(Node, 'f', {{.Path = System.Write(name, "x"), .After = AfterSending::Delete}})) {
        return false;
      }
    }
    return true;
  }));
  Queue.Add(Node);
  DeliverAll();
  // The last delivery takes what was still waiting. A line lost on the way would have left its
  // file here.
  EXPECT_THAT(System.List("files"), IsEmpty());
  EXPECT_THAT(System.List("outbound"), IsEmpty());
}

TEST_F(Outbound, AFileThatChangesAfterItWasReadStaysQueued) {
  for (const char *name : {"a.mo0", "again", "outbound/00fa000a.out"}) System.Write(name, "old");
  System.Write(Flow, "^again\r\n#a.mo0\r\n");
  ASSERT_TRUE(Queue.Add(Node) && Queue.First());
  // Both files grow after the queue noted them, so what was sent is no longer all that they hold,
  // and they may be neither deleted nor emptied.
  ASSERT_TRUE(AppendToFile("outbound/00fa000a.out", "+new") && AppendToFile("a.mo0", "+new"));
  Queue.Remove();
  Queue.Remove();
  // The file was sent and deleted, but a new one has the same name by the time of Update, so its
  // line has to stay.
  System.Write("again", "queued anew");
  DeliverAll();
  EXPECT_EQ(System.Read("outbound/00fa000a.out"), "old+new");
  EXPECT_EQ(System.Read("a.mo0"), "old+new");
  EXPECT_EQ(System.Read(Flow), "^again\r\n#a.mo0\r\n");
}

TEST_F(Outbound, ASenderAndAPackerNeverHaveTheSameBundle) {
  // Started before the claim is taken, since a fork would think that it held its parent's.
  TProcess rival(
      [&] { return WaitUntil([&] { return System.Exists("sending"); }) && !Queue.Claim(System.Path("a.mo0")); });
  System.Write("a.mo0", "old");
  System.Write(Flow, "#a.mo0\r\n");
  ASSERT_TRUE(Queue.Add(Node) && Queue.First());
  ASSERT_TRUE(AppendToFile("a.mo0", "+new"));
  // BeginSend claims the bundle and takes its size anew, 3 + 4 = 7 bytes. Growth from before the
  // claim is thus part of what is sent, and Remove can empty the file.
  ASSERT_TRUE(Queue.BeginSend());
  EXPECT_EQ(Queue.Size, 7U);
  System.Write("sending", "");
  // The rival exits with 0 if it could not get the claim while this process was sending.
  EXPECT_EQ(rival.Wait(), 0);
  Queue.Remove();
  // Remove has released the claim, so another process can take it now.
  EXPECT_EQ(TProcess([&] { return static_cast<bool>(Queue.Claim("a.mo0")); }).Wait(), 0);
  EXPECT_EQ(System.Read("a.mo0"), "");

  // The packer has listed two bundles, and has yet to create the second.
  System.Write("a.mo1", "half");
  System.Write(Flow, "#a.mo1\r\n");
  System.Write("outbound/00fa000a.clo", "#a.mo2\r\n");
  const TProcess packer([&] {
    const TFileLock claims[] = {Queue.Claim("a.mo1"), Queue.Claim("a.mo2")};
    System.Write("packing", "");
    // A condition that stays false keeps the packer waiting, and its two claims held, during the
    // checks below.
    return WaitUntil([] { return false; });
  });
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("packing"); }));
  // The bundle a.mo2 doesn't exist yet, so its flow file shows up as a poll, which can be sent
  // without a claim.
  ASSERT_TRUE(Queue.Add(Node) && Queue.First() && Queue.Poll && Queue.BeginSend());
  Queue.Remove();
  ASSERT_TRUE(Queue.First());
  EXPECT_FALSE(Queue.BeginSend());
  // Skip passes over the claimed bundle without counting it as sent, so the loop can end and
  // Update keeps its line.
  Queue.Skip();
  EXPECT_FALSE(Queue.First());
  EXPECT_TRUE(Queue.Update());
  // The line of a.mo2 must also stay although the poll was removed, or the bundle would never be
  // sent once the packer creates it.
  EXPECT_EQ(System.Read(Flow) + System.Read("outbound/00fa000a.clo"), "#a.mo1\r\n#a.mo2\r\n");
}

TEST_F(Outbound, AFailedWriteLeavesTheFlowFileWhole) {
  for (const char *name : {"first", "second"}) System.Write(name, "x");
  System.Write(Flow, "first\r\nsecond\r\n");
  ASSERT_TRUE(Queue.Add(Node) && Queue.First());
  Queue.Remove();
  {
    const TFileSizeLimit limit(4);
    // The remaining line needs 8 bytes and the limit is 4. The failed Update must remember what
    // was sent, since the second one below still drops first.
    EXPECT_FALSE(Queue.Update());
    EXPECT_FALSE(Queue.Queue(Node, 'f', {{"third"}}));
  }
  EXPECT_EQ(System.Read(Flow), "first\r\nsecond\r\n");
  EXPECT_TRUE(Queue.Update());
  EXPECT_EQ(System.Read(Flow), "second\r\n");
}

TEST_F(Outbound, QueueListsAFileOnceAndNoNameBecomesAMarkOrASecondLine) {
  System.Write(Flow, "#a.mo0\n~b");
  // The first name is waiting already and is not added again. The line ~b is sent, so b is queued
  // anew, but once. The name ^c gets ./ in front, or its first character would be read as a mark.
  EXPECT_TRUE(Queue.Queue(Node, 'F', {{"a.mo0"}, {"b"}, {"b"}, {"^c"}}));
  // A line break in one name refuses the whole call, so d is not queued either.
  EXPECT_FALSE(Queue.Queue(Node, 'f', {{"d"}, {"e\n^users.dat"}}));
  EXPECT_EQ(System.Read(Flow), "#a.mo0\n~b\r\nb\r\n./^c\r\n");
  EXPECT_TRUE(Queue.IsQueued(Node, "a.mo0"));
  EXPECT_FALSE(Queue.IsQueued(Node, "d"));

  const std::string crash = System.Write("outbound/00fa000a.clo", "z\r\nb\r\n");
  // The lines of the crash file go first, followed by those of the target that aren't there yet,
  // so b appears once; then the crash file is removed.
  EXPECT_TRUE(MergeFlowFile(crash, Queue.FlowFile(Node, 'f')));
  EXPECT_EQ(System.Read(Flow), "z\r\nb\r\n#a.mo0\r\n~b\r\n./^c\r\n");
  EXPECT_THAT(System.List("outbound"), ElementsAre("00fa000a.flo"));
}

TEST_F(Outbound, APollInMemoryTakesItsFlavourFromTheFlags) {
  static_cast<ADDR &>(Queue) = Node;
  // With both flags set Direct wins, and the poll stays in memory until Update creates its .dlo
  // file.
  Queue.Poll = Queue.Direct = Queue.Immediate = true;
  ASSERT_TRUE(Queue.Add() && Queue.FirstNode());
  EXPECT_TRUE(Queue.Direct && !Queue.Immediate);
  EXPECT_FALSE(System.Exists("outbound"));
  EXPECT_TRUE(Queue.Update());
  EXPECT_THAT(System.List("outbound"), ElementsAre("00fa000a.dlo"));
}

TEST_F(Outbound, AttemptsAreCountedInTheFileAndFailuresInItsName) {
  EXPECT_TRUE(Queue.AddAttempt("2:250/10", false, "Busy"));
  EXPECT_EQ(System.Read("outbound/00fa000a.$$0"), Le16(1) + Padded("Busy", 32));
  Queue.BuildQueue();
  // With the first attempt these make 12, but the digit in the name stops at 9, so the failures
  // read back as 9.
  for (int i = 0; i < 11; i++) EXPECT_TRUE(Queue.AddAttempt("2:250/10", true, "Lost"));
  EXPECT_THAT(System.List("outbound"), ElementsAre("00fa000a.$$9"));
  // The first pass sees the counts kept in memory, the second those that BuildQueue reads from the
  // disk.
  for (int scan = 0; scan < 2; scan++, Queue.BuildQueue()) {
    ASSERT_TRUE(Queue.FirstNode());
    EXPECT_EQ(Format("%u %u %s %u", Queue.Attempts, Queue.Failed, Queue.Status, Queue.Files), "12 9 Lost 0");
  }

  Queue.ClearAttempt("2:250/10");
  // The node stays in the queue in memory with its count at zero, though its file is gone.
  ASSERT_TRUE(Queue.FirstNode());
  EXPECT_EQ(Queue.Attempts, 0);
  EXPECT_THAT(System.List("outbound"), IsEmpty());

  ASSERT_TRUE(Queue.AddAttempt("2:250/10", true) && Queue.PollNode("2:250/10", 'i') && Queue.Add(Node));
  // Delivering everything removes the record of the failed attempt together with the poll.
  DeliverAll();
  EXPECT_THAT(System.List("outbound"), IsEmpty());
}

}  // namespace
