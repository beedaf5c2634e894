// Whole sessions between two of our own systems.
#include <gmock/gmock.h>

#include "mailstore/packet.h"
#include "tests/support/mail_site.h"
#include "tests/support/simulated_line.h"
#include "vesk_api/filebase.h"
#include "vesk_api/nodes.h"
#include "vesk_api/okfile.h"
#include "vesk_api/support/text.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;

// Both sites live in one test system, and the caller is 2:250/20. In the pairs that Connect
// returns, the caller's result comes first; these tests expect 3 from a side that took in mail and
// 2 from one that did not.
class TwoSites : public testing::Test {
 protected:
  // The caller dials the hub. Gives the results of both.
  std::pair<int, int> Connect(size_t cutAfter = SIZE_MAX) {
    std::pair<int, int> results;
    TSimulatedLine line;
    // The default of SIZE_MAX is larger than any session here, so the line is cut just where a
    // test passes a limit.
    line.CutAfter = cutAfter;
    line.Run([&](TCom &com) { results.first = Caller.Call(com, "2:250/10"); },
             [&](TCom &com) { results.second = Hub.Answer(com); });
    return results;
  }

  // Both logs are printed on failure, since the cause of a failed session may show on the other
  // side.
  void TearDown() override {
    if (HasFailure()) printf("%s\n%s", Caller.Log.Text().c_str(), Hub.Log.Text().c_str());
  }

  // The sites hold on to this system's directories, so it is declared first: it is built before
  // them and destroyed after them.
  TTestSystem System;
  TMailSite Hub{System, "hub", "2:250/10"};
  TMailSite Caller{System, "caller", "2:250/20"};
};

// The parameter is both the test's name and its settings: YooHooJanus lacks "Emsi", so the hub has
// EMSI switched off and the session has to settle on YooHoo.
class EverySession : public TwoSites, public testing::WithParamInterface<const char *> {
 protected:
  EverySession() {
    // The caller offers both handshakes.
    Hub.Cfg.Emsi = Contains(GetParam(), "Emsi");
    // Janus is switched on at both ends together, while the handshake is chosen by the hub's
    // setting alone.
    Hub.Cfg.Janus = Caller.Cfg.Janus = Contains(GetParam(), "Janus");
  }
};

// The passwords differ in case and still match, so both sides file what they receive under
// protected.
TEST_P(EverySession, MovesMailBothWaysUnderAPassword) {
  Hub.AddNode("2:250/20", "a long secret");
  Caller.AddNode("2:250/10", "A LONG SECRET");
  Caller.Queue("2:250/10", "out", "packet");
  Caller.Queue("2:250/10", "cut", "crash packet");
  Caller.Queue("2:250/10", "ilo", "");
  Caller.Queue("2:250/10", "$$1", Le16(3));
  Hub.Attach("2:250/20", "0000fff6.mo0", "bundle");

  EXPECT_EQ(Connect(), std::pair(3, 3));
  EXPECT_THAT(Hub.Contents("protected"), ElementsAre("crash packet", "packet"));
  // Packets arrive under new names of eight hex digits, so two of them cannot collide, while a
  // bundle keeps the name it was sent under.
  EXPECT_THAT(ListDirectory("hub/protected"), testing::Each(testing::MatchesRegex("[0-9a-f]{8}\\.pkt")));
  EXPECT_EQ(System.Read("caller/protected/0000fff6.mo0"), "bundle");
  EXPECT_THAT(ListDirectory("caller/out"), IsEmpty());
  EXPECT_THAT(ListDirectory("hub/out"), IsEmpty());
  // The hub received "packet" and "crash packet", 6 + 12 = 18 bytes, and sent "bundle", 6 bytes.
  // The empty ilo and the $$1 file are cleared from the queue too but do not count.
  EXPECT_THAT(Hub.Log.Text(), HasSubstr(" Received: 2/18 Sent: 1/6 Total: 3/24\n"));
  EXPECT_THAT(Hub.Log.Text(), HasSubstr(Hub.Cfg.Janus ? "method: Janus" : "method: ZedZap"));
  EXPECT_EQ(Hub.Panel.InboundMail, 2);

  // A second call finds nothing left to send, which shows that the first one emptied both queues.
  EXPECT_EQ(Connect(), std::pair(2, 2));
}

