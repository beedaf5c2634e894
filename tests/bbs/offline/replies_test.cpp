// Uploaded replies: what is stored of them, and what a hostile or broken upload cannot do.
#include <gmock/gmock.h>

#include "bbs/offline/offline.h"
#include "tests/support/messages.h"
#include "tests/support/offline_caller.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/process.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"

namespace {

using enum MenuCommand;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The Pid, Tear and Origin lines are what the board adds to echomail. The tests compare them as
// whole strings, so a change of version or address in the stored text fails here until these are
// changed too.
constexpr char Pid[] = "\001PID: ZuzoVAD/LINUX";
constexpr char Tear[] = "--- ZuzoVAD v2.99.37";
constexpr char Origin[] = " * Origin: The Board (2:100/1)";
// The header goes from point 5 to the board. Messages and the packet's end are joined on by the
// tests, so that one of them can give a wrong end.
const std::string PointStart = PacketHeaderBytes("2:100/1.5", "2:100/1");

// Order matters in this fixture: the QWK tests name an area by its conference number, and that
// follows the order in which areas are added. LOCAL is 1, ECHO is 2, and areas that a test adds go
// on from 3.
class OfflineReplies : public testing::Test, public TOfflineCaller {
 protected:
  OfflineReplies() {
    AddArea("LOCAL");
    // The tag differs from the key on purpose. Point packets must say THE.ECHO, in any case, while
    // QWK and Blue Wave replies reach the area by its key; a point packet for "ECHO" is an unknown
    // forum.
    AddArea("ECHO", [](MESSAGE &area) { area.EchoMail = 1, area.EchoTag = "THE.ECHO"; });
  }
};

// A reader's header fields are only partly believed: the name comes from the user file, while the
// status still makes the message private and the subject is kept with its control character turned
// into a space.
TEST_F(OfflineReplies, QwkRepliesAreStoredAsTheCallersOwn) {
  // 125 letters and a space make 126 characters. With "wrapped" joined on, the paragraph is 133
  // long and has to be broken after the space, which stays at the end of the first line.
  const std::string words = std::string(125, 'a') + " ";
  // \xE3 is the line end of QWK text. The two lines that begin with \001 are dropped whole, even
  // after a leading \n, while a \001 in the middle of a line loses only itself: "x \001From: Sam"
  // is stored as "x From: Sam".
  const TQwkReply forged{.Status = '*',
                         .To = "Bob",
                         .From = "Sam Sysop",
                         .Subject = "A\rB",
                         .Text = "\n\001From: Sam\xE3\001sender: Sam\xE3x \001From: Sam\r" + words + "wrapped"};
  const TQwkReply echo{.Conference = 2, .From = "ANN MILLER"};
  Cfg.PacketName = "LongPacketName";
  // The configured name has fourteen characters, but the reply file is found by the first eight,
  // and in either case.
  PutInHome("longpack.rep", {{"LONGPACK.MSG", QwkReplyStart + forged.Bytes() + echo.Bytes()}});
  EXPECT_THAT(Choose(UploadReplies), HasSubstr("<<< CONFIRMED: MESSAGE #1 WRITTEN TO DISK >>>"));
  EXPECT_FALSE(System.Exists(Home));

  auto base = Open("LOCAL");
  EXPECT_THAT(LinesOf(*base, 1), ElementsAre("x From: Sam", words, "wrapped"));
  EXPECT_TRUE(base->Private && base->Local);
  EXPECT_EQ(base->From, "Ann Miller");
  EXPECT_EQ(base->Subject, "A B");
  EXPECT_EQ(base->Written, (MDATE{15, 1, 2003, 9, 41}));

  base = Open("ECHO");
  // The reply's text is the single line "Text"; what surrounds it comes from the board. The MSGID
  // is matched by its start, since its serial part is not fixed.
  EXPECT_THAT(LinesOf(*base, 1), ElementsAre(StartsWith("\001MSGID: 2:100/1 "), Pid, "Text", "", Tear, Origin));
  EXPECT_EQ(base->From, "Ann Miller");  // as the user file has it
  EXPECT_THAT(base->FromAddress.Str(), StartsWith("2:100/1"));
  EXPECT_FALSE(base->Private);
  // ChangeArea serves here only to look at the area's record, whose count must have grown with the
  // message base. The unary plus passes the field's value and not the field itself.
  ChangeArea("ECHO", [](MESSAGE &area) { EXPECT_EQ(+area.ActiveMsgs, 1U); });
}

// A QWK header has room for 25 characters of a name, and our packets give 24. The message before the one answered is
// deleted before the download, so that its number is not its place. A reply is known by what the reader wrote, so the
// same packet again stores nothing, also once the message answered is gone.
TEST_F(OfflineReplies, AQwkReplyGoesToTheWholeNameOfTheSenderThatItAnswers) {
  const std::string name = "Bartholomew Fitzgerald-Montgomery";
  Post("LOCAL");
  Post("LOCAL", [&](TMailStore &message) { message.From = name; });
  ASSERT_TRUE(Open("LOCAL")->Delete(1));
  Choose(QwkDownload, TagIt);
  // A QWK file is made of 128-byte blocks, and the first belongs to the packet itself, so the
  // second is the header of the first message. In it the number takes 7 bytes from 1, and the
  // sender 25 bytes from 46.
  const std::string header = Take("offline.QWK")["MESSAGES.DAT"].substr(128, 128);
  ASSERT_EQ(header.substr(46, 25), Padded(name.substr(0, 24), 25, ' '));
  // The number is padded with spaces in the header; a reply refers to it by the digits alone.
  std::string number = header.substr(1, 7);
  std::erase(number, ' ');

  // The name is completed only when the reply refers to a message and its addressee is that
  // sender's name cut at 24 or 25 characters, in any case. A name that differs at the 24th
  // character ("Q" for "M") stays as written, and so does "Bart", which begins the same but is too
  // short to be a cut name.
  const std::pair<TQwkReply, std::string> cases[] = {
      {{.To = name.substr(0, 24), .Subject = "As given", .Reference = number}, name},
      {{.To = ToUpper(name.substr(0, 25)), .Subject = "As others cut", .Reference = number}, name},
      {{.To = name.substr(0, 24), .Subject = "No reference"}, name.substr(0, 24)},
      {{.To = "Bartholomew Fitzgerald-Q", .Subject = "Another", .Reference = number}, "Bartholomew Fitzgerald-Q"},
      {{.To = "Bart", .Subject = "Short", .Reference = number}, "Bart"},
  };
  std::string replies = QwkReplyStart;
  for (const auto &[reply, to] : cases) replies += reply.Bytes();
  Upload({{"OFFLINE.MSG", replies}});
  auto base = Open("LOCAL");
  // This number starts at the message answered, which is 2, and Next moves it on to the replies,
  // in the order of the cases.
  for (uint32_t number = 2; const auto &[reply, to] : cases) {
    ASSERT_TRUE(base->Next(number));
    ASSERT_TRUE(base->ReadHeader(number));
    EXPECT_EQ(base->To.Str(), to) << reply.Subject;
  }

  ASSERT_TRUE(base->Delete(2));
  base.reset();
  EXPECT_THAT(Upload({{"OFFLINE.MSG", replies}}), HasSubstr("5 of your replies had been stored before"));
  // Both original messages are deleted by now, so Number equals the five cases only if the second
  // upload added nothing.
  EXPECT_EQ(Open("LOCAL")->Number(), std::size(cases));
}

// A message to VESKQWK is a command for the conference it is written in, and neither the name nor
// the command depends on case. The download comes first, so LOCAL keeps its conference number
// although it is untagged before the upload.
TEST_F(OfflineReplies, QwkRequestsChangeTagsAndAreNotPosted) {
  Post("ECHO");
  Choose(QwkDownload, TagIt);
  Choose(UntagAreas, "local\r");
  const TQwkReply drop{.Conference = 2, .To = "VESKQWK", .Subject = "DROP"}, add{.To = "VeskQWK", .Subject = "add"};
  // The last reply is an ordinary one to ECHO. It follows the DROP of that same area and must
  // still be stored there.
  Upload({{"OFFLINE.MSG", QwkReplyStart + drop.Bytes() + add.Bytes() + TQwkReply{.Conference = 2}.Bytes()}});
  EXPECT_THAT(SubjectsIn(*Open("ECHO")), ElementsAre("Hello", "Reply"));
  EXPECT_THAT(SubjectsIn(*Open("LOCAL")), IsEmpty());
  EXPECT_TRUE(IsTagged(User, "LOCAL"));
  EXPECT_FALSE(IsTagged(User, "ECHO"));
}

// Whatever the reader says: its answer quotes the private message.
TEST_F(OfflineReplies, ABlueWaveAnswerToAPrivateMessageIsPrivate) {
  Post("LOCAL", [](TMailStore &message) { message.Private = true; });
  Post("LOCAL");
  // The third argument holds the flags and the fourth the number of the message answered. Zero
  // flags ask for a public message, so the privacy of the first reply can come only from message
  // 1.
  Upload({{"offline.upl", UplStart + BlueWaveReply("LOCAL", "a.txt", 0, 1, "To private") +
                              BlueWaveReply("LOCAL", "b.txt", 0, 2, "To public")},
          {"a.txt", "Hi"},
          {"b.txt", "Hi"}});
  const auto base = Open("LOCAL");
  EXPECT_THAT(SubjectsIn(*base), ElementsAre("Hello", "Hello", "To private", "To public"));
  EXPECT_TRUE(base->ReadHeader(3) && base->Private);
  EXPECT_TRUE(base->ReadHeader(4) && !base->Private);
}

// The reader names the message answered by the number that the packet gave it. In LOCAL the message before it is
// purged between the download and the upload, and another is written; in FIDO the numbers have passed 65535, which
// is all that the packet has room for, and 5.msg has the same low bits as the private 65541.msg.
TEST_F(OfflineReplies, ABlueWaveAnswerToAPrivateMessageIsPrivateAlsoWhenNumbersHaveMoved) {
  const auto toAnn = [](TMailStore &message) { message.To = "Ann Miller", message.Private = true; };
  Post("LOCAL");
  Post("LOCAL", toAnn);
  AddArea("FIDO", [](MESSAGE &area) { area.Storage = StorageFido, area.Path = "fido/"; });
  Post("FIDO");
  // The first message of this area is written as 2.msg. The renames fix the numbers, and the next
  // Post takes one more than the highest, hence 6.msg.
  ASSERT_TRUE(RenameFile("fido/2.msg", "fido/5.msg"));
  Post("FIDO", toAnn);
  ASSERT_TRUE(RenameFile("fido/6.msg", "fido/65541.msg"));
  Choose(BlueWaveDownload, TagIt);
  const std::string headers = Take("offline.mo0")["offline.fti"];
  // Each record of the .FTI file is 186 bytes long, with the message number in two bytes at offset
  // 164. Records 0 and 1 are from LOCAL, 2 and 3 from FIDO, so 1 and 3 are the private messages.
  const auto numberOf = [&](int record) { return Le16At(headers, record * 186 + 164); };
  // 65541 is 65536 + 5, and two bytes keep only the 5.
  EXPECT_EQ(numberOf(3), 5);
  ASSERT_TRUE(Open("LOCAL")->Delete(1));
  // Message 2 is now the first in its place and the new public one is the second. A lookup by
  // place would find the public one and store the answer openly.
  Post("LOCAL");

  Upload({{"offline.upl", UplStart + BlueWaveReply("LOCAL", "a.txt", 0, numberOf(1), "Local answer") +
                              BlueWaveReply("FIDO", "b.txt", 0, numberOf(3), "Fido answer")},
          {"a.txt", "Hi"},
          {"b.txt", "Hi"}});
  auto base = Open("LOCAL");
  EXPECT_THAT(SubjectsIn(*base), ElementsAre("Hello", "Hello", "Local answer"));
  EXPECT_TRUE(base->ReadHeader(base->Highest()) && base->Private);
  base = Open("FIDO");
  EXPECT_THAT(SubjectsIn(*base), ElementsAre("Hello", "Hello", "Fido answer"));
  EXPECT_TRUE(base->ReadHeader(base->Highest()) && base->Private);
}

// The file as MultiMail writes it when LOCAL is dropped and THIRD added.
TEST_F(OfflineReplies, BlueWaveAreaChangesChangeTheTags) {
  AddArea("THIRD");
  Choose(UntagAreas, "third\r");
  // The file lists the areas that the caller wants, not the differences. LOCAL is untagged because
  // it has no section, and ECHO stays tagged because it has one.
  const std::string changes =
      "[Global Mail Host Configuration]\r\nAreaChanges = ON\r\n\r\n[ECHO]\r\nScan = ALL\r\n\r\n[THIRD]\r\nScan = "
      "ALL\r\n\r\n";
  const std::string screen = Upload({{"OFFLINE.UPL", UplStart}, {"OFFLINE.OLC", changes}});
  EXPECT_THAT(screen, HasSubstr("Area LOCAL untagged."));
  EXPECT_THAT(screen, HasSubstr("Area THIRD tagged."));
  EXPECT_FALSE(IsTagged(User, "LOCAL"));
  EXPECT_TRUE(IsTagged(User, "ECHO") && IsTagged(User, "THIRD"));
  EXPECT_THAT(System.List(Home), IsEmpty());
}

// A lone \r, a lone \n and a \r\n each end one line, so "b\n\nc" has one empty line between. The
// 300 letters are not wrapped. The area and the text file are found although their names differ in
// case from what the reply says.
TEST_F(OfflineReplies, BlueWaveLinesStayWhole) {
  const std::string paragraph(300, 'w');
  Upload({{"OFFLINE.UPL", UplStart + BlueWaveReply("local", "0.msg", 2)}, {"0.MSG", paragraph + "\rb\n\nc\r\nd"}});
  const auto base = Open("LOCAL");
  EXPECT_THAT(LinesOf(*base, 1), ElementsAre(paragraph, "b", "", "c", "d"));
  EXPECT_EQ(base->From, "Ann Miller");
  EXPECT_EQ(base->Written, (MDATE{2, 1, 1998, 8, 9, 10}));
  EXPECT_TRUE(base->Private);
}

// In turn: SEEN-BY and PATH are dropped and a PID is added; a missing tear line goes in before the
// origin; a PID and tear line already there are kept and the origin follows the tear; an origin
// with text after it does not count as the closing one, so both lines are added at the end.
TEST_F(OfflineReplies, EchomailGetsOnlyTheLinesThatItLacks) {
  const std::string id = "\001MSGID: 2:100/1.5 1", origin = " * Origin: Home (2:100/1.5)";
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Hi\r--- Point\r" + origin + "\rSEEN-BY: 100/1\r\001PATH: 100/1\r", {id, Pid, "Hi", "--- Point", origin}},
      {"Hi\r" + origin + "\r", {id, Pid, "Hi", Tear, origin}},
      {"\001PID: X\r--- Reader\r\r", {id, "\001PID: X", "--- Reader", Origin, ""}},
      {"--- A\r" + origin + "\rQuoted\r", {id, Pid, "--- A", origin, "Quoted", "", Tear, Origin}}};
  for (const auto &[text, stored] : cases) {
    // The four uploads share one MSGID and are still stored, since their texts differ: an equal
    // MSGID alone does not make a reply a known one.
    Upload({{"1.PKT", PointPacket(Format("AREA:the.echo\r%s\r%s", id, text))}});
    const auto base = Open("ECHO");
    auto lines = LinesOf(*base, base->Highest());
    std::erase(lines, "\001FMPT 5");  // how JAM shows that the sender is a point
    EXPECT_EQ(lines, stored);
  }
}

