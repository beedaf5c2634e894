/*
 * Checks lists of net/node addresses and the trail of SEEN-BY and PATH lines made from them. Words
 * go in as text, Check finds an entry for Delete to remove, and Walk or the written lines show
 * what the list then holds. A trail is used in a fixed order: TakeFrom lifts the lines off a
 * message, addresses are added, and AppendTo writes the lines back. The random tests use fixed
 * seeds, so a failure can be repeated; they compare lists with a plain model, and trails kept over
 * many messages with new ones.
 */
#include "station/mail/seen_by.h"

#include <gmock/gmock.h>

#include <random>
#include <vector>

#include "vesk_api/address.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;

// Walking moves the list's current entry, so the list cannot be const. The member pointer picks
// the form of each word: Text in full, or Short without what the entry before it already says.
std::string Walk(TKludges &list, std::string TKludges::*form = &TKludges::Text) {
  std::string words;
  for (bool found = list.First(); found; found = list.Next()) words += (words.empty() ? "" : " ") + list.*form;
  return words;
}

TEST(SeenBy, WordsTakeOnlyWhatTheyLeaveOutFromTheOneBefore) {
  // In the first case .4 follows 3 and so means 100/3.4. Zones and domains are dropped, which
  // makes 2:100/5 and 1:100/5@other one entry. A word that is no address, or a number over 65535,
  // is skipped and leaves the remembered net alone, so the 6 after 99999999 is still 100/6.
  const std::pair<const char *, const char *> cases[] = {{"2:100/1 2 3 .4", "100/1 100/2 100/3 100/3.4"},
                                                         {"100/1  100/1 1", "100/1"},
                                                         {"2:100/5 1:100/5@other", "100/5"},
                                                         {"300/1 100/7 100/2", "100/2 100/7 300/1"},
                                                         {"100/5 200/0 7 0.1", "100/5 200/0 200/0.1 200/7"},
                                                         {"100/5 junk 99999999 6", "100/5 100/6"},
                                                         {"65535/65535 65536 1:0/7", "0/7 65535/65535"}};
  for (const auto &[words, expected] : cases) {
    TKludges list;
    list.AddString(words);
    EXPECT_EQ(Walk(list), expected) << words;
  }
}

TEST(SeenBy, AbbreviatesFindsAndDeletes) {
  TKludges list;
  list.AddString("100/1 100/2 100/2.3 100/4.1 200/1");
  EXPECT_EQ(Walk(list, &TKludges::Short), "100/1 2 .3 4.1 200/1");
  // The point counts in a match, so 100/4.1 does not answer for 100/4. The zone does not, so
  // 3:100/2 is found.
  EXPECT_FALSE(list.Check("2:100/4"));
  ASSERT_TRUE(list.Check("3:100/2"));
  // Delete removes the entry that Check has just found. With 100/2 gone, 100/2.3 comes right after
  // 100/1 and must be shortened to 2.3 rather than .3.
  list.Delete();
  EXPECT_EQ(Walk(list, &TKludges::Short), "100/1 2.3 4.1 200/1");
  EXPECT_TRUE(list.Add(ParseAddress("100/2")));
  EXPECT_FALSE(list.Add("2:100/4.1@fidonet"));
  EXPECT_TRUE(list.Add("2:100/4.2@fidonet"));
  EXPECT_EQ(Walk(list, &TKludges::Short), "100/1 2 .3 4.1 .2 200/1");
}

TEST(SeenBy, ReadsTheBlockAtTheEndInTextOrder) {
  // The text line bounds the block, so 9/9 above it stays in the message, while the empty line
  // inside the block does not end it. The bare 3 takes net 100 from the line before.
  TTextLines lines{"SEEN-BY: 9/9",          "Text", "SEEN-BY: 100/1 2", "SEEN-BY: 3 200/0",
                   "\001PATH: 300/1 200/0", "",     "\001PATH: 100/2"};
  TEchoTrail trail;
  trail.TakeFrom(lines);
  trail.AddToBoth(ParseAddress("2:150/1"));
  trail.AppendTo(lines);
  // SEEN-BY takes 150/1 in its sorted place before 200/0, but PATH keeps the order of travel and
  // takes it at the end.
  EXPECT_THAT(lines, ElementsAre("SEEN-BY: 9/9", "Text", "", "SEEN-BY: 100/1 2 3 150/1 200/0",
                                 "\001PATH: 300/1 200/0 100/2 150/1"));
}