// The caller's password is one letter short, so a comparison that stopped at the shorter string
// would let it in. The hub still accepts the caller's file, but files it under known and keeps its
// own mail.
TEST_P(EverySession, AnImpostorGetsNeitherThePasswordNorTheMail) {
  Hub.AddNode("2:250/20@fidonet", "secret");
  Hub.Queue("2:250/20", "out", "private");
  Caller.AddNode("2:250/10", "secre");
  int calls = 0;
  // The claims leave out the domain, name another one, use zone 0 or spell out point 0. Each must
  // still lead to the record with the password, or a different spelling would be enough to collect
  // the mail.
  for (const char *claim : {"2:250/20", "2:250/20@x", "0:250/20", "2:250/20.0@fidonet"}) {
    SCOPED_TRACE(claim);
    Caller.Cfg.Addresses.Clear();
    Caller.Cfg.Addresses.Add(claim);
    // A new file name for each claim, with the claim as its contents, shows that this very call
    // delivered it.
    Caller.Attach("2:250/10", Format("gift%d", ++calls), claim);
    // Without this, the refusal logged for an earlier claim would satisfy the check for the next
    // one.
    Hub.Log.Messages.clear();

    EXPECT_EQ(Connect(), std::pair(2, 3));
    EXPECT_THAT(Hub.Contents("out"), ElementsAre("private"));
    EXPECT_THAT(Hub.Contents("known"), testing::Contains(claim));
    EXPECT_THAT(Hub.Log.Text(), HasSubstr("!Password not matched, nothing is sent for 2:250/20"));
    EXPECT_EQ(Caller.Panel.InboundMail, 0);
  }
}

// The alpha record alone would let anyone in. An empty or wrong password must therefore be refused
// because of the fidonet record, although both stand for the same queue.
TEST_P(EverySession, ANodeListedInTwoDomainsIsServedOnlyUnderOneOfItsPasswords) {
  // The record without a password sorts first, and the two share one outbound.
  Hub.AddNode("2:250/20@alpha");
  Hub.AddNode("2:250/20@fidonet", "secret");
  Hub.Queue("2:250/20", "out", "private");
  Caller.AddNode("2:250/10");
  TNodes callersRecord(Caller.Cfg.Nodelist);
  for (const char *password : {"", "wrong", "SECRET"}) {
    SCOPED_TRACE(password);
    // The record is read before each change, so Update writes back a whole record with just the
    // password replaced.
    ASSERT_TRUE(callersRecord.Read("2:250/10"));
    callersRecord.SessionPwd = password;
    ASSERT_TRUE(callersRecord.Update());
    Hub.Log.Messages.clear();
    // One side has to be a string_view, or the two pointers would be compared instead of the
    // characters.
    const bool right = password == std::string_view("SECRET");

    // The caller has nothing queued, so the hub's result is 2 in every round and just the caller's
    // result depends on the password.
    EXPECT_EQ(Connect(), std::pair(right ? 3 : 2, 2));
    EXPECT_EQ(Caller.Contents("protected"), right ? std::vector<std::string>{"private"} : std::vector<std::string>{});
    EXPECT_EQ(Hub.Log.Text().find("!Password not matched") == std::string::npos, right);
  }
}

// A caller without a record is normally served, as other tests here show. Failing to read the
// records must not be taken for having no record, since a password might be among them.
TEST_P(EverySession, NoCallerGetsMailWhileThePasswordsCannotBeRead) {
  Hub.Queue("2:250/20", "out", "private");
  const std::string records = JoinPath(Hub.Cfg.Nodelist, "nodes.dat");
  ASSERT_TRUE(BuildPath(Hub.Cfg.Nodelist));
  // symlink fails if the name is taken, so an existing file goes first. The target is relative to
  // the link's own directory, which makes the link point to itself.
  RemoveFile(records);
  ASSERT_EQ(symlink("nodes.dat", records.c_str()), 0);  // a loop stops even root

  EXPECT_EQ(Connect(), std::pair(2, 2));
  EXPECT_THAT(Hub.Contents("out"), ElementsAre("private"));
  EXPECT_THAT(Hub.Log.Text(), HasSubstr("!Can't read the node records"));
}

// A cut file is neither shown in the inbound directory nor counted as received, and the sender
// keeps it. The second line is cut at 60000 as well, too little for all 100000 bytes, so it can
// succeed just by going on from what the first call left.
TEST_P(EverySession, ACallCutInMidFileLosesNothingAndResumes) {
  const std::string bundle = RandomBytes(100000);
  const std::string path = Hub.Attach("2:250/20", "big.mo0", bundle);
  EXPECT_EQ(Connect(60000), std::pair(2, 2));
  EXPECT_THAT(Caller.Contents("normal"), IsEmpty());
  EXPECT_TRUE(FileExists(path));

  EXPECT_EQ(Connect(60000), std::pair(3, 2));
  // Comparing inside EXPECT_TRUE keeps 100000 random bytes out of a failure report.
  EXPECT_TRUE(System.Read("caller/normal/big.mo0") == bundle);
  EXPECT_FALSE(FileExists(path));
}

