/*
 * Puts mail packets and zipped bundles into a station's inbound directory, runs the tosser over
 * them and checks where each message ended up. The results are read back from the message bases,
 * the outbound packets, the log and the names left in the inbound. Many tests toss twice, because
 * a packet that could not be finished waits under a bad_pkt name with a mark beside it, and the
 * second toss shows whether it resumes without loss or repetition. Duplicate keys outlive a toss
 * in dupes.dat and dupes.idx, so tests that send the same message again on purpose remove both
 * first.
 */
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <csignal>
#include <tuple>
#include <vector>

#include "station/globals.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/echolink.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/user.h"

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAre;

class Tosser : public testing::Test, public TTossingSystem {
 protected:
  // A link without zone and net takes them from the one before, so this is 2:100/2 and 2:100/3.
  // Mail that comes from the first is therefore sent on to the second, whose outbound packet is
  // 00640003.xpr: 100 is 0064 in hexadecimal, and the node is 0003.
  Tosser() { System.AddEcho("TEST", "2:100/2 3"); }

  // The name is a path inside the system and is used as it stands. Callers write "inbound/"
  // themselves for a loose packet, and leave it out for one that Zip is to pack.
  void Arrive(std::string_view name, std::string_view subject, std::string_view from = "2:100/2",
              std::string_view password = {}) {
    System.Write(name, InboundPacket({PackedEcho("TEST", subject)}, from, password));
  }
  void Zip(std::string_view bundle, std::string_view members) {
    System.MakeDirectory("inbound");
    // With -m the members are moved into the archive, so no loose copy can be tossed by mistake,
    // and with -y a symbolic link is stored as a link, not as the file behind it. The bundle's
    // name is quoted because one test puts shell commands in it; the members stay unquoted so that
    // several can be given. A failed assertion leaves this helper, not the calling test.
    ASSERT_EQ(Shell(Format("zip -mqy b.zip %s && mv b.zip inbound/%s", members, ShellQuote(bundle))).Status, 0);
  }
};

TEST_F(Tosser, StoresEchoMailWithItsTrailAndTellsTheOthers) {
  const std::string paragraph(2000, 'x');
  // The tag is in lower case with a space after it, and must still find TEST. The long paragraph
  // must come back as one line.
  const TPackedMessage first{.Subject = "1", .Text = "AREA: test \r" + paragraph + "\rSEEN-BY: 50/1 200/0\r"};
  Toss({first, PackedEcho("TEST", "2"), {.To = "Bob"}, PackedEcho("TEST", "3")});

  // The station adds itself and the sender to the SEEN-BY line in sorted order, in the short form
  // where "100/1 2" means 100/1 and 100/2. The PATH line names the sender first, then this
  // station.
  EXPECT_THAT(LinesOf(*Base("TEST"), 1), ElementsAre(paragraph, "SEEN-BY: 50/1 100/1 2 200/0", "\001PATH: 100/2 1"));
  // Messages in a row for one area share a log line. The netmail between the second and the third
  // echo message ends the first run, which gives a count of 2 and then one of 1.
  EXPECT_THAT(Log.Messages, ElementsAre("+Import From inbound/", "+00000001.PKT, 03/24/1997, 10:20",
                                        ":Orig: 2:100/2.0, Dest: 2:100/1.0", ":   TEST                 (Toss=0002)",
                                        "*Netmail: Ann Sender -> Bob", "*         2:100/2.0 -> 2:100/1.0",
                                        ":   TEST                 (Toss=0001)", HasSubstr(" Throughput: ")));
  const MESSAGE area = Area("TEST");
  EXPECT_THAT((std::vector<uint32_t>{area.ActiveMsgs, area.FirstMessage, area.LastMessage}), ElementsAre(3, 1, 3));
  EXPECT_EQ(Processor.MessageCount, 4U);
  EXPECT_EQ(Processor.NetmailCount, 1U);
  // Three messages came in for the area, but its tag is written once.
  EXPECT_EQ(System.Read("echotoss.log"), "TEST\n");
  EXPECT_TRUE(System.Exists("arealist.rsn"));
  EXPECT_THAT(System.List("inbound"), IsEmpty());
}

TEST_F(Tosser, TakesTheOldestPacketFirst) {
  for (const auto &[name, minute] : {std::pair{"a", 5}, {"b", 1}, {"c", 3}}) {
    Arrive(Format("inbound/%s.pkt", name), name);
    // The times give the order b, c, a, which is neither the order of the names nor the order in
    // which the files are written.
    SetFileTime(Format("inbound/%s.pkt", name), 1'000'000 + 60 * minute);
  }
  Toss();
  EXPECT_THAT(Subjects("TEST"), ElementsAre("b", "c", "a"));
}