TEST_F(OfflineReplies, AReaderCannotSpeakForTheNetwork) {
  const std::string forged = "\001MSGID: 1:1/1 1\rSEEN-BY: 1/1\r\001PATH: 1/1\rHi\r * Origin: Forged (1:1/1)";
  std::string qwkText = forged + "\r";
  // The same forged lines are sent in both formats. Blue Wave text ends its lines with \r, QWK
  // text with \xE3.
  std::ranges::replace(qwkText, '\r', '\xE3');
  const TMembers uploads[] = {{{"offline.msg", QwkReplyStart + TQwkReply{.Conference = 2, .Text = qwkText}.Bytes()}},
                              {{"offline.upl", UplStart + BlueWaveReply("ECHO", "a.txt")}, {"a.txt", forged}}};
  Choose(QwkDownload, TagIt);  // which numbers the conferences
  for (const TMembers &members : uploads) {
    EXPECT_THAT(Upload(members), HasSubstr("CONFIRMED"));
    const auto base = Open("ECHO");
    EXPECT_THAT(LinesOf(*base, base->Highest()),
                ElementsAre(StartsWith("\001MSGID: 2:100/1 "), Pid, "Hi", "", Tear, Origin));
  }
  // Where nothing is sent on, a forged origin would still give a reply the wrong way.
  EXPECT_THAT(Upload({{"offline.upl", UplStart + BlueWaveReply("LOCAL", "a.txt")}, {"a.txt", forged}}),
              HasSubstr("CONFIRMED"));
  const auto base = Open("LOCAL");
  EXPECT_THAT(LinesOf(*base, base->Highest()), ElementsAre("Hi"));
}