TEST(SeenBy, ExportLeavesOutPointsAndAbbreviatesFromWhatIsWritten) {
  TTextLines lines{"SEEN-BY: 100/1 200/1.5 2 900/4", "\001PATH: 200/1.5 900/4"};
  TEchoTrail trail;
  trail.TakeFrom(lines);
  // Net 900 is left out of SEEN-BY but stays in PATH. With the point 200/1.5 gone too, the last
  // word written is 100/1, so the 2 that followed the point must be spelled out as 200/2.
  trail.AppendForExport(lines, 900);
  EXPECT_THAT(lines, ElementsAre("SEEN-BY: 100/1 200/2", "\001PATH: 900/4"));
}

// A list read from a message keeps the order it came in, and what is added later goes before the first greater entry.
TEST(SeenBy, AddsBeforeTheFirstGreaterEntryOfAnUnsortedList) {
  TKludges list;
  // With Sorted off, Add puts entries at the end, which builds the unsorted list that the steps
  // start from.
  list.Sorted = false;
  list.AddString("100/7 300/1 200/5");
  list.Sorted = true;
  // Each step goes on from the list that the last one left. 200/1 goes before 300/1, the first
  // greater entry, and not beside 200/5 further on; 400/1 meets nothing greater and goes to the
  // end. Once 300/1 is deleted, the first entry greater than 250/1 is 400/1.
  const std::pair<const char *, const char *> steps[] = {{"+200/1", "100/7 200/1 300/1 200/5"},
                                                         {"+50/1", "50/1 100/7 200/1 300/1 200/5"},
                                                         {"+400/1", "50/1 100/7 200/1 300/1 200/5 400/1"},
                                                         {"-300/1", "50/1 100/7 200/1 200/5 400/1"},
                                                         {"+250/1", "50/1 100/7 200/1 200/5 250/1 400/1"},
                                                         {"-50/1", "100/7 200/1 200/5 250/1 400/1"},
                                                         {"+150/1", "100/7 150/1 200/1 200/5 250/1 400/1"}};
  for (const auto &[step, expected] : steps) {
    const std::string_view address = std::string_view(step).substr(1);
    if (step[0] == '+') {
      EXPECT_TRUE(list.Add(ParseAddress(address))) << step;
    } else {
      ASSERT_TRUE(list.Check(address)) << step;
      list.Delete();
    }
    EXPECT_EQ(Walk(list), expected) << step;
  }
}

TEST(SeenBy, ListsNobodyTwiceInAVeryLongList) {
  TKludges list;
  list.Sorted = false;
  // The first round adds 5000 entries in falling order, and the second must find every one of them
  // listed.
  for (const bool isNew : {true, false}) {
    for (uint16_t node = 5000; node > 0; node--) ASSERT_EQ(list.Add({2, 100, node}), isNew) << node;
  }
}

TEST(SeenBy, WritesNumbersOfEveryLength) {
  // The numbers run from one digit to five. Point 10 before point 9 shows that a list read from a
  // message is not sorted.
  TTextLines lines{"SEEN-BY: 0/9 10 99 100/999 1000 9999 10000/65535.10 .9", "\001PATH: 65535/0 1/1.1"};
  TEchoTrail trail;
  trail.TakeFrom(lines);
  trail.AppendTo(lines);
  EXPECT_THAT(lines, ElementsAre("SEEN-BY: 0/9 10 99 100/999 1000 9999 10000/65535.10 .9", "\001PATH: 65535/0 1/1.1"));
}