TEST_F(Tosser, ListsEachMessageWithWhereItWent) {
  Config.ProcessLog = true;
  ::Cfg = &Config;
  {
    // The list lives in this block alone, so it is gone before process.log is read and before the
    // global configuration pointer is reset.
    TPMList list;
    Processor.List = &list;
    // The third message repeats the tag and subject of the first and is the duplicate; the last
    // has no area tag and is therefore netmail.
    Toss({PackedEcho("TEST", "1"), PackedEcho("TEST", "2"), PackedEcho("TEST", "1"), PackedEcho("NONE", "4"), {}});
    Processor.Export();
  }
  ::Cfg = nullptr;
  // The last column follows the base that took the message. TEST gets 1 and 2, while the
  // duplicate, the message for an unknown area and the netmail each come first in a base of their
  // own and show 1. The rows of the export are numbered from 1 again.
  EXPECT_THAT(System.Read("process.log"), HasSubstr("     1 TEST                             JAM               1\n"
                                                    "     2 TEST                             JAM               2\n"
                                                    "     3 TEST                             (Duplicate)       1\n"
                                                    "     4 NONE                             (Bad area)        1\n"
                                                    "     5 NetMail                          Squish<tm>        1\n"
                                                    "     1 TEST                   JAM          2:100/3\n"));
}

// One inbound holds good mail beside broken, misnamed and refused files, and no file may spoil the
// tossing of another. Good packets carry the node's password; what cannot be tossed must still be
// there at the end, byte for byte.
TEST_F(Tosser, StoresTheGoodMailOfAHostileInboundAndLosesNothing) {
  Config.SecureMail = true;
  AddNode("2:100/2@fido", "SECRET", {.NewEchoMail = true});
  const auto good = [&](std::string_view name, std::string_view subject) {
    Arrive(name, subject, "2:100/2", "SECRET");
  };

  good("x.pkt", "shell");
  // If this name reached a shell unquoted, it would create a file called pwned, which the search
  // near the end of the test would find.
  Zip("a;touch pwned;$(touch pwned).mo1", "x.pkt");
  good("same.pkt", "lower member");
  good("deep/UPPER.PKT", "upper member");
  Zip("0000abcd.tua", "same.pkt deep/UPPER.PKT");
  // A member of the bundle above has the same name as this waiting packet. Unpacking must not
  // overwrite it, so both "lower member" and "waiting" have to arrive.
  good("inbound/same.pkt", "waiting");
  good("inbound/LOUD.PKT", "upper");
  good("x.pkt", "cut zip");
  Zip("cut.we0", "x.pkt");
  // Sixty bytes are too few for the whole archive, so unpacking fails and the message "cut zip"
  // never reaches a base.
  System.Write("inbound/cut.we0", System.Read("inbound/cut.we0").substr(0, 60));
  // The archive holds a link that points out of the station. It must not be followed, and the
  // bundle ends under a bad_arc name.
  ASSERT_EQ(symlink("/etc/passwd", "link.pkt"), 0);
  Zip("link.th0", "link.pkt");
  System.Write("inbound/junk.fr0", "no archive");
  // Some of these names come close to a bundle's, as .mov does to .mo1, and two are bad names
  // already in use. Each file contains its own name, so that an overwritten one can be told from
  // an untouched one.
  for (const char *name : {"song.sample.mp3", "tool.pkg.zip", "movie.mov", "bad_arc.001", "bad_pkt.007"}) {
    System.Write(Format("inbound/%s", name), name);
  }
  System.Write("inbound/junk.pkt", "no packet");
  const std::string whole =
      InboundPacket({PackedEcho("TEST", "before cut"), PackedEcho("TEST", "x")}, "2:100/2", "SECRET");
  // Twenty bytes less cut into the second message but leave the first whole. "before cut" is
  // stored, and the packet is kept as damaged.
  System.Write("inbound/cut.pkt", whole.substr(0, whole.size() - 20));
  // The password differs from the node's in case alone and the zone is 0; the packet is refused as
  // a whole and not stored as bad mail.
  Arrive("inbound/wrong.pkt", "wrong password", "0:100/2", "secret");
  const std::string wrong = System.Read("inbound/wrong.pkt");
  // This sender is no configured node. Unlike the packet with the wrong password, this one is
  // read, and its message goes to the bad base.
  Arrive("inbound/forged.pkt", "forged", "2:666/6");
  // Five ways to name an area: no tag makes netmail, "NETMAIL" makes an echo area apart from the
  // netmail base, "../x" has its dots and slash replaced so that the path stays inside the system,
  // and a blank tag and one of 70 letters go to the bad base.
  System.Write("inbound/tags.pkt", InboundPacket({{.Subject = "private"},
                                                  PackedEcho("NETMAIL", "n"),
                                                  PackedEcho("../x", "x"),
                                                  PackedEcho(" ", "no tag"),
                                                  PackedEcho(std::string(70, 'L'), "long tag")},
                                                 "2:100/2", "SECRET"));
  Toss();
  // The disk may have been full, so a bundle that fails is tried once more in the next run.
  EXPECT_THAT(System.List("inbound"), Contains("cut.we0"));
  ASSERT_TRUE(RunStation("TOSS"));

  EXPECT_THAT(Subjects("TEST"),
              UnorderedElementsAre("shell", "lower member", "upper member", "waiting", "upper", "before cut"));
  EXPECT_THAT(Subjects(SpecialBase::Bad), UnorderedElementsAre("forged", "no tag", "long tag"));
  EXPECT_THAT(Subjects(SpecialBase::NetMail), ElementsAre("private"));
  EXPECT_THAT(Subjects("NETMAIL"), ElementsAre("n"));
  EXPECT_EQ(Area("../X").Path, "./___x");
  const std::vector<std::string> left = System.List("inbound");
  EXPECT_THAT(left, IsSupersetOf({"bad_arc.001", "bad_arc.002", "bad_arc.003", "bad_arc.004", "bad_pkt.007",
                                  "movie.mov", "song.sample.mp3", "tool.pkg.zip"}));
  // The refused packets keep the bad names that they had while they were tossed.
  std::vector<std::string> refused;
  for (const std::string &name : left) {
    // bad_pkt.007 was there before the toss and is no refused packet. The others are compared by
    // content, since which number each one got does not matter here.
    if (name.starts_with("bad_pkt.") && name != "bad_pkt.007") refused.push_back(System.Read("inbound/" + name));
  }
  EXPECT_THAT(refused, UnorderedElementsAre("no packet", whole.substr(0, whole.size() - 20), wrong));
  // Four bad_arc files, bad_pkt.007, three foreign files and three refused packets make eleven;
  // any leftover of unpacking would raise the count.
  EXPECT_THAT(left, SizeIs(11));
  EXPECT_EQ(System.Read("inbound/bad_arc.001"), "bad_arc.001");
  EXPECT_EQ(Shell("find . -name pwned -o -name '.vesk-unpack'").Output, "");
  EXPECT_THAT(Log.Messages, IsSupersetOf({"!Invalid Packet Password", "!Unrecognized method for junk.fr0",
                                          "!Damaged packet cut.pkt", "!Cannot open packet junk.pkt"}));
  EXPECT_THAT(Log.Text(), Not(HasSubstr("SECRET")));
}

