/*
 * Checks the node file, the nodelist lookup behind it and the list of nodelist definitions. An
 * object holds the fields of one current node and remembers which node they were loaded from, so
 * that Update and Delete find it even after its address is edited or the file changes. Nodes are
 * kept in address order in nodes.dat, while the nodelist is reached through an index of byte
 * offsets. Definitions are edited in memory and merged into their file on save.
 */
#include "vesk_api/nodes.h"

#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

using testing::ElementsAre;

class NodeFile : public testing::Test {
 protected:
  bool Add(std::string_view address, std::string_view password = {}) {
    // Without New, the fields of the node before, such as its phone, would be stored with this
    // one.
    Nodes.New();
    Nodes.Address = address;
    Nodes.SessionPwd = password;
    return Nodes.Add();
  }

  std::vector<std::string> Stored() const {
    std::vector<std::string> addresses;
    // A second object does the walk, so the current node and fields of the one under test stay as
    // they were.
    TNodes walk(System.Path("Nodes"));
    for (bool more = walk.First(); more; more = walk.Next()) addresses.push_back(walk.Address.Str());
    return addresses;
  }

  TTestSystem System;
  TNodes Nodes{System.Path("Nodes")};
};

TEST_F(NodeFile, RecordsLieAtTheirOffsetsInAddressOrder) {
  for (const char *address : {"2:250/20", "2:250/5", "3:1/1", "2:250/10@b", "2:250/10.0@A"}) ASSERT_TRUE(Add(address));
  // The lowest address is added last, so its record has to go in front of the others and the
  // offsets below count from the start of the file.
  ASSERT_TRUE(Add("1:1/1", "secret"));
  Nodes.Speed = 9600;
  // The field holds eight characters, so the 9 is cut off.
  Nodes.InPacketPwd = "123456789";
  Nodes.Compressor = "ZIP";
  Nodes.Pop3Password = "pop";
  ASSERT_TRUE(Nodes.Update());
  EXPECT_THAT(Stored(), ElementsAre("1:1/1", "2:250/5", "2:250/10@A", "2:250/10@b", "2:250/20", "3:1/1"));
  EXPECT_FALSE(Nodes.Previous());
  EXPECT_EQ(Nodes.Address, "1:1/1") << "a failed move leaves the fields";

  const std::string bytes = System.Read("Nodes/nodes.dat");
  EXPECT_EQ(bytes.size(), 6U * 719);
  EXPECT_EQ(Le32At(bytes, 224), 9600U);
  EXPECT_EQ(TextAt(bytes, 360) + TextAt(bytes, 433) + TextAt(bytes, 605) + TextAt(bytes, 687), "secret12345678ZIPpop");
}

TEST_F(NodeFile, DomainsCountOnlyWhenBothSidesHaveOne) {
  ASSERT_TRUE(Add("2:250/10", "plain") && Add("2:250/11@fidonet", "fido") && Add("2:250/11@other", "other"));
  // A node stored without a domain answers to whatever domain is asked for, and an address without
  // one gets the first match, here fidonet. Two different domains don't match, and a point doesn't
  // fall back to its boss in the node file.
  const std::pair<const char *, const char *> cases[] = {{"2:250/10@x", "plain"},
                                                         {"2:250/11", "fido"},
                                                         {"2:250/11@OTHER", "other"},
                                                         {"2:250/11@x", ""},
                                                         {"2:250/10.1", ""}};
  for (const auto &[address, password] : cases) {
    // A failed read also clears the fields, so the password of the case before can't linger.
    EXPECT_EQ(Nodes.Read(address), *password != '\0') << address;
    EXPECT_EQ(Nodes.SessionPwd, password) << address;
  }
}