TEST_P(EverySession, TheSenderKeepsWhatCannotBeStored) {
  // A plain file under this name keeps the hub from creating its directory, so the packet has
  // nowhere to go and must stay in the caller's queue.
  System.Write("hub/normal", "a file in place of the directory");
  Caller.Queue("2:250/10", "out", "packet");
  EXPECT_EQ(Connect(), std::pair(2, 2));
  EXPECT_THAT(Caller.Contents("out"), ElementsAre("packet"));
  EXPECT_THAT(Hub.Log.Text(), HasSubstr("!Can't create hub/normal/\n"));
}

// The parameter itself serves as the test name, so it must consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Methods, EverySession,
                         testing::Values("EmsiZModem", "EmsiJanus", "YooHooZModem", "YooHooJanus"),
                         [](const auto &test) { return test.param; });

// The main addresses match by password, so the session is protected. Even so, mail for 2:250/66
// stays queued, because that address has a password of its own that was not given, while mail for
// 2:250/77, which needs none, goes out.
TEST_F(TwoSites, NoAddressVouchesForAnother) {
  // Each side claims an address whose password it does not have, and one that needs none.
  for (const auto &[site, other] : {std::pair(&Hub, &Caller), std::pair(&Caller, &Hub)}) {
    site->Cfg.Addresses.Add("2:250/66");
    site->Cfg.Addresses.Add("2:250/77");
    other->AddNode("2:250/66", "other");
    other->Queue("2:250/66", "out", "private");
    other->Queue("2:250/77", "out", "open");
  }
  Hub.AddNode("2:250/20", "secret");
  Caller.AddNode("2:250/10", "secret");
  EVENT event;
  // Mail still has to move both ways while the hub is in an event with MailOnly set.
  event.MailOnly = true;
  Hub.AddEvent(event);

  EXPECT_EQ(Connect(), std::pair(3, 3));
  for (const TMailSite *site : {&Hub, &Caller}) {
    EXPECT_THAT(site->Contents("protected"), ElementsAre("open"));
    EXPECT_THAT(site->Contents("out"), ElementsAre("private"));
  }
}

// The hub has no record of the caller and offers no password, yet it gets its packet because the
// caller chose whom to dial. The directories show the trust given: normal for a caller without a
// record, known for a listed node that did not prove itself.
TEST_F(TwoSites, TheDialledNodeIsServedWhateverItAnswers) {
  Caller.AddNode("2:250/10", "secret");
  Caller.Queue("2:250/10", "out", "packet");
  Hub.Queue("2:250/20", "out", "reply");
  EXPECT_EQ(Connect(), std::pair(3, 3));
  EXPECT_THAT(Hub.Contents("normal"), ElementsAre("packet"));
  EXPECT_THAT(Caller.Contents("known"), ElementsAre("reply"));
}

TEST_F(TwoSites, ABundleThatIsThereAlreadyIsDeliveredAndStillCallsForProcessing) {
  const std::string path = Caller.Attach("2:250/10", "a.mo0", "bundle");
  // Name, contents and time all agree, so the hub can tell that it already has this file. The
  // sender may then drop its own, no second copy appears, and the hub's result is still 3.
  for (const std::string &copy : {path, System.Write("hub/normal/a.mo0", "bundle")}) SetFileTime(copy, 1000);
  EXPECT_EQ(Connect(), std::pair(2, 3));
  EXPECT_THAT(Hub.Contents("normal"), ElementsAre("bundle"));
  EXPECT_FALSE(FileExists(path));
}

TEST_F(TwoSites, AFileThatCannotBeSentStaysQueuedAndHoldsUpNothing) {
  const std::string huge = Caller.Attach("2:250/10", "huge", "");
  TFile file;
  // Truncate extends the empty file to 2147483648 bytes, one more than a signed 32-bit size can
  // hold, without writing them.
  ASSERT_TRUE(file.Open(huge, FileMode::Update) && file.Truncate(uint64_t{1} << 31));
  Caller.Attach("2:250/10", "small", "small");
  EXPECT_EQ(Connect(), std::pair(2, 3));
  EXPECT_THAT(Hub.Contents("normal"), ElementsAre("small"));
  // The line for the small file is gone from the list, and the one for the huge file stays for a
  // later call.
  EXPECT_THAT(Caller.Contents("out"), ElementsAre("^" + huge + "\r\n"));
}

class Requests : public TwoSites {
 protected:
  Requests() {
    Catalogue("one", "GAME1.ZIP", {"A game", "in two lines"});
    Catalogue("two", "GAME2.ZIP", {});
    Catalogue("two", "GONE.ZIP", {});
    Catalogue("two", "UNASKED.ZIP", {});
    // The record stays while its file goes, which gives the report a file that is listed but
    // cannot be sent.
    RemoveFile("hub/GONE.ZIP");
  }