// A toss that was killed leaves the packet under its bad name, and beside it a mark that begins with the number of
// messages stored and the number of tosses cut short; these six bytes are all that older marks hold. The next toss goes
// on where it stopped, unless it was cut short twice.
TEST_F(Tosser, FinishesAPacketThatAKilledTossLeftOnlyOnce) {
  struct TCase {
    std::string_view Mark;
    std::vector<std::string> Stored;
    bool Left;
  };
  // The first four bytes are the stored count, lowest byte first, and the next two are the
  // cut-short count. So "\1\0\0\0\1\0" means one stored and one cut, and tossing goes on at
  // "second"; with two cuts the packet is left alone. The length 6 has to be given, because a view
  // made from the bare literal would end at the first zero byte.
  const TCase cases[] = {{{"\1\0\0\0\1\0", 6}, {"second", "third"}, false},
                         {{"\0\0\0\0\0\0", 6}, {"first", "second", "third"}, false},
                         {{"\1\0\0\0\2\0", 6}, {}, true}};
  for (const auto &[mark, stored, left] : cases) {
    System.Write("inbound/bad_pkt.004", InboundPacket({PackedEcho("TEST", "first"), PackedEcho("TEST", "second"),
                                                       PackedEcho("TEST", "third")}));
    System.Write("inbound/.vesk-tossing.004", mark);
    Toss();
    // The second toss must change nothing: a finished packet is not stored again, and one that was
    // given up stays.
    Toss();
    EXPECT_EQ(Subjects("TEST"), stored);
    EXPECT_EQ(System.Exists("inbound/bad_pkt.004"), left);
    EXPECT_FALSE(System.Exists("inbound/.vesk-tossing.004"));
    const auto base = Base("TEST");
    // The next case sends the same three messages. Without an empty base and fresh duplicate files
    // they would be counted twice or dropped as duplicates.
    for (const uint32_t number : base->Numbers()) ASSERT_TRUE(base->Delete(number));
    RemoveFile("dupes.dat");
    RemoveFile("dupes.idx");
  }
}

// A kill leaves every packet of the batch that was being written under its bad name. Their names need not follow the
// order in which they came, which their times keep, and in which the next toss finishes them.
TEST_F(Tosser, FinishesThePacketsThatAKilledTossLeftInTheOrderInWhichTheyCame) {
  // The names would give 004, 005, 006, but 005 is the oldest by a minute. The marks below say
  // that nothing is stored yet and that one toss was cut short.
  const std::pair<const char *, time_t> left[] = {{"005", 1'000'000}, {"004", 1'000'060}, {"006", 1'000'120}};
  for (const auto &[number, time] : left) {
    const std::string path = Format("inbound/bad_pkt.%s", number);
    System.Write(path, InboundPacket({PackedEcho("TEST", number)}));
    SetFileTime(path, time);
    System.Write(Format("inbound/.vesk-tossing.%s", number), {"\0\0\0\0\1\0", 6});
  }
  Toss();
  EXPECT_THAT(Subjects("TEST"), ElementsAre("005", "004", "006"));
  EXPECT_THAT(System.List("inbound"), IsEmpty());
}

