// What goes into a packet, its bytes, and when its messages count as read.
#include <gmock/gmock.h>

#include "bbs/offline/offline.h"
#include "tests/support/offline_caller.h"
#include "tests/support/process.h"
#include "vesk_api/packer.h"

namespace {

using enum MenuCommand;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Key;
using testing::Not;

// Posts messages, makes packets through the menu commands and looks into them with Take.
// StoredLastRead tells how far an area counts as read, which has to agree with what was really
// packed and delivered.
class OfflinePackets : public testing::Test, public TOfflineCaller {
 protected:
  OfflinePackets() { AddArea("ONE"); }

  // Of these lines a reader's packet keeps First and the empty one, and drops MSGID, SEEN-BY and
  // PATH.
  static void WithControlLines(TMailStore &message) {
    message.Text = {"\001MSGID: 2:100/2 1", "First", "", "SEEN-BY: 5/5", "\001PATH: 5/5"};
  }
  // While this line waits for the caller to choose a compressor, the same caller does that on another line.
  void MeanwhileOnLineTwo(MenuCommand command, std::string_view keys) {
    ASSERT_TRUE(User.Update());  // the tags
    // The hook outlives this call, so it holds its own copy of keys. It is called as the first
    // line sends, and done is set before the second line runs, so that the command is carried out
    // once, however much is sent after the prompt.
    Com.OnSent = [this, command, keys = std::string(keys), done = false](std::string_view) mutable {
      if (done || Com.Sent.find("Choose a compression option") == std::string::npos) return;
      done = true;
      TCallerCom line;
      // Loaded by name from the user base, so it has the tags that the update above stored.
      TUser sameCaller;
      ASSERT_TRUE(sameCaller.Find(User.Name));
      line.Say(keys);
      RunOnLine(2, line, sameCaller, command);
      SecondLine = line.TakeSent();
    };
  }
  std::string SecondLine;