  void Catalogue(std::string_view library, const std::string &name, const TTextLines &description) {
    TFileBase base("hub");
    base.Area = library;
    base.Name = name;
    base.Complete = "hub/" + name;
    // Each file contains its own name, so GAME1.ZIP and GAME2.ZIP are 9 bytes each in the report.
    base.Size = name.size();
    base.Description = description;
    System.Write(base.Complete, name);
    EXPECT_TRUE(base.Add());
  }
};

TEST_F(Requests, AreServedFromEveryLibraryAndTheListAndReported) {
  System.Write("hub/list.txt", "list");
  TOkFile list("hub");
  list.Name = "FILES";
  list.Path = "hub/list.txt";
  ASSERT_TRUE(list.Add());
  System.Write("hub/normal/00fa000a.req", "left from a call that the hub made");
  // The request covers the awkward forms: "game" matches two files by the start of their names,
  // blank lines are skipped, gone.zip has a leading space and a password, one line ends in a bare
  // LF, and Ctrl-Z closes the text. A path is looked up as a name and so is not found.
  Caller.Queue("2:250/10", "req", "game\r\n\r\n  \r\n gone.zip !pw\nfiles\r\n../hub/list.txt\r\n\x1A");
  // The name contains ".req" but does not end in it, so the file must be stored like any other and
  // its contents not be served.
  Caller.Attach("2:250/10", "my.request.zip", "UNASKED.ZIP");
  Hub.Queue("2:250/20", "out", "packet");
  Connect();

  const std::vector<std::string> names = ListDirectory("caller/normal");
  ASSERT_THAT(names, ElementsAre(HasSubstr(".pkt"), HasSubstr(".pkt"), "game1.zip", "game2.zip", "list.txt"));
  // The leftover request has the same name as the arriving one. It stays untouched, while the one
  // from this call is gone once it has been served.
  EXPECT_THAT(ListDirectory("hub/normal"), ElementsAre("00fa000a.req", "my.request.zip"));
  EXPECT_THAT(ListDirectory(""), UnorderedElementsAre("caller", "hub", "lastemsi.dat"));
  TFileBase base("hub");
  ASSERT_TRUE(base.Read("GAME2.ZIP"));
  EXPECT_EQ(base.DlTimes, 1U);

  PACKET report;
  ASSERT_TRUE(report.OpenToRead("caller/normal/" + names[1], true));
  EXPECT_EQ(Format("%s %s", report.FromAddress, report.ToAddress), "2:250/10.0 2:250/20.0");
  ASSERT_TRUE(report.Read(1, Unwrapped));
  EXPECT_EQ(Format("%s|%s|%s", report.From, report.To, report.Subject), "ZuzoVAD|Sysop|Report on file-request");
  EXPECT_GE(report.Written.Year, 2020);
  // The total adds up the two library files, 9 + 9 = 18, without the 4 bytes of FILES.
  EXPECT_THAT(report.Text, ElementsAre("The following is the result of a file-request to 2:250/10 ...", "",
                                       "Filename        Bytes   Description",                //
                                       "--------      -------   -----------",                //
                                       "GAME1.ZIP           9   A game", "in two lines",     //
                                       "GAME2.ZIP           9   ",                           //
                                       "GONE.ZIP                * Removed from filebase *",  //
                                       "FILES               4   ",                           //
                                       "../hub/list.txt            * Not found *",           //
                                       "              -------",                              //
                                       "Total              18", "", "Sue Sysop, 2:250/10", "The hub system"));
}

// The arriving request equals a file that is already there, so nothing new is stored. It must be
// served all the same, and the older copy is not deleted because this call did not bring it.
TEST_F(Requests, AreServedFromACopyThatWasThereAlreadyAndLeaveIt) {
  const std::string request = Caller.Queue("2:250/10", "req", "game2\r\n");
  const std::string copy = System.Write("hub/normal/00fa000a.req", "game2\r\n");
  for (const std::string &path : {request, copy}) SetFileTime(path, 1000);
  Connect();
  EXPECT_THAT(ListDirectory("caller/normal"), testing::Contains("game2.zip"));
  EXPECT_EQ(System.Read(copy), "game2\r\n");
}

TEST_F(Requests, AreRefusedDuringAnEventThatForbidsThemAndByTheCallingSide) {
  Hub.AddEvent({});
  Caller.Queue("2:250/10", "req", "game\r\n");
  Hub.Queue("2:250/20", "req", "anything\r\n");
  Connect();
  // The name is the hub's own request to 2:250/20, in hex: 250 is 00fa and 20 is 0014. The caller
  // stores it but does not act on it.
  EXPECT_THAT(ListDirectory("caller/normal"), ElementsAre("00fa0014.req"));
  EXPECT_THAT(Hub.Log.Text(), HasSubstr("!File requests are not allowed"));
  EXPECT_THAT(Caller.Log.Text(), Not(HasSubstr("Processing")));
}

}  // namespace