// The mark of a finished packet is taken over by the next one, whatever becomes of that: none is left behind, none is
// read for a packet that was refused, and one that a kill left between two packets is written over.
TEST_F(Tosser, LeavesNoMarkOfAFinishedPacketBehind) {
  Config.SecureMail = true;
  AddNode("2:100/2", "SECRET");
  // There is no bad_pkt.001 to go with this mark, which claims one stored message. If it were
  // believed for the next packet to take that number, that packet's only message would be skipped
  // and "1" would be missing.
  System.Write("inbound/.vesk-tossing.001", {"\1\0\0\0\1\0", 6});
  int minute = 0;
  for (const auto &[subject, password] : {std::pair{"1", "SECRET"}, {"2", "guess"}, {"3", "SECRET"}, {"4", "SECRET"}}) {
    Arrive(Format("inbound/%s.pkt", subject), subject, "2:100/2", password);
    SetFileTime(Format("inbound/%s.pkt", subject), 1'000'000 + 60 * ++minute);
  }
  Toss();
  // A mark wrongly left by the first toss would show here, as a packet to finish or as a
  // "Finishing" line in the log.
  Toss();
  EXPECT_THAT(Subjects("TEST"), ElementsAre("1", "3", "4"));
  EXPECT_THAT(System.List("inbound"), ElementsAre("bad_pkt.002"));
  EXPECT_FALSE(System.Exists("inbound/.vesk-tossing.001"));
  EXPECT_FALSE(System.Exists("inbound/.vesk-tossing.002"));
  EXPECT_THAT(Log.Text(), Not(HasSubstr("Finishing")));
}

// With SecureMail off, neither a missing password nor an unknown sender keeps mail out. The link
// marked with ">" is still refused in READ, and the bad base keeps the AREA line that tells where
// the message was meant to go.
TEST_F(Tosser, WithoutSecureMailOnlyReceiveOnlyLinksAreRefused) {
  AddNode("2:100/2", "SECRET");
  System.AddEcho("READ", ">2:100/2");
  Arrive("inbound/stranger.pkt", "stranger", "2:666/6");
  Toss({PackedEcho("TEST", "no password"), PackedEcho("READ", "refused")});
  EXPECT_THAT(Subjects("TEST"), UnorderedElementsAre("stranger", "no password"));
  EXPECT_THAT(LinesOf(*Base(SpecialBase::Bad), 1), Contains("AREA:READ"));
  EXPECT_EQ(Processor.BadCount, 1U);
}