TEST(SeenBy, BreaksLinesAtSeventyAndBeginsEachInFull) {
  std::string line = "SEEN-BY: 100/1000";
  for (int node = 1001; node < 1030; node++) line += Format(" %d", node);
  TTextLines lines{line};
  TEchoTrail trail;
  trail.TakeFrom(lines);
  trail.AppendTo(lines);
  // The first line has 67 characters: 9 for the tag and its space, 8 for 100/1000 and 10 times 5
  // for the rest. One more number would make 72, so 1011 begins a new line, with its net in front.
  EXPECT_THAT(lines, ElementsAre("SEEN-BY: 100/1000 1001 1002 1003 1004 1005 1006 1007 1008 1009 1010",
                                 "SEEN-BY: 100/1011 1012 1013 1014 1015 1016 1017 1018 1019 1020 1021",
                                 "SEEN-BY: 100/1022 1023 1024 1025 1026 1027 1028 1029"));
}

// Short lists are walked and long ones indexed; at every length each Add and Delete must leave what this plain rule
// does.
TEST(SeenBy, KeepsOneOrderAtEveryLength) {
  // The model searches a plain vector from the front each time, so it has no index that could go
  // out of step.
  struct TRule {
    std::vector<STOREDADDR> Entries;
    bool Add(STOREDADDR entry, bool sorted) {
      const auto same = [&](STOREDADDR listed) { return KeyOf(listed) == KeyOf(entry); };
      if (std::ranges::any_of(Entries, same)) return false;
      const auto greater = [&](STOREDADDR listed) { return KeyOf(listed) > KeyOf(entry); };
      // When nothing is greater, find_if gives the end, so the largest entry is appended in sorted
      // mode as well.
      Entries.insert(sorted ? std::ranges::find_if(Entries, greater) : Entries.end(), entry);
      return true;
    }
    static uint64_t KeyOf(STOREDADDR entry) {
      // With the net on top, then the node, then the point, comparing two keys compares the parts
      // in that order. The net is widened first because a shift by 32 does not fit in an int.
      return uint64_t{entry.Net} << 32 | uint64_t{entry.Node} << 16 | entry.Point;
    }
    std::string Words() const {
      std::string words;
      for (const STOREDADDR entry : Entries) {
        words += Format(words.empty() ? "%u/%u" : " %u/%u", entry.Net, entry.Node);
        if (entry.Point != 0) words += Format(".%u", entry.Point);
      }
      return words;
    }
  };

  std::mt19937 random(24);
  // With three nets and points 0 and 1 there can be at most 60, 240 or 7200 different entries, so
  // one list stays short and another grows long. The zone varies too, but must make no difference.
  for (const uint16_t nodes : {10, 40, 1200}) {
    TKludges list;
    TRule rule;
    for (int step = 0; step < 4000; step++) {
      const ADDR address{static_cast<uint16_t>(random() % 3), static_cast<uint16_t>(1 + random() % 3),
                         static_cast<uint16_t>(random() % nodes), static_cast<uint16_t>(random() % 4 == 0)};
      const STOREDADDR entry = STOREDADDR::From(address);
      // The mode changes every 500 steps, so sorted Adds also meet lists that hold entries out of
      // order.
      list.Sorted = step / 500 % 2 == 0;
      if (random() % 4 != 0) {
        ASSERT_EQ(list.Add(address), rule.Add(entry, list.Sorted)) << nodes << " " << step;
      } else if (list.Check(Format("%u/%u.%u", address.Net, address.Node, address.Point))) {
        list.Delete();
        std::erase_if(rule.Entries, [&](STOREDADDR listed) { return TRule::KeyOf(listed) == TRule::KeyOf(entry); });
      }
      if (step % 250 == 0) {
        ASSERT_EQ(Walk(list), rule.Words()) << nodes << " " << step;
      }
    }
    EXPECT_EQ(Walk(list), rule.Words()) << nodes;
  }
}