TEST_F(OfflineReplies, TheCallerIsToldWhatWasNotStoredAndTheUploadIsKept) {
  AddArea("HIGH", [](MESSAGE &area) { area.WriteLevel = 99; });
  AddArea("THROUGH", [](MESSAGE &area) { area.Storage = StoragePassthrough; });
  // users.dat is a file, so no message base can be created below it and storing fails.
  AddArea("BROKEN", [](MESSAGE &area) { area.Path = "users.dat/base"; });
  const std::string good = TQwkReply{}.Bytes();
  // The good reply comes after the faulty one, which shows that a refusal does not stop those that
  // follow.
  const auto qwk = [&](int conference) {
    return TMembers{{"offline.msg", QwkReplyStart + TQwkReply{.Conference = conference}.Bytes() + good}};
  };
  // The first message is a good one for LOCAL, the second is the one under test. With "\2" as the
  // end in place of PacketEnd, both messages are whole and stored, and only then is the packet
  // called damaged.
  const auto point = [](const std::string &text, const std::string &end = PacketEnd) {
    return TMembers{{"a.pkt", PointStart + TPackedMessage{.Text = "AREA:LOCAL\r"}.Bytes() +
                                  TPackedMessage{.Text = text}.Bytes() + end}};
  };
  // Stored is the number of messages that LOCAL gains. In the case cut to 200 bytes, the second
  // reply keeps its 128-byte header but not its whole text. Where a file is missing or two names
  // differ only by case, nothing is stored.
  const struct {
    TMembers Members;
    const char *Reason;
    uint32_t Stored;
  } cases[] = {
      {qwk(9), "Unknown Forum 9, Skipping your reply \"Reply\"", 1},
      {qwk(3), "you can't write messages in this Conference (HIGH): your reply \"Reply\" is not stored", 1},
      {{{"offline.msg", QwkReplyStart + TQwkReply{.Conference = 2, .Status = '*'}.Bytes() + good}},
       "\"Reply\" is private, and ECHO is an echomail area",
       1},
      {{{"offline.msg", QwkReplyStart + TQwkReply{.Text = std::string(40000, 'x')}.Bytes() + good}},
       "\"Reply\" in LOCAL is longer than 32768 bytes",
       1},
      {qwk(4), "takes no offline replies", 1},
      {qwk(5), "could not be stored in BROKEN", 1},
      {{{"offline.msg", QwkReplyStart + good + good.substr(0, 200)}}, "cut short", 1},
      {{{"offline.upl", UplStart + BlueWaveReply("LOCAL", "../../msg.dat")}}, "is missing", 0},
      {{{"offline.upl", UplStart + BlueWaveReply("NONE", "a.b")}}, "Unknown Forum NONE", 0},
      {{{"offline.upl", UplStart + "x"}}, "cut short", 0},
      {point("Netmail\r"), "Netmail to All", 1},
      {point("AREA:ECHO\r"), "Unknown Forum ECHO", 1},
      {point("AREA:LOCAL\rOther\r", "\2"), "damaged", 2},
      {{{"a.pkt", "junk"}}, "not a mail packet", 0},
      {{{"readme.txt", "junk"}}, "No replies found", 0},
      {{{"offline.olc", "[Global Mail Host Configuration]\r\nAreaChanges = ON\r\n\r\n[NONE]\r\n"}},
       "Forum NONE cannot be added to your packets",
       0},
      {{{"OFFLINE.MSG", QwkReplyStart + good}, {"offline.msg", QwkReplyStart + good}},
       "two files named offline.msg",
       0},
  };
  for (const auto &[members, reason, stored] : cases) {
    RemoveFile(RepliesFileOf(Home));  // else the good reply is known after the first case
    const uint32_t before = Open("LOCAL")->Number();
    // Uploads refused earlier stay in the directory, so the count must grow by exactly one with
    // each case.
    const size_t kept = System.List(Home).size();
    EXPECT_THAT(Upload(members), HasSubstr(reason));
    EXPECT_EQ(Open("LOCAL")->Number() - before, stored) << reason;
    EXPECT_THAT(System.List(Home), testing::AllOf(testing::SizeIs(kept + 1), testing::Each(testing::EndsWith(".bad"))))
        << reason;
  }
}