TEST_F(Tosser, KeepsThePacketWhenTheDiskIsFullAndStoresItsMailLater) {
  TPackedMessage large = PackedEcho("TEST", "large", std::string(20'000, 'x'));
  System.Write("inbound/a.pkt", InboundPacket({PackedEcho("TEST", "small"), large}));
  {
    // No file may grow past 10,000 bytes while this object lives, so the text of 20,000 cannot be
    // written. The limit ends with the block, before the second toss.
    const TFileSizeLimit full(10'000);
    Toss();
  }
  EXPECT_THAT(Log.Messages, Contains("!Cannot store mail in TEST"));
  // Under a new name the packet is tossed from its start, so "small" is offered again and must
  // still be in the base just once.
  ASSERT_TRUE(RenameFile("inbound/bad_pkt.001", "inbound/again.pkt"));
  Toss();
  EXPECT_THAT(Subjects("TEST"), ElementsAre("small", "large"));
}

// A stuck station holds our own lock; a stuck tosser of another kind holds the one that JAM programs share.
TEST_F(Tosser, GivesUpOnABaseLockThatAStuckProcessHoldsSaysWhichAndKeepsThePacket) {
  // Each holder takes one kind of lock, creates the file "held" to tell the test so, and then
  // waits for a condition that is never true, which keeps the lock in place during the toss.
  const std::pair<std::function<bool()>, std::string> holders[] = {
      {[] {
         const TFileLock lock("msg/test.jdx");
         return lock && ReplaceFile("held", "") && WaitUntil([] { return false; });
       },
       "the lock of " + System.Path() + "msg/test.jdx"},
      {[] {
         TFile headers;
         return headers.Open("msg/test.jhr", FileMode::Update) &&
                WaitForByteLock(headers.Descriptor(), 0, Seconds(1), "") && ReplaceFile("held", "") &&
                WaitUntil([] { return false; });
       },
       "the shared lock of " + System.Path() + "msg/test.jhr"},
  };
  ASSERT_TRUE(Base("TEST")->Readable());
  for (const auto &[hold, lock] : holders) {
    SCOPED_TRACE(lock);
    // A "held" left from the round before would end the wait below before the new holder has its
    // lock.
    RemoveFile("held");
    TProcess holder(hold);
    ASSERT_TRUE(WaitUntil([&] { return System.Exists("held"); }));
    Log.Messages.clear();
    {
      // The clock is replaced for the toss alone, and the log must still report a wait of 30
      // seconds.
      const TFakeClock clock;
      Toss({PackedEcho("TEST", lock)});
    }
    EXPECT_THAT(Log.Messages, Contains(AllOf(StartsWith("!Gave up waiting for " + lock), HasSubstr(" after 30 seconds"),
                                             EndsWith(Format("; process %d holds it", holder.Id())))));
    EXPECT_THAT(Log.Messages, Contains("!Cannot store mail in TEST"));
    ASSERT_TRUE(System.Exists("inbound/bad_pkt.001"));

    // The system frees the locks of a process that dies, so the packet can now be stored without
    // any cleaning up.
    holder.Signal(SIGKILL);
    ASSERT_TRUE(RenameFile("inbound/bad_pkt.001", "inbound/again.pkt"));
    Toss();
    EXPECT_THAT(Subjects("TEST"), Contains(lock));
  }
}

// A Hudson base holds 65535 blocks of text, and this one has room for three.
TEST_F(Tosser, CountsWhatItCouldNotStoreAsBad) {
  System.AddEcho("FULL", "2:100/2", StorageHudson);
  ASSERT_TRUE(Base("FULL")->Readable());
  TFile texts;
  // The text file is stretched to 65533 blocks of 256 bytes. What is left is enough for the two
  // messages of the first packet and not for "3" and "4".
  ASSERT_TRUE(texts.Open("msg/full/msgtxt.bbs", FileMode::Update) && texts.Truncate((UINT16_MAX - 2) * uint64_t{256}));
  System.Write("inbound/1.pkt", InboundPacket({PackedEcho("FULL", "1"), PackedEcho("FULL", "2")}));
  Toss();
  System.Write("inbound/2.pkt",
               InboundPacket({PackedEcho("FULL", "3"), PackedEcho("FULL", "4"), PackedEcho("TEST", "5")}));
  Toss();
  EXPECT_THAT(Subjects("FULL"), ElementsAre("1", "2"));
  EXPECT_THAT(Subjects("TEST"), ElementsAre("5"));
  // All five messages are counted as read over both tosses, and the two without room count as bad
  // as well. The message for TEST is stored although it shares their packet, which is kept.
  EXPECT_EQ(Processor.MessageCount, 5U);
  EXPECT_EQ(Processor.BadCount, 2U);
  EXPECT_TRUE(System.Exists("inbound/bad_pkt.001"));
}

TEST_F(Tosser, CopiesNetMailToAUserOnlyWhenItIsForUs) {
  TUser user;
  user.Name = "bob";
  user.RealName = "Bob Reader";
  ASSERT_TRUE(user.Add());
  // Both messages name a user of this station, but the second is addressed to 100/9. It belongs in
  // the netmail base to travel on, and must not be copied to the user's mail.
  Toss({{.To = "Bob Reader", .Subject = "ours"}, {.ToAddress = "100/9", .To = "Bob Reader", .Subject = "transit"}});
  EXPECT_THAT(Subjects(SpecialBase::NetMail), ElementsAre("ours", "transit"));
  EXPECT_THAT(Subjects(SpecialBase::EMail), ElementsAre("ours"));
  EXPECT_FALSE(System.Exists("echotoss.log"));
}

TEST_F(Tosser, GivesNoRequestToAUserWhoHasTakenTheRobotsName) {
  TUser user;
  user.Name = "Areafix";
  ASSERT_TRUE(user.Add());
  // The subject of such a request carries a password, so a copy in this user's mail would give it
  // away.
  Toss({{.To = "Areafix", .Subject = "PASSWORD"}});
  EXPECT_THAT(Subjects(SpecialBase::EMail), IsEmpty());
}

TEST_F(Tosser, UnpacksABundleWhoseDataSpellsAPacketNameInCapitals) {
  Arrive("x.pkt", "Got 1234.PKT");
  // With -0 the data is stored uncompressed, so the subject's "1234.PKT" stands readable in the
  // archive. Looking for packet names in the raw bytes would find it, while the real member is
  // x.pkt.
  ASSERT_EQ(Shell("mkdir inbound && zip -mq0 inbound/00000001.mo0 x.pkt").Status, 0);
  Toss();
  EXPECT_THAT(Subjects("TEST"), ElementsAre("Got 1234.PKT"));
}

TEST_F(Tosser, DropsEmptyNetMailUnlessWantedOrARequest) {
  // A text of kludge lines and blank lines counts as empty. A request to AreaMgr may be empty,
  // since its subject is enough.
  Toss({{.Subject = "kludges", .Text = "\001PID: x\r\r"}, {.To = "AreaMgr", .Subject = "request", .Text = ""}});
  Config.ImportEmpty = true;
  Toss({{.Subject = "wanted", .Text = ""}});
  EXPECT_THAT(Subjects(SpecialBase::NetMail), ElementsAre("request", "wanted"));
  // The line is logged for the message that was dropped and for the one that ImportEmpty let in.
  EXPECT_THAT(Log.Messages, Contains("*Netmail: Ann Sender -> All (Empty)").Times(2));
}

TEST_F(Tosser, CreatesAreasForNodesThatMay) {
  AddNode("2:100/2", "", {.NewEchoMail = true, .AreasFilter = TFixedText<128>("fido comp")});
  Config.NewAreasPath = "New/";
  Config.NewAreasLevel = 30;
  std::vector<TPackedMessage> messages{PackedEcho("comp.os.linux", "1"), PackedEcho("COMP.OS.MSDOS", "2"),
                                       PackedEcho("SYSOP.CHAT", "filtered")};
  // These tags are too long for a key and alike at the start, so numbers must tell their keys
  // apart. Thirteen of them are enough to need a number of two digits.
  for (int i = 0; i < 13; i++) messages.push_back(PackedEcho(Format("FIDO.VERY.LONG.TAG%d", i), "3"));
  Toss(messages);

  const MESSAGE area = Area("COMP.OS.LINUX");
  EXPECT_EQ(area.Display, "New area COMP.OS.LINUX");
  EXPECT_EQ(area.Path, "New/comp_os");
  EXPECT_EQ(+area.Level, 30);
  EXPECT_THAT(Subjects("COMP.OS.MSDOS"), ElementsAre("2"));
  EXPECT_THAT(Subjects(SpecialBase::Bad), ElementsAre("filtered"));
  // Both keys have 15 characters: the longer number pushes out one more letter of the tag, as in
  // LONG0 and LON10.
  EXPECT_EQ(Area("FIDO.VERY.LONG.TAG1").Key, "FIDO.VERY.LONG0");
  EXPECT_EQ(Area("FIDO.VERY.LONG.TAG12").Key, "FIDO.VERY.LON10");
  TEchoLink links;
  EXPECT_TRUE(links.Load("COMP.OS.LINUX") && links.Check("2:100/2"));
  EXPECT_THAT(Log.Messages, Contains("*Created area [COMP.OS.LINUX] COMP.OS.LINUX from 2:100/2"));
}

TEST_F(Tosser, ANewAreaNeverTakesAConfiguredBaseOrBoard) {
  AddNode("2:100/2", "", {.NewEchoMail = true});
  Toss({PackedEcho("EMAIL", "1")});
  // The plain name would give the path ./email, so a digit is added to keep echo mail out of
  // another base.
  EXPECT_EQ(Area("EMAIL").Path, "./email1");

  Config.NewAreasBase = Config.NetMailStorage = StorageHudson;
  Config.NetMailBoard = 1;
  Toss({PackedEcho("SECOND", "2")});
  // Board 1 is the netmail's, and SECOND was given its board by an earlier toss, so the first free
  // one for THIRD is 3.
  Toss({PackedEcho("THIRD", "3")});
  EXPECT_EQ(+Area("THIRD").Board, 3);
  EXPECT_THAT(Subjects("THIRD"), ElementsAre("3"));
}

TEST_F(Tosser, FindsAreasInAreasBbs) {
  Config.AreasBbs = "areas.bbs";
  Config.UseAreasBbs = Config.SecureMail = true;
  // The first line is the file's heading, so FIRST is no area even though it looks like one. Of
  // the two lines for "other" the later one counts, and its bare "2" completes to 2:100/2, which
  // lets the sender in.
  System.Write("areas.bbs", "!first FIRST 2:100/2\r\n;$no OTHER\r\n!old other 2:100/2\r\n$new other 2:100/9 2");
  Toss({PackedEcho("OTHER", "listed"), PackedEcho("FIRST", "heading")});
  EXPECT_THAT(SubjectsIn(*OpenMailStore({StorageSquish, "new"})), ElementsAre("listed"));
  EXPECT_THAT(Subjects(SpecialBase::Bad), ElementsAre("heading"));
}

// The packet that is kept goes on by itself in the next toss, or from its start when the sysop renames it.
TEST_F(Tosser, ForwardsPassThroughMailAtOnceOrKeepsThePacket) {
  System.AddEcho("PASS", "2:100/2 3", StoragePassthrough);
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed);
    // A directory in the place of the link's packet makes writing it fail. Pass-through mail has
    // no base to wait in, so the inbound packet has to be kept.
    System.MakeDirectory("outbound/00640003.xpr");
    Toss({PackedEcho("PASS", "1")});
    ASSERT_TRUE(RemoveTree("outbound/00640003.xpr"));
    ASSERT_TRUE(!renamed || RenameFile("inbound/bad_pkt.001", "inbound/again.pkt"));
    Toss();
    EXPECT_THAT(System.List("outbound"), ElementsAre("00640003.xpr"));
    EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("1"));
    ASSERT_TRUE(RemoveFile("outbound/00640003.xpr") && RemoveFile("dupes.dat") && RemoveFile("dupes.idx"));
  }
}

