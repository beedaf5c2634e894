/*
 * Feeds .tic files and the files they announce through the import, then checks the file area, the
 * file base, the outbound and the log. A test first sets up areas, links and node records, then
 * puts the files in the inbound and calls Import. A tic that is accepted is used up, and its file
 * moves into the area and is queued for the links; one that is refused becomes a .bad file and its
 * file stays in the inbound. The last test makes storing, queueing and recording fail in turn.
 */
#include "station/mail/tic.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "tests/support/echo_system.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class TicProcessor : public testing::Test, public TEchoSystem {
 protected:
  // Each call makes a new processor, so one import hands nothing to the next except through the
  // files, Config and Log.
  void Import() { TTicProcessor{.Inbound = "inbound", .Cfg = &Config, .Log = &Log}.Import(); }

  static uint32_t ActiveFiles() {
    TFileData area;
    area.ReadEcho("UTILS");
    return area.ActiveFiles;
  }
};

TEST_F(TicProcessor, FilesAFileAndForwardsItToTheLinksThatWantIt) {
  TFakeClock clock;
  clock.Advance(Seconds(859198830 - Now()));
  // Two of these links get the file. 2:100/2 sent it, 2:100/4 is in the tic's Seenby lines,
  // 2:100/5 is marked with < and 2:100/6 is made passive below, which leaves 2:100/3 and 3:7/8.9.
  AddFileEcho("UTILS", "2:100/2 3 4 <5 6 3:7/8.9");
  TFilechoLink links;
  ASSERT_TRUE(links.Load("UTILS") && links.Check("2:100/6"));
  links.Passive = true;
  links.Update();
  ASSERT_TRUE(links.Save());
  AddNode("2:100/2", [](NODES &node) { node.TicPwd = "secret"; });
  // The link 3:7/8.9 names no domain, so both records fit it. Its tic must carry Theirs: a record
  // without a password may not hide one that has it.
  AddNode("3:7/8.9@one", [](NODES &) {});
  AddNode("3:7/8.9@two", [](NODES &node) { node.TicPwd = "Theirs"; });
  // The name holds the minute and the second, 30, and ends in a digit that counts up. With 0 in
  // use already, the new tics must end in 1 and 2 and leave this one as it is.
  const std::string taken = Format("outbound/zv%02d3000.tic", LocalNow().tm_min);
  Write(taken, "waiting");
  Write("inbound/TOOL.ZIP", "123456789");
  Write("inbound/A.TIC",
        "AREA utils\r\nFile TOOL.ZIP\r\nLdesc  A tool\r\nDesc with two lines\r\nSize 9\r\nCrc cbf43926\r\nMagic X\r\n"
        "From 2:100/2@fidonet\r\nOrigin 2:5/5\r\nPath 2:5/5 1 then\r\nSeenby 2:100/4.0\r\nSeenby 2:100/4\r\nPw "
        "Secret\r\n");
  Import();

  EXPECT_THAT(List("inbound"), IsEmpty());
  EXPECT_EQ(Read("files/utils/tool.zip"), "123456789");
  TFileBase base("./", "UTILS");
  ASSERT_TRUE(base.Read("tool.zip"));
  EXPECT_EQ(base.Complete, "files/utils/tool.zip");
  EXPECT_EQ(base.Size, 9u);
  EXPECT_EQ(base.Uploader, "TIC Processor");
  EXPECT_THAT(base.Description, ElementsAre("A tool", "with two lines"));

  const std::string name = Format("zv%02d300", LocalNow().tm_min);
  EXPECT_THAT(List("outbound"), ElementsAre("00640003.flo", name + "0.tic", name + "1.tic"));
  EXPECT_EQ(Read(taken), "waiting");
  // The ^ has the mailer delete the tic once it is sent. The file has no such mark, because it
  // must stay in the area.
  EXPECT_EQ(Read("outbound/00640003.flo"), "files/utils/tool.zip\r\n^./outbound/" + name + "1.tic\r\n");
  EXPECT_THAT(Read("outbound/" + name + "1.tic"), testing::AllOf(HasSubstr("From 2:100/1\n"), HasSubstr("Pw \n")));
  // Magic is not passed on, and the two spellings of 2:100/4 become one. Seenby also names 2:100/5
  // and 2:100/6, though nothing is sent to them. The first description line becomes Desc and the
  // next Ldesc, whichever keyword each came under.
  EXPECT_EQ(Read("outbound.003/00070008.pnt/" + name + "2.tic"),
            "Area UTILS\nOrigin 2:5/5\nFrom 3:7/1\nFile tool.zip\nDesc A tool\nCRC CBF43926\n"
            "Created by ZuzoVAD v2.99.37\nSize 9\nLdesc with two lines\nPath 2:5/5 1 then\n"
            "Path 2:100/1 859198830 Mon Mar 24 10:20:30 1997 GMT\nSeenby 2:100/4.0\nSeenby 2:100/3\nSeenby 2:100/5\n"
            "Seenby 2:100/6\nSeenby 3:7/8.9\nSeenby 2:100/1\nSeenby 3:7/1\nPw Theirs\n");
  EXPECT_EQ(Log.Text(),
            ":AREA: UTILS\n:tool.zip - A tool\n:Originated by 2:5/5\n Moving inbound/TOOL.ZIP to files/utils/tool.zip\n"
            "+Sending tool.zip to 2:100/3\n+Sending tool.zip to 3:7/8.9\n+Deleting inbound/A.TIC\n");
}