  // The lower-case name still has to count as the caller's. The 30 characters of the sender are
  // more than a QWK header can take, and two lines of 63 characters with their line ends fill a
  // block of 128 bytes exactly.
  static void PrivateToAnn(TMailStore &message) {
    message.To = "ann miller";
    message.From = std::string(30, 'x');
    message.Private = true;
    message.Text = {std::string(63, 'a'), std::string(63, 'b')};
  }
};

TEST_F(OfflinePackets, QwkHasItsLayoutAndNothingLeftOver) {
  AddArea("GONE");
  // No area has the key GONE any more when the packet is made. THREE keeps the number of its
  // place, 3, although it is the second area in the packet.
  ChangeArea("GONE", [](MESSAGE &area) { area.Key = "RENAMED"; });
  AddArea("THREE");
  Post("ONE", WithControlLines);
  Post("THREE", PrivateToAnn);
  // A file left in the work directory, which must neither get into the packet nor remain
  // afterwards.
  System.Write("temp/" + User.MailBox.Str() + "/line1/MESSAGES.DAT", "stale");

  EXPECT_THAT(Choose(QwkDownload, TagIt), HasSubstr("    1. The file offline.QWK in the Offline-Reader Library"));
  TMembers packet = Take("offline.QWK");
  EXPECT_THAT(packet, ElementsAre(Key("001.NDX"), Key("003.NDX"), Key("CONTROL.DAT"), Key("DOOR.ID"),
                                  Key("MESSAGES.DAT"), Key("PERSONAL.NDX")));
  // Builds a header of 128 bytes: 8 for status and number, 13 for date and time, 25 for each name,
  // and 45 for the subject with the fields behind it. The 2 counts blocks of 128 bytes, the header
  // and one of text.
  const auto header = [](std::string_view start, std::string_view to, std::string_view from, int conference) {
    return Format("%s      03-24-9710:20%-25s%-25s%-45s2     \xE1", start, to, from, "Hello") + Le16(conference) +
           "   ";
  };
  EXPECT_EQ(packet["MESSAGES.DAT"].substr(128), header(" 1", "Bob Reader", "Ann Sender", 1) +
                                                    Padded("First\xE3\xE3", 128, ' ') +
                                                    header("+1", "ann miller", std::string(24, 'x'), 3) +
                                                    std::string(63, 'a') + "\xE3" + std::string(63, 'b') + "\xE3");
  // The index gives the block where a header starts. The first message follows the opening block
  // and so starts at 2. It takes two blocks, which puts the second message at 4, and in this
  // floating-point format doubling the value raises the exponent byte from 82 to 83.
  EXPECT_EQ(packet["001.NDX"], "\0\0\0\x82\0"s);
  EXPECT_EQ(packet["003.NDX"], "\0\0\0\x83\0"s);
  EXPECT_EQ(packet["PERSONAL.NDX"], packet["003.NDX"]);
  // The lines after the 0 are the message total, 2, and the number of areas less one, 1, followed
  // by the number and key of each area.
  EXPECT_EQ(packet["CONTROL.DAT"],
            "The Board\n \n \nSam Sysop\n00000,offline\n01-05-1998,12:00:00\nANN MILLER\n \n0\n2\n1\n"
            "1\nONE\n3\nTHREE\nWELCOME\nNEWS\nGOODBYE\n");
  EXPECT_EQ(packet["DOOR.ID"],
            "DOOR = ZuzoVAD\nVERSION = 2.99.37\nSYSTEM = ZuzoVAD\nCONTROLNAME = VeskQWK\nCONTROLTYPE = ADD\n"
            "CONTROLTYPE = DROP\n");
  EXPECT_THAT(System.List("temp"), IsEmpty());
}

TEST_F(OfflinePackets, BlueWaveNumbersAreasByTheirPlaceAndListsThoseOnOffer) {
  AddArea("HIGH", [](MESSAGE &area) { area.Level = 99; });
  AddArea("THREE", [](MESSAGE &area) { area.EchoMail = 1; });
  AddArea("ONLINE", [](MESSAGE &area) { area.Offline = 0; });
  AddArea("FIVE");
  for (const char *key : {"ONE", "HIGH", "ONLINE", "FIVE"}) Post(key, WithControlLines);
  Post("THREE", PrivateToAnn);
  Choose(UntagAreas, "five\r");

  Choose(BlueWaveDownload, TagIt);
  TMembers packet = Take("offline.mo0");
  // An area record has 6 + 21 + 50 + 2 + 1 = 80 bytes, the size that the header below states. The
  // sizes 1230, 14 and 186 beside it are those of the header itself, of a record in the mix file
  // and of one in the fti file.
  const auto area = [](std::string_view number, const std::string &key, int flags) {
    return Padded(number, 6) + Padded(key, 21) + Padded("About " + key, 50) + Le16(flags) + '\0';
  };
  const std::string address = Le16(2) + Le16(100) + Le16(1);
  // HIGH and ONLINE occupy places 2 and 4 but aren't on offer, which leaves 1, 3 and 5. FIVE is
  // listed though untagged, without the lowest flag bit that the tagged areas have, and EchoMail
  // adds 0x40 for THREE.
  EXPECT_EQ(packet["offline.INF"], Padded("\3", 76) + Padded("Ann Miller", 43) + Padded("Ann Miller", 65) +
                                       Padded(address, 8) + Padded("Sam Sysop", 43) + Padded("The Board", 740) + "\1" +
                                       Le16(1230) + Le16(80) + Le16(14) + Le16(186) + Padded("\1", 3) +
                                       Padded("offline", 243) + area("1", "ONE", 0x21) + area("3", "THREE", 0x61) +
                                       area("5", "FIVE", 0x20));
  // Holds the area number, its messages, those addressed to the caller and the offset of its first
  // fti record. ONE has a single record of 186 bytes, so THREE begins at 186.
  EXPECT_EQ(packet["offline.mix"],
            Padded("1", 6) + Le16(1) + Le16(0) + Le32(0) + Padded("3", 6) + Le16(1) + Le16(1) + Le32(186));
  EXPECT_EQ(packet["offline.fti"].substr(0, 186), Padded("Ann Sender", 36) + Padded("Bob Reader", 36) +
                                                      Padded("Hello", 72) + Padded("24 Mar 97  10:20:30", 20) +
                                                      Padded("\1", 6) + Le32(0) + Le32(10) + Le16(0) + address);
  // The first text takes 10 bytes, a space, First and two line ends of two bytes each, so the
  // second one starts at 10.
  EXPECT_EQ(Le32At(packet["offline.fti"], 186 + 170), 10U);
  EXPECT_EQ(Le16At(packet["offline.fti"], 186 + 178), 1U);  // private
  EXPECT_EQ(packet["offline.dat"].substr(0, 12), " First\r\n\r\n a");
}

TEST_F(OfflinePackets, BlueWaveStopsAnAreaWhereItsCountWouldOverflow) {
  // Two more than a count of 16 bits can hold: 65537 would be written as 1. The pointer has to
  // stop at 65535 too, so that the last two messages remain unread.
  Post("ONE", {}, 65537);
  Choose(BlueWaveDownload, TagIt);
  EXPECT_EQ(Le16At(Take("offline.mo0")["offline.mix"], 6), 65535);
  EXPECT_EQ(StoredLastRead("ONE"), 65535U);
}

TEST_F(OfflinePackets, PlainTextIsReadable) {
  Post("ONE", [](TMailStore &message) {
    WithControlLines(message);
    // Without an addressee the text has no To line.
    message.To.clear();
  });
  Choose(AsciiDownload, TagIt);
  EXPECT_EQ(Take("offline.MSG")["001.TXT"], "\n" + std::string(46, '=') +
                                                "\n    Msg. #1 of 1 (About ONE)\n   Date: 24 March 1997 10:20\n"
                                                "   From: Ann Sender\nSubject: Hello\n" +
                                                std::string(46, '-') + "\nFirst\n\n");
}

TEST_F(OfflinePackets, APointGetsWholeLinesAndOnlyOurRouting) {
  const std::string paragraph = std::string(70, 'a') + ' ' + std::string(70, 'b');
  AddArea("TWO", [](MESSAGE &area) { area.EchoTag = "ECHO.TWO"; });
  Post("ONE", [&](TMailStore &message) { message.Text = {paragraph, "SEEN-BY: 5/5 " + paragraph, "\001PATH: 5/5"}; });
  Post("TWO");
  Choose(PointDownload, TagIt);
  // The member is named after the time in hex, so the clock must not have moved since the packet
  // was made.
  const std::string packet = Take("27E219CD.mo0")[Format("%08X.PKT", Now())];
  // The paragraph of 141 characters stays in one piece. The stored SEEN-BY and PATH lines give way
  // to one of each with 100/1. ONE goes by its key here and TWO, below, by its echo tag.
  EXPECT_THAT(packet, HasSubstr("\0AREA:ONE\r"s + paragraph + "\rSEEN-BY: 100/1\r\001PATH: 100/1\r\0"s));
  EXPECT_THAT(packet, HasSubstr("AREA:ECHO.TWO\r"));
}

TEST_F(OfflinePackets, OldAndOtherPeoplesPrivateMessagesStayOut) {
  Post("ONE");
  Post("ONE", PrivateToAnn);
  Post("ONE",
       [](TMailStore &message) { message.Written.Year = 1998, message.Private = true, message.Subject = "Secret"; });
  Post("ONE", [](TMailStore &message) { message.Written = {1, 1, 1998}; });
  // Number 1 is from 1997 and too old. Number 2 is as old but addressed to the caller, so it goes
  // out, whereas 3 is private to somebody else. Number 4 was written at the very midnight of the
  // limit and still counts.
  Choose(RestrictDate, "1-1-1998\r");
  EXPECT_THAT(Choose(AsciiDownload, TagIt), HasSubstr(Padded("About ONE", 50, ' ') + "    2     1\n"));
  EXPECT_THAT(Take("offline.MSG")["001.TXT"],
              testing::AllOf(HasSubstr("#2 "), HasSubstr("#4 "), Not(HasSubstr("#1 ")), Not(HasSubstr("Secret"))));

  TOffline counter(Context());
  counter.Scan("ONE", 1);
  EXPECT_EQ(counter.TotalMessages, 3U);
}

TEST_F(OfflinePackets, WhatTheLimitLeavesOutComesNextTime) {
  Cfg.MaxMessages = 10;
  AddArea("TWO");
  Post("ONE", {}, 12);
  Post("TWO", {}, 3);
  EXPECT_THAT(Choose(QwkDownload, TagIt), HasSubstr("Only the first 10 will be packed!"));
  // The limit runs out within ONE: ten index entries of 5 bytes make 50. That leaves 2 messages in
  // ONE and 3 in TWO, the 5 found next time.
  EXPECT_EQ(Take("offline.QWK")["001.NDX"].size(), 50U);
  EXPECT_EQ(StoredLastRead("ONE"), 10U);
  EXPECT_EQ(StoredLastRead("TWO"), 0U);
  EXPECT_THAT(Choose(QwkDownload, "n"), HasSubstr("Total messages found: 5\n"));
}

TEST_F(OfflinePackets, MessagesStayUnreadUnlessThePacketGoesOut) {
  TPacker failing;
  failing.Key = "BAD";
  // Leaves a partial file and then reports failure, so the caller's library must not end up with
  // that file.
  failing.PackCmd = "echo half >%a; false";
  failing.Linux = true;
  ASSERT_TRUE(failing.Add());
  Post("ONE", [](TMailStore &message) { message.Text = {std::string(5000, 'x')}; });

  // After a failed attempt the library must be empty, and a new request, answered with n, must
  // still find the message.
  const auto expectNothingTaken = [&](std::string_view keys, const char *text, MenuCommand command = QwkDownload) {
    EXPECT_THAT(Choose(command, keys), HasSubstr(text));
    EXPECT_THAT(System.List(Home), IsEmpty()) << keys;
    EXPECT_THAT(Choose(command, "n"), HasSubstr("Total messages found: 1\n")) << keys;
  };
  // These attempts break off later and later: at the choice of a packer, in the packing, at the
  // choice of a download and during the transfer.
  expectNothingTaken("y\r", "Choose a compression option");
  expectNothingTaken("yBAD\r", "could not be compressed");
  expectNothingTaken("yZIP\r\r", "Choose a download option");
  expectNothingTaken("yZIP\rZ", "Beginning ZMODEM download of the file offline.QWK");
  {
    // The text of 5000 characters doesn't fit under this limit, which applies to the four formats
    // tried within the block.
    const TFileSizeLimit fullDisk(2000);
    for (const auto command : {QwkDownload, BlueWaveDownload, AsciiDownload, PointDownload})
      expectNothingTaken("y", "could not be written", command);
  }
  Speed = 0;
  Embedded.TimeLimit = 2;
  EXPECT_THAT(Choose(QwkDownload, "yZIP\rZ\r"), Not(HasSubstr("ZMODEM")));
  EXPECT_EQ(StoredLastRead("ONE"), 0U);
}

TEST_F(OfflinePackets, ATaggedPacketIsOfferedAgainAndNeverOverwritten) {
  Post("ONE");
  Choose(QwkDownload, TagIt);
  const std::string first = System.Read(Home + "offline.QWK");
  Post("ONE");
  // Whichever way the second request is answered, the first packet stays as it was and the new
  // message remains unread.
  for (const char *keys : {"\r", "T"}) EXPECT_THAT(Choose(QwkDownload, keys), HasSubstr("still waiting"));
  EXPECT_EQ(System.Read(Home + "offline.QWK"), first);
  EXPECT_EQ(User.FileTag.FileCount, 1);
  EXPECT_EQ(StoredLastRead("ONE"), 1U);
}

TEST_F(OfflinePackets, AnUploadOnAnotherLineLeavesThePacketWhole) {
  Post("ONE");
  PutInHome("offline.rep", {{"offline.msg", QwkReplyStart + TQwkReply{}.Bytes()}});
  MeanwhileOnLineTwo(UploadReplies, "");
  Choose(QwkDownload, TagIt);
  // The upload writes message 2 while the packet with message 1 still waits for its compressor, so
  // the pointer checked below has to stop at 1.
  EXPECT_THAT(SecondLine, HasSubstr("CONFIRMED: MESSAGE #2 WRITTEN"));
  EXPECT_THAT(Take("offline.QWK")["MESSAGES.DAT"], HasSubstr("Hello"));
  EXPECT_EQ(StoredLastRead("ONE"), 1U);
}

TEST_F(OfflinePackets, OfTwoPacketsMadeAtOnceOnTwoLinesOnlyOneIsKept) {
  Post("ONE");
  MeanwhileOnLineTwo(QwkDownload, TagIt);
  // The second line runs from within the prompt of the first and so finishes before it. The first
  // then finds the packet in place and gives up its own, which is why User has no file tagged
  // here.
  EXPECT_THAT(Choose(QwkDownload, TagIt), HasSubstr("has just been made on another line"));
  EXPECT_THAT(SecondLine, HasSubstr("The file offline.QWK in the Offline-Reader Library"));
  EXPECT_THAT(Take("offline.QWK")["MESSAGES.DAT"], HasSubstr("Hello"));
  EXPECT_EQ(User.FileTag.FileCount, 0);
}

TEST_F(OfflinePackets, AMessageThatCannotBeReadStaysUnread) {
  AddArea("TWO");
  AddArea("THREE");
  Post("ONE");
  Post("TWO", {}, 2);
  Post("THREE", {}, 2);
  ASSERT_TRUE(RemoveFile("msgs/ONE.jdt"));
  ASSERT_EQ(Shell("mkfifo msgs/ONE.jdt").Status, 0);  // the headers can be read, and no text
  const std::string headers = System.Read("msgs/THREE.jhr");
  System.Write("msgs/THREE.jhr", headers.substr(0, headers.size() - 1));  // the last header is cut
  const std::string text = Choose(QwkDownload, TagIt);
  EXPECT_THAT(text, HasSubstr("Message #1 of ONE could not be read"));
  EXPECT_THAT(text, HasSubstr("Message #2 of THREE could not be read"));
  TMembers packet = Take("offline.QWK");
  // ONE yields nothing, TWO two entries of 5 bytes, and THREE the one message before its cut
  // header. The pointers stop at 0, 2 and 1 to match, so the unreadable messages are offered
  // again.
  EXPECT_EQ(packet["001.NDX"], "");
  EXPECT_EQ(packet["002.NDX"].size(), 10U);
  EXPECT_EQ(packet["003.NDX"].size(), 5U);
  EXPECT_EQ(StoredLastRead("ONE"), 0U);
  EXPECT_EQ(StoredLastRead("TWO"), 2U);
  EXPECT_EQ(StoredLastRead("THREE"), 1U);
}

TEST_F(OfflinePackets, NoMailBoxOrSettingMakesItEmptyAnotherDirectory) {
  Post("ONE");
  System.Write(Home + "mine", "");
  System.Write("temp/other/theirs", "");
  // The work directory now leads into home, and clearing it must not take the caller's own file
  // along.
  Cfg.WorkDirectory = "./home";
  Choose(QwkDownload, TagIt);
  EXPECT_THAT(System.List(Home), testing::IsSupersetOf({"mine", "offline.QWK"}));

  Cfg.WorkDirectory = "temp/";
  // Below temp/ the empty name means temp/ itself, .. its parent, and the last one temp/other,
  // which belongs to somebody else. Both commands have to refuse such names, or they would work in
  // a directory that isn't the caller's.
  for (const char *box : {"", "..", "x/../other"}) {
    User.MailBox = box;
    for (const auto command : {QwkDownload, UploadReplies}) EXPECT_THAT(Choose(command), HasSubstr("not set up"));
  }
  EXPECT_TRUE(System.Exists("temp/other/theirs"));
}

}  // namespace