// The pass-through copies of a batch that could not be stored are written, and the link's packet may be packed before
// the next toss: the mark counts them, so that they go once. A full disk may have kept their keys from the duplicates.
TEST_F(Tosser, SendsThePassThroughCopiesOfABatchThatFailedOnce) {
  System.AddEcho("PASS", "2:100/2 3", StoragePassthrough);
  System.AddEcho("FULL", "2:100/2", StorageHudson);
  ASSERT_TRUE(Base("FULL")->Readable());
  TFile texts;
  // 65536 blocks leave no room at all, so "2" fails while "1" and "3" of the same batch have
  // already gone out.
  ASSERT_TRUE(texts.Open("msg/full/msgtxt.bbs", FileMode::Update) && texts.Truncate((UINT16_MAX + 1) * uint64_t{256}));
  Toss({PackedEcho("PASS", "1"), PackedEcho("FULL", "2"), PackedEcho("PASS", "3")});
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("1", "3"));
  // Taking the packet away stands for its being packed, and emptying the text file makes room.
  // With the duplicate files gone too, the mark alone can stop "1" and "3" from going out again.
  ASSERT_TRUE(RemoveFile("outbound/00640003.xpr") && texts.Truncate(0));
  ASSERT_TRUE(RemoveFile("dupes.dat") && RemoveFile("dupes.idx"));

  Toss();
  EXPECT_THAT(Subjects("FULL"), ElementsAre("2"));
  EXPECT_FALSE(System.Exists("outbound/00640003.xpr"));
  EXPECT_THAT(System.List("inbound"), IsEmpty());
}