TEST_F(NodeFile, UpdateAndDeleteActOnTheNodeAsLoaded) {
  // Add accepts an address twice, so the file holds 2:1/1, two of 2:1/2, and 2:1/3.
  ASSERT_TRUE(Add("2:1/1", "one") && Add("2:1/3") && Add("2:1/2") && Add("2:1/2") && Nodes.Read("2:1/1"));
  Nodes.Address = "2:1/3";
  // The new address belongs to another node, so the update is refused; the free 2:1/4 is taken and
  // moves the record to the end.
  EXPECT_FALSE(Nodes.Update());
  Nodes.Address = "2:1/4";
  EXPECT_TRUE(Nodes.Update());
  EXPECT_THAT(Stored(), ElementsAre("2:1/2", "2:1/2", "2:1/3", "2:1/4"));

  ASSERT_TRUE(Nodes.First());
  Nodes.Address = "2:1/4";
  // The edited address is ignored: both records of 2:1/2, the node as loaded, go, and the one
  // after them becomes current.
  ASSERT_TRUE(Nodes.Delete());
  EXPECT_EQ(Nodes.Address, "2:1/3");
  ASSERT_TRUE(Nodes.Next());
  EXPECT_EQ(Nodes.SessionPwd, "one");
  // With the last node gone there is no next one, so the node before it becomes current.
  ASSERT_TRUE(Nodes.Delete());
  EXPECT_EQ(Nodes.Address, "2:1/3");
  ASSERT_TRUE(Nodes.Delete());
  EXPECT_EQ(Nodes.Address, "");
  EXPECT_FALSE(Nodes.Delete());
  EXPECT_FALSE(Nodes.Update());
}

// What a dialog types in for a known address goes to that node, though nothing was read.
TEST_F(NodeFile, AfterNewUpdateAndDeleteActOnTheNodeThatAddressNames) {
  ASSERT_TRUE(Add("2:1/1@fidonet") && Add("2:1/2") && Add("2:1/3"));
  Nodes.New();
  Nodes.Address = "2:1/2";
  Nodes.Phone = "555";
  ASSERT_TRUE(Nodes.Update());
  // Update also fills the numeric fields from the address text: 2 * 1000 + 2 = 2002.
  EXPECT_EQ(Nodes.Zone * 1000 + Nodes.Node, 2002);
  ASSERT_TRUE(Nodes.Read("2:1/2") && Nodes.Phone == "555");

  Nodes.New();
  Nodes.Address = "2:1/1";
  // The stored node has a domain and the typed address has none, so they still match.
  ASSERT_TRUE(Nodes.Delete());
  EXPECT_EQ(Nodes.Address, "2:1/2");
  EXPECT_THAT(Stored(), ElementsAre("2:1/2", "2:1/3"));
  Nodes.New();
  Nodes.Address = "2:1/9";
  EXPECT_FALSE(Nodes.Update() || Nodes.Delete());
  TNodes fresh(System.Path("Nodes"));
  ASSERT_TRUE(fresh.Next()) << "from nothing, Next begins at the first";
  EXPECT_EQ(fresh.Address, "2:1/2");
}

TEST_F(NodeFile, AnOpenObjectFollowsWhatOtherLinesAdd) {
  ASSERT_TRUE(Add("9:1/1"));
  // Each process adds 40 nodes in zone 2, all of which sort before 9:1/1 and push its record from
  // first place to last.
  ASSERT_TRUE(RunSideBySide(2, [&](int net) {
    for (int node = 0; node < 40; node++) {
      if (!Add(Format("2:%d/%d", net, node))) return false;
    }
    return true;
  }));
  // This object still has 9:1/1 loaded from its old place. Update has to find where the record
  // went, or it would overwrite 2:0/0, which now lies there.
  Nodes.Phone = "555";
  ASSERT_TRUE(Nodes.Update());
  EXPECT_EQ(Stored().size(), 81U);
  EXPECT_TRUE(Nodes.Read(2, 0, 0, 0) && Nodes.Phone.empty());
  EXPECT_TRUE(Nodes.Read("9:1/1") && Nodes.Phone == "555");
}