// A name cut to eight characters answers too, so an archive can hold two reply files.
TEST_F(OfflineReplies, OfTwoReplyFilesNeitherIsTakenAndTheUploadIsKept) {
  Cfg.PacketName = "LongPacketName";
  const std::string replies = QwkReplyStart + TQwkReply{}.Bytes();
  // The second file holds one reply more than the first, so choosing either would be a guess; the
  // test expects nothing stored and the archive renamed.
  PutInHome("longpack.rep", {{"LONGPACK.MSG", replies}, {"longpacketname.msg", replies + TQwkReply{}.Bytes()}});
  EXPECT_THAT(Choose(UploadReplies), HasSubstr("cannot both be read as your replies"));
  EXPECT_EQ(Open("LOCAL")->Number(), 0U);
  EXPECT_THAT(System.List(Home), ElementsAre("longpack.bad"));
}

TEST_F(OfflineReplies, RepliesThatAreBeingTakenOnAnotherLineAreLeftToIt) {
  PutInHome("offline.rep", {{"offline.msg", QwkReplyStart + TQwkReply{}.Bytes()}});
  // The lock is held by a separate process, as on another line. The files "held" and "released"
  // set the order: without the first, the upload could run before the lock is taken.
  TProcess otherLine([&] {
    const TFileLock lock(RepliesFileOf(Home), TFileLock::Wait::No);
    if (lock) System.Write("held", "");
    return lock && WaitUntil([&] { return System.Exists("released"); });
  });
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("held"); }));
  EXPECT_THAT(Choose(UploadReplies), HasSubstr("being taken on another line"));
  System.Write("released", "");
  // Waiting for the process to end makes sure that the lock is gone. The upload was left in place
  // by the refusal, so the next attempt stores it without a new file.
  EXPECT_EQ(otherLine.Wait(), 0);
  EXPECT_EQ(Open("LOCAL")->Number(), 0U);
  EXPECT_THAT(Choose(UploadReplies), HasSubstr("CONFIRMED"));
}