// Resting bases keep their files while the descriptors allow; at the usual limit they give them back. The limit is
// raised for the first, as far as the hard limit lets it, so that both ways are taken also where 1024 is usual.
TEST_F(Tosser, TossesIntoMoreAreasThanItKeepsOpen) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const auto soft = [&](rlim_t files) {
    // A soft limit above the hard one would be refused, so the wish is cut to what is allowed. If
    // the hard limit is 1024 or less, both wishes come out equal and the second round is left out.
    return rlimit{.rlim_cur = std::min(files, limit.rlim_max), .rlim_max = limit.rlim_max};
  };
  std::vector<rlimit> limits{soft(4096)};
  if (soft(1024).rlim_cur != limits.front().rlim_cur) limits.push_back(soft(1024));
  for (const rlimit &files : limits) {
    SCOPED_TRACE(files.rlim_cur);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    // The limit is part of each tag, as in L4096_A0, so that the second round starts with areas of
    // its own.
    const std::string prefix = Format("L%u_", static_cast<unsigned>(files.rlim_cur));
    std::vector<TPackedMessage> messages;
    for (int i = 0; i < 320; i++) {
      // Bases of *.MSG keep no files open, and are closed rather than left to rest.
      if (i < 160) System.AddEcho(Format("%sA%d", prefix, i), "", i % 4 == 0 ? StorageFido : StorageJam);
      // Messages i and i + 160 go to the same area, so each base is needed again after all the
      // others have had their turn.
      messages.push_back(PackedEcho(Format("%sA%d", prefix, i % 160), std::to_string(i)));
    }
    Toss(messages);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    for (int i = 0; i < 160; i++) {
      EXPECT_THAT(Subjects(Format("%sA%d", prefix, i)), SizeIs(2));
      EXPECT_EQ(+Area(Format("%sA%d", prefix, i)).ActiveMsgs, 2U);
    }
  }
}

TEST_F(Tosser, LinesTossingSideBySideStoreEachMessageOnce) {
  for (int i = 0; i < 30; i++) Arrive(Format("inbound/%d.pkt", i), std::to_string(i));
  ASSERT_TRUE(RunSideBySide(4, [&](int) {
    Toss();
    Processor.Export();
    // Trouble is logged with a leading "!", so a line that lost a race for a packet must do so
    // quietly.
    return Log.Text().find('!') == std::string::npos;
  }));
  EXPECT_THAT(Subjects("TEST"), SizeIs(30));
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), SizeIs(30));
}