// One trail kept for many messages writes for each what a new one would, whatever the messages before it carried.
TEST(SeenBy, AKeptTrailWritesWhatANewOneWould) {
  std::string longLine = "SEEN-BY: 300/1";
  for (int node = 2; node < 1500; node++) longLine += Format(" %d", node);
  // Its first line is broken off before "300/1", where a shorter word would still fit.
  std::string brokenLine = "SEEN-BY: 100/1";
  // The line has 66 characters after 21. With its space, 300/1 would make 72 and goes to the next
  // line, whereas the 99 that the last message adds makes 69 and must still go on the first.
  for (int node = 2; node < 22; node++) brokenLine += Format(" %d", node);
  brokenLine += " 300/1";
  // Neighbours are alike or differ in a part such as the PATH or the added address, so a trail
  // that reuses too much of the message before gives itself away. A .2 after 100/1 means 100/1.2,
  // where the message before it had 100/2. The message with no trail at all must inherit nothing.
  const std::vector<std::pair<std::vector<std::string>, const char *>> messages = {
      {{"Text", "SEEN-BY: 100/1 2", "\001PATH: 100/2"}, "2:100/3"},
      {{"Text", "SEEN-BY: 100/1 2", "\001PATH: 100/2"}, "2:100/3"},
      {{"Text", "SEEN-BY: 100/1 2", "\001PATH: 100/5"}, "2:100/3"},
      {{"Text", "SEEN-BY: 100/1 2", "\001PATH: 100/5"}, "2:100/4.1@fidonet"},
      {{"Text", "SEEN-BY: 100/1", "", "SEEN-BY: 2", "\001PATH: 100/5"}, "2:100/4.1"},
      {{"Text", "SEEN-BY: 100/1", "SEEN-BY: .2", "\001PATH: 100/5"}, "2:100/4.1"},
      {{"Text"}, "2:100/4.1"},
      {{"Text", longLine}, "2:100/3"},
      {{"Text", longLine}, "2:100/3"},
      {{"Text", "SEEN-BY: 100/1 2", "\001PATH: 100/2"}, "2:100/3"},
      {{"Text", brokenLine}, "2:400/1"},
      {{"Text", brokenLine}, "2:300/1"},
      {{"Text", brokenLine}, "2:400/1"},
      {{"Text", brokenLine}, "2:100/99"},
  };
  TEchoTrail kept;
  for (size_t number = 0; number < messages.size(); number++) {
    std::vector<std::string> written[2];
    TEchoTrail fresh;
    for (TEchoTrail *trail : {&kept, &fresh}) {
      TTextLines lines;
      for (const std::string &line : messages[number].first) lines.Add(line);
      trail->TakeFrom(lines);
      trail->AddToBoth(std::string_view(messages[number].second));
      // The comparison serves as the index: 0 for the kept trail, 1 for the new one. The answer of
      // Add is recorded too, because a kept trail must know what is listed and not merely write
      // the right lines.
      written[trail == &fresh].push_back(trail->SeenBy.Add(ADDR{2, 100, 1}) ? "new" : "listed");
      trail->AddToBoth(ParseAddress("2:100/9"));
      trail->AppendTo(lines);
      written[trail == &fresh].insert(written[trail == &fresh].end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(written[0], written[1]) << number;
  }
}

// Messages that came the same way share their first trail lines or all of them, which a kept trail does not read or
// write again: each message still gets what a new trail gives it, wherever the lists part, whatever is added, however
// long they are and whatever changed a rebuilt trail's lists in between.
TEST(SeenBy, AKeptTrailWritesWhatANewOneWouldWhereListsShareTheirLines) {
  // The second and third lines part at their last digit, and what the .7 in the fourth belongs to
  // depends on the line before it.
  std::vector<std::string> seenBy = {"SEEN-BY: 100/1 2 3 10 20 30 200/0 1 5 17 230/1 4 250/1 25",
                                     "SEEN-BY: 301/1 335/364 450/1024 460/58 5020/400 1042 5030/1",
                                     "SEEN-BY: 301/1 335/364 450/1024 460/58 5020/400 1042 5030/2",
                                     "SEEN-BY: .7 100/1 3 600/1 2 3 4 5 6 7 8 9", "SEEN-BY: 700/1"};
  std::string many = "SEEN-BY: 800/1";
  for (int node = 2; node < 80; node++) many += Format(" %d", node);
  seenBy.push_back(many);
  // Too long a list to keep for the next message, though it is written in fewer lines than are kept.
  std::string whole = "SEEN-BY:";
  for (int node = 1; node <= 700; node++) whole += Format(" 5020/%d", node);
  seenBy.push_back(whole);
  const std::vector<std::string> paths = {"\001PATH: 5020/400 250/1 100/2", "\001PATH: 5020/400 250/1 100/2 100/2",
                                          "\001PATH: 100/7"};
  // Origins of every length land in every line, and where a line was broken.
  const uint16_t nets[] = {100, 230, 250, 301, 5020, 999};
  const ADDR senders[] = {ParseAddress("2:100/1"), ParseAddress("2:5020/400"), ParseAddress("2:100/1.5")};
  const ADDR ours[] = {ParseAddress("2:100/9"), ParseAddress("2:100/8")};

  std::mt19937 random(7);
  // Each part of a message is kept from the one before, or its lines are kept up to a point and others follow.
  const auto change = [&](std::vector<std::string> &lines, const std::vector<std::string> &pool, size_t most) {
    if (random() % 2 == 0) return;
    // The new size is at most the present one, so this cuts the lines or leaves them, and 0 drops
    // them all. Others follow if the random length is greater than what is left.
    lines.resize(random() % (lines.size() + 1));
    const size_t length = random() % (most + 1);
    while (lines.size() < length) lines.push_back(pool[random() % pool.size()]);
  };
  TEchoTrail stepped;
  TEchoTrail rebuilt;
  std::vector<std::string> seenByLines;
  std::vector<std::string> pathLines;
  std::string origin = "2:100/2";
  ADDR sender = senders[0];
  ADDR our = ours[0];
  for (int number = 0; number < 2000; number++) {
    change(seenByLines, seenBy, 4);
    change(pathLines, paths, 2);
    std::vector<std::string> block = seenByLines;
    block.insert(block.end(), pathLines.begin(), pathLines.end());
    if (random() % 2 == 0) {
      // Nodes below 40 often are listed already or fall between listed ones; the others go up to
      // 19999 and vary in width.
      origin =
          Format("2:%u/%u", nets[random() % std::size(nets)], random() % 2 == 0 ? random() % 40 : random() % 20000);
    }
    if (random() % 4 == 0) sender = senders[random() % std::size(senders)];
    if (random() % 4 == 0) our = ours[random() % std::size(ours)];
    // One time in ten an address goes into one of the rebuilt trail's lists outside Rebuild, and
    // is sometimes written out as well. The next Rebuild must not carry 4242/1 into its message.
    if (random() % 10 == 0) {
      (random() % 2 == 0 ? rebuilt.SeenBy : rebuilt.Path).Add(ParseAddress("2:4242/1"));
      TTextLines shown;
      if (random() % 2 == 0) rebuilt.AppendTo(shown);
    }

    std::vector<std::string> written[3];
    TEchoTrail fresh;
    for (TEchoTrail *trail : {&stepped, &fresh, &rebuilt}) {
      TTextLines lines{"Text"};
      for (const std::string &line : block) lines.Add(line);
      if (trail == &rebuilt) {
        // This one call must give what the five calls of the other branch give. The sender goes
        // into SEEN-BY but not into PATH.
        trail->Rebuild(lines, origin, sender, our);
      } else {
        trail->TakeFrom(lines);
        trail->AddToBoth(std::string_view(origin));
        trail->SeenBy.Add(sender);
        trail->AddToBoth(our);
        trail->AppendTo(lines);
      }
      written[trail == &stepped ? 0 : trail == &fresh ? 1 : 2].assign(lines.begin(), lines.end());
    }
    ASSERT_EQ(written[0], written[1]) << number;
    ASSERT_EQ(written[2], written[1]) << number;
  }
}

}  // namespace