TEST_F(TicProcessor, ReplacesOlderFilesOldestTicFirst) {
  AddFileEcho("UTILS");
  ReceiveTic("UTILS", "v1.zip", "one", "Replaces v0.zip\n");
  ReceiveTic("UTILS", "a2.zip", "two", "Replaces V1.ZIP\n");
  // By name, a2 would come before v1. The older time brings v1.zip in first, so that a2.zip finds
  // it there to replace.
  SetFileTime("inbound/v1.tic", 1000);
  Import();
  EXPECT_THAT(Log.Messages, Contains("*files/utils/v0.zip doesn't exist"));
  EXPECT_THAT(Log.Messages, Contains("*Replaces: files/utils/v1.zip"));

  // A file that replaces its own name must not be deleted once it is stored: one file and one
  // record remain, with size 5 for the word three.
  ReceiveTic("UTILS", "a2.zip", "three", "Replaces A2.ZIP\n");
  Import();
  EXPECT_THAT(List("files/utils"), ElementsAre("a2.zip"));

  EXPECT_EQ(Read("files/utils/a2.zip"), "three");
  TFileBase base("./", "UTILS");
  ASSERT_TRUE(base.First());
  EXPECT_EQ(base.Size, 5u);
  EXPECT_FALSE(base.Next());
  EXPECT_EQ(ActiveFiles(), 1u);

  // The sysop's own files keep the letter case that they came with.
  Write("files/utils/OLD.ZIP", "listed by the sysop");
  ReceiveTic("UTILS", "b3.zip", "four", "Replaces old.zip\n");
  Import();
  EXPECT_THAT(Log.Messages, Contains("*Replaces: files/utils/OLD.ZIP"));
  EXPECT_THAT(List("files/utils"), ElementsAre("a2.zip", "b3.zip"));
}