TEST_F(Tosser, AKilledTossLeavesEveryMessageInItsBaseOrInAPacket) {
  constexpr int Packets = 60;
  constexpr int PerPacket = 200;
  for (int packet = 0; packet < Packets; packet++) {
    std::vector<TPackedMessage> messages;
    messages.reserve(PerPacket);
    for (int i = 0; i < PerPacket; i++) messages.push_back(PackedEcho("TEST", Format("%d.%d", packet, i)));
    System.Write(Format("inbound/%02d.pkt", packet), InboundPacket(messages));
  }
  for (int packet = 5; packet < Packets; packet += 10) {
    const TProcess line([&] {
      Toss();
      return true;
    });
    // The wait ends when the packet has left its old name, and the process object goes out of
    // scope right after that. The six tosses are thus broken off at packets 5, 15 and so on to 55,
    // while they are busy.
    ASSERT_TRUE(WaitUntil([&] { return !System.Exists(Format("inbound/%02d.pkt", packet)); }));
  }

  for (const std::string &name : System.List("inbound")) {
    // With a new name even a packet that was cut short too often is tossed again from its start.
    ASSERT_TRUE(RenameFile("inbound/" + name, "inbound/" + name + ".pkt"));
  }
  Toss();
  const std::vector<std::string> subjects = Subjects("TEST");
  // Subjects are unique, so the set must hold 60 * 200 = 12000 of them. A message stored twice
  // would pass; a lost one would not.
  EXPECT_EQ(std::set(subjects.begin(), subjects.end()).size(), size_t{Packets} * PerPacket);
}

class BadBase : public Tosser, public testing::WithParamInterface<StorageCode> {};

TEST_P(BadBase, GivesUpWhatHasAnAreaNowAndKeepsTheRest) {
  Config.BadStorage = GetParam();
  // A Hudson base keeps all areas in the same files and tells them apart by board, so the bad mail
  // needs a board of its own.
  Config.BadBoard = 9;
  Toss({PackedEcho("LATE", "1"), PackedEcho("NEVER", "2"), PackedEcho("PASS", "3")});
  System.AddEcho("LATE", "");
  System.AddEcho("PASS", "2:100/2 3", StoragePassthrough);
  Processor.ImportBad();

  // The message looks as if it had been tossed straight into the area: the AREA line is gone and
  // the trail is complete.
  EXPECT_THAT(LinesOf(*Base("LATE"), 1), ElementsAre("\001MSGID: 2:100/2 1", "Text", " * Origin: Up (2:100/2)",
                                                     "SEEN-BY: 100/1 2", "\001PATH: 100/2 1"));
  EXPECT_THAT(PacketSubjects("outbound/00640003.xpr"), ElementsAre("3"));
  EXPECT_THAT(Subjects(SpecialBase::Bad), ElementsAre("2"));
}
// Two links sent each message before its area was made, and one sends the first again afterwards. The duplicates have
// a base of their own, or share the bad-message base. Each message's subject is its tag.
TEST_P(BadBase, TakesWhatTwoLinksSentBeforeTheAreaWasMadeOnce) {
  Config.BadStorage = GetParam();
  Config.BadBoard = 9;
  const std::string_view otherTrail = "SEEN-BY: 100/3\r\001PATH: 100/3\r";
  for (const auto &[shared, late, pass] : {std::tuple(false, "LATE", "PASS"), std::tuple(true, "LATE2", "PASS2")}) {
    SCOPED_TRACE(shared);
    if (shared) {
      Config.DupesStorage = GetParam();
      Config.DupesBoard = Config.BadBoard;
      Config.DupesPath = Config.BadPath;
    }
    Toss({PackedEcho(late, late), PackedEcho(pass, pass)});
    // The same two messages arrive by way of 2:100/3 with another trail, and must be known as
    // duplicates although no area exists yet.
    System.Write("inbound/1.pkt",
                 InboundPacket({PackedEcho(late, late, otherTrail), PackedEcho(pass, pass, otherTrail)}, "2:100/3"));
    Toss();
    System.AddEcho(late, "2:100/2 3");
    // Links 2 and 3 have both sent the message, so node 4 is the one that still needs a copy.
    System.AddEcho(pass, "2:100/2 3 4", StoragePassthrough);
    Processor.ImportBad();

    EXPECT_THAT(Subjects(late), ElementsAre(late));
    EXPECT_THAT(PacketSubjects("outbound/00640004.xpr"), ElementsAre(pass));
    // The duplicates stay where they are. In the shared base ImportBad has to pass over them, or
    // the message would arrive twice.
    EXPECT_THAT(Subjects(shared ? SpecialBase::Bad : SpecialBase::Dupes), ElementsAre(late, pass));
    if (!shared) {
      EXPECT_THAT(Subjects(SpecialBase::Bad), IsEmpty());
    }
    // The first import must have left the message known as a duplicate, so sending it again adds
    // nothing.
    Toss({PackedEcho(late, late)});
    EXPECT_THAT(Subjects(late), ElementsAre(late));
    ASSERT_TRUE(RemoveFile("outbound/00640004.xpr"));
  }
}
// Both BadBase tests run for each of these five kinds of storage, ten runs in all.
INSTANTIATE_TEST_SUITE_P(, BadBase,
                         testing::Values(StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson));

}  // namespace