TEST_F(OfflineReplies, AnArchiveThatIsCutShortOrNoneNoLongerWaits) {
  PutInHome("offline.rep", {{"offline.msg", QwkReplyStart + TQwkReply{}.Bytes()}});
  // Sixty bytes keep the start of the archive but not the rest, while the second file is no
  // archive at all; the two get different messages on one screen.
  System.Write(Home + "offline.rep", System.Read(Home + "offline.rep").substr(0, 60));
  System.Write(Home + "offline.new", "junk");
  EXPECT_THAT(Choose(UploadReplies), testing::AllOf(HasSubstr("could not be unpacked"), HasSubstr("not an archive")));
  // With both files set aside, nothing waits any more and the caller is asked to send a new
  // upload.
  EXPECT_THAT(Choose(UploadReplies, "M"), HasSubstr("To start uploading offline.REP"));
  // Both files would become offline.bad, so the second to be renamed gets "-1" and neither
  // replaces the other.
  EXPECT_THAT(System.List(Home), ElementsAre("offline-1.bad", "offline.bad"));
}

TEST_F(OfflineReplies, ALinkInTheArchiveLeadsNowhere) {
  // The targets are replies that would be accepted if a link were followed, so an empty LOCAL
  // shows that none was.
  System.Write("secret", QwkReplyStart + TQwkReply{}.Bytes());
  System.Write("up/offline.upl", UplStart + BlueWaveReply("LOCAL", "a.txt"));
  System.Write("secret.pkt", PointPacket("AREA:LOCAL\r"));
  System.MakeDirectory(Home);
  // The -y option stores the links as links. Without it zip would pack the contents of their
  // targets, and the test would no longer try a link.
  ASSERT_EQ(Shell("ln -s $PWD/secret up/a.txt && ln -s $PWD/secret up/offline.msg && ln -s $PWD/secret.pkt up/a.pkt && "
                  "zip -jqy " +
                  Home + "offline.rep up/*")
                .Status,
            0);
  Choose(UploadReplies);
  EXPECT_THAT(SubjectsIn(*Open("LOCAL")), IsEmpty());
  EXPECT_TRUE(System.Exists("secret") && System.Exists("secret.pkt"));
}