TEST_F(NodeFile, AFailedWriteLeavesTheFileWhole) {
  ASSERT_TRUE(Add("2:1/1") && Add("2:1/2"));
  {
    // One record takes 719 bytes, so neither the shorter nor the longer file can be written within
    // 500.
    const TFileSizeLimit limit(500);
    EXPECT_FALSE(Nodes.Delete());
    EXPECT_FALSE(Add("1:1/1"));
  }
  EXPECT_THAT(Stored(), ElementsAre("2:1/1", "2:1/2"));
}

TEST_F(NodeFile, TheNodelistAnswersFromTheRightSectionAndFillsOnlyEmptyFields) {
  // The list sets traps: node 11 stands in a comment, 12 lies deep inside one very long line, 13
  // is a stray Point line and 14 belongs to net 251.
  const std::string list = "Host,250,Name_Of_Host,Here,Hal,1-1,300,CM\r\n;,11,Comment\r\n,9,Long," +
                           std::string(9000, 'x') +
                           ",12,Tail\r\nPvt,10,Ten_BBS,Some_Town,Tom_Ten,1-10,9600,CM,XA,V34\r\nPoint,13,Stray\r\n"
                           "Host,251,Next,,,,300\r\n,14,Elsewhere\r\n";
  // In this list the entries under a Boss line are points of that node. Node 20 has a Boss line
  // but no entry of its own in the nodelist.
  const std::string points =
      "Boss,2:250/0\r\n,15,Hosts_Point\r\nBoss,2:250/10\r\n,10,Point_Ten\r\n"
      "Boss,2:250/20\r\n,3,Strangers_Point\r\n,20,Point_Twenty";
  // An index entry is zone, net, node and the offset of the section's head line, so a lookup can
  // start there instead of at the top of the list.
  const auto head = [](uint16_t net, uint16_t node, size_t offset) {
    return Le16(2) + Le16(net) + Le16(node) + Le32(offset);
  };
  ASSERT_TRUE(Add("2:250/10", "secret"));
  Nodes.Phone = "own";
  ASSERT_TRUE(Nodes.Update());
  // With no index yet, asking for the nodelist as well must still give the node from nodes.dat.
  EXPECT_TRUE(Nodes.Read("2:250/10", true));
  System.Write("Nodes/NODELIST.001", list);
  System.Write("Nodes/points", points);
  // The index holds a block for each list: a name of 14 bytes, the number of entries and the
  // entries themselves.
  System.Write("Nodes/nodes.idx", Padded("points", 14) + Le32(3) + head(250, 0, 0) +
                                      head(250, 10, points.find("Boss,2:250/10")) +
                                      head(250, 20, points.find("Boss,2:250/20")) + Padded("NODELIST.001", 14) +
                                      Le32(2) + head(250, 0, 0) + head(251, 0, list.find("Host,251")));

  // Point 10.3 isn't listed, so it gets the entry of its boss, Ten BBS. Hosts_Point answers as
  // 2:250/0.15 and not as node 15, and 2:250/20 finds nothing because a Boss line is no entry.
  const std::pair<const char *, const char *> cases[] = {{"2:250/0", "Name Of Host"},
                                                         {"2:251/14", "Elsewhere"},
                                                         {"2:250/10.10", "Point Ten"},
                                                         {"2:250/10.3", "Ten BBS"},
                                                         {"2:250/0.15", "Hosts Point"},
                                                         {"2:250/20.20", "Point Twenty"},
                                                         {"2:250/11", ""},
                                                         {"2:250/12", ""},
                                                         {"2:250/13", ""},
                                                         {"2:250/14", ""},
                                                         {"2:250/15", ""},
                                                         {"2:250/20", ""},
                                                         {"1:250/10", ""}};
  for (const auto &[address, name] : cases) {
    EXPECT_EQ(Nodes.Read(address, true), *name != '\0') << address;
    EXPECT_EQ(Nodes.SystemName, name) << address;
    // The address stays as it was asked for, even where the data came from the boss.
    EXPECT_EQ(Nodes.Address, *name ? address : "");
  }

  ASSERT_TRUE(Nodes.Read("2:250/10", true));
  // The phone stays own although the list has 1-10, while the speed, empty in the node file, comes
  // from the list.
  EXPECT_EQ(Format("%s|%s|%s|%u|%s|%s", Nodes.Location, Nodes.SysopName, Nodes.Phone, Nodes.Speed, Nodes.NodelistFlags,
                   Nodes.SessionPwd),
            "Some Town|Tom Ten|own|9600|CM,XA,V34|secret");
  // A read without the nodelist shows that the filled fields were not stored.
  EXPECT_TRUE(Nodes.Read("2:250/10") && Nodes.SystemName.empty());

  // The added line shifts the list, so offset 0 no longer leads to the head of net 250. The entry
  // found there must not be taken for 2:250/14.
  System.Write("Nodes/NODELIST.001", ",14,Of_Another_Net\r\n" + list);
  EXPECT_FALSE(Nodes.Read("2:250/14", true)) << "the index is stale";
}