TEST_F(TicProcessor, RefusesWhatIsWrongAndKeepsBothFiles) {
  Config.SecureMail = true;
  // Since an area with an empty tag exists, the tic without a tag must be refused for the tag
  // itself and not for want of a match.
  AddFileEcho("");
  AddFileEcho("UTILS", "2:100/2 3 >4 5");
  AddFileEcho("NOPATH", "2:100/2");
  TFileData area;
  ASSERT_TRUE(area.ReadEcho("NOPATH"));
  area.DownloadPath.clear();
  ASSERT_TRUE(area.Update());
  AddNode("2:100/3@fidonet", [](NODES &node) { node.TicPwd = "secret"; });
  // Both records for 2:100/5 fit a sender without a domain, and the one that has no password must
  // not let a guess through.
  AddNode("2:100/5@fidonet", [](NODES &) {});
  AddNode("2:100/5@othernet", [](NODES &node) { node.TicPwd = "secret"; });
  Write("files/users.dat", "users");

  // CBF43926 is the CRC-32 of 123456789, so a CRC of 1 cannot match. File names are refused for
  // either kind of slash, and at a length of 32 characters.
  const struct {
    const char *Area, *More, *Logged;
  } cases[] = {
      {"OTHER", "", "!Unknown area \"OTHER\" in inbound/tool.tic"},
      {"", "", "!Unknown area \"\" in inbound/tool.tic"},
      {"NOPATH", "", "!File area NOPATH has no download path"},
      {"UTILS", "From 2:100/9", "!Bad origin node 2:100/9"},
      {"UTILS", "From 2:100/4", "!Bad origin node 2:100/4"},
      {"UTILS", "From 2:100/3", "!Bad password from 2:100/3"},
      {"UTILS", "From 100/3@other\nPw guess", "!Bad password from 0:100/3@other"},
      {"UTILS", "From 2:100/5\nPw guess", "!Bad password from 2:100/5"},
      {"UTILS", "CRC 1", "!tool.zip bad CRC! (00000001 / CBF43926)"},
      {"UTILS", "File absent.zip", "!Cannot read inbound/absent.zip"},
      {"UTILS", "Replaces ../users.dat", "!Bad file name in inbound/tool.tic"},
      {"UTILS", "Replaces ..\\users.dat", "!Bad file name in inbound/tool.tic"},
      {"UTILS", "File ../inbound/tool.zip", "!Bad file name in inbound/tool.tic"},
      {"UTILS", "File a!b", "!Bad file name in inbound/tool.tic"},
      {"UTILS", "File a-name-of-thirty-two-letters.zip", "!Bad file name in inbound/tool.tic"},
  };
  size_t refused = 0;
  for (const auto &[tag, more, logged] : cases) {
    SCOPED_TRACE(more);
    Log.Messages.clear();
    ReceiveTic(tag, "tool.zip", "123456789", more);
    Import();
    EXPECT_THAT(Log.Messages, Contains(logged));
    // Each refusal leaves one more .bad file beside tool.zip, four files after the third case, so
    // an earlier .bad must not be overwritten.
    EXPECT_EQ(List("inbound").size(), ++refused + 1);
  }
  EXPECT_TRUE(Exists("inbound/tool.bad") && Exists("inbound/tool.zip") && !Exists("inbound/tool.tic"));
  EXPECT_THAT(List("files"), ElementsAre("users.dat"));
  EXPECT_FALSE(Exists("outbound"));

  // 2:100/2 has no record, but the records are out of reach: a loop stops even root.
  const std::string records = JoinPath(Config.Nodelist, "nodes.dat");
  ASSERT_TRUE(RemoveFile(records));
  ASSERT_EQ(symlink("nodes.dat", records.c_str()), 0);
  ReceiveTic("UTILS", "other.zip", "1");
  Import();
  // In the CRC case above, the same sender got past the password check without a record. Records
  // that cannot be read must not be taken for a missing one.
  EXPECT_THAT(Log.Messages, Contains("!Bad password from 2:100/2"));
  EXPECT_TRUE(Exists("inbound/other.bad"));
}

TEST_F(TicProcessor, LosesNothingWhenTheFileCannotBeStoredOrQueued) {
  AddFileEcho("UTILS", "2:100/3");
  Write("files/utils/big.zip", "the old one");
  ReceiveTic("UTILS", "big.zip", RandomBytes(200'000));
  {
    // The 200000 bytes cannot be written under this limit, so storing breaks off partway, and the
    // old big.zip must survive that. The limit ends with the block, before the results are read.
    const TFileSizeLimit fullDisk(100'000);
    Import();
  }
  EXPECT_EQ(Read("files/utils/big.zip"), "the old one");
  EXPECT_EQ(ActiveFiles(), 0u);

  // A directory where the flow file belongs makes queueing fail, and no tic for the link may then
  // stay in the outbound. The file not.tic.yet must be left alone, since .tic is not at its end.
  MakeDirectory("outbound/00640003.flo");
  ReceiveTic("UTILS", "small.zip", "x");
  Write("inbound/not.tic.yet", "");
  Import();
  EXPECT_THAT(Log.Messages, Contains("!Cannot queue small.zip for 2:100/3"));
  EXPECT_THAT(List("inbound"), ElementsAre("big.bad", "big.zip", "not.tic.yet", "small.bad", "small.zip"));
  EXPECT_THAT(List("outbound"), ElementsAre("00640003.flo"));

  Write("files/utils/old.zip", "the one it replaces");
  ReceiveTic("UTILS", "new.zip", "y", "Replaces old.zip\n");
  ASSERT_TRUE(RemoveFile("filebase.dat"));
  // This keeps the new file from being recorded, and until it is, the file that it replaces must
  // not be deleted.
  MakeDirectory("filebase.dat");
  Import();
  EXPECT_THAT(Log.Messages, Contains("!Cannot add new.zip to the file base"));
  EXPECT_EQ(Read("files/utils/old.zip"), "the one it replaces");
  EXPECT_TRUE(Exists("inbound/new.bad") && Exists("inbound/new.zip"));
}

}  // namespace