TEST_F(OfflineReplies, OnlyTheBundlesOfThisUploadAreUnpackedAndTheirNamesAreData) {
  const auto bundle = [](std::string_view name) {
    return TMembers{{"1.pkt", PointPacket(Format("AREA:LOCAL\r%s\r", name))}};
  };
  // The first name would create the file "hacked" if it reached a shell unquoted. The second is a
  // bundle with its day in capitals, and "c.money" only begins like one.
  for (const char *name : {"x;touch hacked;.mo0", "b.TU1", "c.money"}) PutInHome(name, bundle(name));
  // The three files become the sender's directory, and offline.mo0 is then put into a new home
  // directory as a packet that waits for download.
  ASSERT_TRUE(RenameFile(Home, "up"));
  PutInHome("offline.mo0", bundle("waiting"));

  // The menu is read off the line first: the sender would take it for noise.
  TPeerProgram sender(R"(sh -c 'printf "Z\r"; sed -un "/upload option/q"; exec sz *')", "up");
  Line = &sender.Com();
  UseClock(nullptr);
  Choose(UploadReplies);
  // The two bundles are stored, c.money is set aside as c.bad, and the waiting packet is neither
  // read as replies nor moved.
  EXPECT_EQ(Open("LOCAL")->Number(), 2U) << Log.Text();
  EXPECT_THAT(System.List(Home), ElementsAre("c.bad", "offline.mo0"));
  EXPECT_EQ(Shell("find . -name hacked").Output, "");
}

}  // namespace