std::string DefinitionRecord(uint16_t zone, const char *list, const char *diff) {
  return Le16(132) + Le16(zone) + Padded(list, 64) + Padded(diff, 64);
}

TEST_F(NodeFile, NodelistDefinitionsReachTheFileOnSave) {
  const auto record = DefinitionRecord;
  System.Write("Nodes/nodelist.dat", record(1, "a", "") + record(2, "b", "bdiff") + "torn");
  ASSERT_TRUE(Nodes.LoadNodelist() && Nodes.FirstNodelist() && Nodes.NextNodelist());
  EXPECT_EQ(Nodes.Nodediff, "bdiff");
  // The change goes to the current definition, b, and the added one goes to the end. After a is
  // deleted, c and d are what Save writes.
  Nodes.ChangeNodelist("c", "cdiff", 3);
  Nodes.AddNodelist("d", "", 4);
  Nodes.FirstNodelist();
  Nodes.DeleteNodelist();
  ASSERT_TRUE(Nodes.SaveNodelist());
  EXPECT_EQ(System.Read("Nodes/nodelist.dat"), record(3, "c", "cdiff") + record(4, "d", ""));
}

// Both lines have the nodelist editor open at once.
TEST_F(NodeFile, NodelistDefinitionsKeepWhatAnotherLineSavedSince) {
  const auto record = DefinitionRecord;
  System.Write("Nodes/nodelist.dat", record(1, "a", "") + record(2, "b", "bdiff"));
  TNodes other(System.Path("Nodes"));
  // Both objects start from the same two definitions, so from here on each holds a copy that the
  // other's save makes outdated.
  ASSERT_TRUE(Nodes.LoadNodelist() && other.LoadNodelist());
  ASSERT_TRUE(other.FirstNodelist() && other.NextNodelist());
  other.ChangeNodelist("B", "newdiff", 2);
  other.AddNodelist("e", "", 5);
  ASSERT_TRUE(other.SaveNodelist());

  ASSERT_TRUE(Nodes.FirstNodelist());
  Nodes.DeleteNodelist();
  Nodes.AddNodelist("d", "", 4);
  // Save applies this object's own deletion and addition to the file as it is now. Writing its
  // whole list would bring back b and lose e.
  ASSERT_TRUE(Nodes.SaveNodelist());
  const std::string merged = record(2, "B", "newdiff") + record(5, "e", "") + record(4, "d", "");
  EXPECT_EQ(System.Read("Nodes/nodelist.dat"), merged);
  // The changes of this object are already saved, so saving again must not bring back a or drop d.
  ASSERT_TRUE(other.SaveNodelist());
  EXPECT_EQ(System.Read("Nodes/nodelist.dat"), merged);
}

}  // namespace
