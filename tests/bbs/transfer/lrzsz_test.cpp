// Our protocols against an independent implementation.
#include <gmock/gmock.h>
#include <signal.h>

#include <thread>

#include "tests/support/test_system.h"
#include "tests/support/transfer_peers.h"

namespace {

using testing::HasSubstr;

constexpr time_t FileTime = 900'000'000;
constexpr size_t Sizes[] = {0, 1, 4096, 10'000'000};

// The parameter is the command line of the program at the other end. The tests share this fixture
// under several alias names, so that each group is run with its own commands.
class Lrzsz : public testing::TestWithParam<std::string_view> {
 protected:
  // The contents depend on the size alone, so a check can produce them again without reading the
  // source.
  std::string Source(size_t size) {
    std::string path = System.Write(Format("out/f%d", size), RandomBytes(size));
    SetFileTime(path, FileTime);
    return path;
  }

  void ExpectCopy(size_t size) {
    const std::string name = Format("in/f%d", size);
    // Compared as a bool, so that a mismatch does not print ten megabytes.
    EXPECT_TRUE(System.Read(name) == System.Read(Format("out/f%d", size))) << name;
    EXPECT_EQ(FileInfo(name).value_or(TFileInfo{}).Modified, FileTime) << name;
  }

  // XMODEM announces no size, so the copy is a whole number of blocks, filled up with \x1A.
  void ExpectPaddedCopy(size_t size, size_t block) {
    const std::string data = RandomBytes(size);
    const std::string copy = System.Read("in/copy");
    EXPECT_EQ(copy.size() % block, 0U);
    EXPECT_LE(copy.size(), size + 1024);
    // Padding to at least the full size makes a copy that was cut short fail here.
    EXPECT_TRUE(copy == Padded(data, std::max(size, copy.size()), '\x1A')) << size;
    // The next size is stored under the same name.
    RemoveFile("in/copy");
  }

  TTestSystem System;
  // Needs System, which therefore has to be declared first.
  std::string In = System.MakeDirectory("in");
  TRecordingLog Log;
};

using LrzszReceiver = Lrzsz;
TEST_P(LrzszReceiver, TakesOurZModemBatch) {
  TPeerProgram rz(GetParam(), In, MakeTerminalPair());
  TWired<TTransfer> transfer(rz.Com(), Log);
  for (const size_t size : Sizes) EXPECT_EQ(transfer.SendZModem8K(Source(size)), SendResult::Sent) << size;
  // Sending a file leaves the session open for the next one; rz ends when it is told that the
  // batch is over.
  transfer.ZEndSender();
  EXPECT_EQ(rz.Wait(), 0);
  for (const size_t size : Sizes) ExpectCopy(size);
}
INSTANTIATE_TEST_SUITE_P(Options, LrzszReceiver, testing::Values("rz", "rz -e"));

using LrzszSender = Lrzsz;
TEST_P(LrzszSender, DeliversItsZModemBatch) {
  std::string command(GetParam());
  for (const size_t size : Sizes) command += " " + Source(size);
  TPeerProgram sz(command, In, MakeTerminalPair());
  TWired<TTransfer> transfer(sz.Com(), Log);
  EXPECT_EQ(ReceiveBatch(transfer, In).size(), std::size(Sizes));
  EXPECT_FALSE(transfer.ReceiveFailed);
  EXPECT_EQ(sz.Wait(), 0);
  for (const size_t size : Sizes) ExpectCopy(size);
}
INSTANTIATE_TEST_SUITE_P(Options, LrzszSender, testing::Values("sz", "sz -e", "sz --start-8k", "sz -o -w 16384"));

// A plain test on a fixture with parameters has none, so GetParam must not be called here.
TEST_F(Lrzsz, SkipsAFileThatItHasAndTakesTheNextDespiteErrors) {
  System.Write("in/f1", "older");
  // The option makes rz report a bad check about every 30,000 bytes, which the file of 50,000 is
  // long enough to meet.
  TPeerProgram rz("rz --errors 30000", In);
  TWired<TTransfer> transfer(rz.Com(), Log);
  transfer.Telnet = true;
  EXPECT_EQ(transfer.SendZModem(Source(1)), SendResult::Skipped);
  EXPECT_EQ(transfer.SendZModem("out/missing"), SendResult::Unreadable);
  EXPECT_EQ(transfer.SendZModem(Source(50'000)), SendResult::Sent);
  transfer.ZEndSender();
  EXPECT_EQ(System.Read("in/f1"), "older");
  ExpectCopy(50'000);
  EXPECT_THAT(Log.Text(), HasSubstr("+Remote refused f1\n"));
}

// A caller whose program dies sends the file again, and only what is missing comes; until then nothing is in sight.
TEST_F(Lrzsz, ResumesAFileWhoseSenderDiedAndShowsItOnlyWhole) {
  const std::string source = Source(10'000'000);
  // Gives the size of the one unfinished file, or 0 when there is none or more than one.
  const auto unfinished = [] {
    const std::vector<std::string> names = ListDirectory("in/.vesk-unfinished");
    return names.size() == 1 ? FileInfo("in/.vesk-unfinished/" + names[0]).value_or(TFileInfo{}).Size : 0;
  };
  {
    TPeerProgram sz("sz " + source, ".", MakeTerminalPair());
    // The transfer below blocks this thread, so another one watches the file grow and kills the
    // sender after the first million of ten million bytes.
    std::thread killer([&] {
      if (WaitUntil([&] { return unfinished() > 1'000'000; })) sz.Signal(SIGKILL);
    });
    TWired<TTransfer> transfer(sz.Com(), Log);
    EXPECT_THAT(ReceiveBatch(transfer, In), testing::IsEmpty());
    // The thread uses sz by reference and must end before sz does.
    killer.join();
    // A death by signal is reported as a shell does it, 128 + 9 = 137.
    EXPECT_EQ(sz.Wait(), 128 + SIGKILL);
  }
  EXPECT_THAT(System.List("in"), testing::IsEmpty());
  // Taken before the second call, which has to resume at exactly this offset.
  const uint64_t kept = unfinished();
  EXPECT_GT(kept, 1'000'000U);

  TPeerProgram sz("sz " + source, In, MakeTerminalPair());
  TWired<TTransfer> transfer(sz.Com(), Log);
  EXPECT_EQ(ReceiveBatch(transfer, In).size(), 1U);
  EXPECT_EQ(sz.Wait(), 0);
  ExpectCopy(10'000'000);
  EXPECT_THAT(ListDirectory("in/.vesk-unfinished"), testing::IsEmpty());
  EXPECT_THAT(Log.Text(), HasSubstr(Format("+Synchronizing to offset %lu\n", kept)));
}

// sz announces what stat says, and a file of /proc is empty to stat but not to read. How sz takes our cancel varies, so
// it is not waited for.
TEST_F(Lrzsz, StopsAFileThatRunsPastItsAnnouncedSize) {
  TPeerProgram sz("sz /proc/self/maps", In, MakeTerminalPair());
  TWired<TTransfer> transfer(sz.Com(), Log);
  EXPECT_THAT(ReceiveBatch(transfer, In), testing::IsEmpty());
  EXPECT_TRUE(transfer.ReceiveFailed);
  // Unlike a broken call, an overlong file leaves nothing to resume.
  EXPECT_THAT(ListDirectory("in/.vesk-unfinished"), testing::IsEmpty());
  EXPECT_THAT(System.List("in"), testing::IsEmpty());
  EXPECT_THAT(Log.Text(), HasSubstr("/in/maps runs past its announced size\n"));
}

using LrzszXModemReceiver = Lrzsz;
TEST_P(LrzszXModemReceiver, TakesBlocksOfBothSizes) {
  for (const size_t size : {1, 40'000}) {
    TPeerProgram rx(GetParam(), In);
    TWired<TTransfer> transfer(rx.Com(), Log);
    EXPECT_TRUE(size == 1 ? transfer.Send1kXModem(Source(size)) : transfer.SendXModem(Source(size)));
    EXPECT_EQ(rx.Wait(), 0);
    // The single byte fills a block of 1024; 40,000 bytes take 313 blocks of 128, which makes
    // 40,064.
    ExpectPaddedCopy(size, size == 1 ? 1024 : 128);
  }
}
INSTANTIATE_TEST_SUITE_P(Options, LrzszXModemReceiver, testing::Values("rx -c copy", "rx copy"));

using LrzszXModemSender = Lrzsz;
TEST_P(LrzszXModemSender, DeliversItsFile) {
  for (const size_t size : {0, 1, 4096, 300'000}) {
    TPeerProgram sx(Format("%s %s", GetParam(), Source(size)), In);
    TWired<TTransfer> transfer(sx.Com(), Log);
    EXPECT_TRUE(transfer.ReceiveXModem("in/copy"));
    EXPECT_EQ(sx.Wait(), 0);
    // With -k the sender may use blocks of 1024 as well, and 128 divides both sizes.
    ExpectPaddedCopy(size, 128);
  }
}
INSTANTIATE_TEST_SUITE_P(Options, LrzszXModemSender, testing::Values("sx", "sx -k"));

TEST_F(Lrzsz, TakesNameSizeAndTimeByYModemAndSeesTheBatchEnd) {
  TPeerProgram rb("rb", In);
  TWired<TTransfer> transfer(rb.Com(), Log);
  EXPECT_TRUE(transfer.SendYModem(Source(300'001)));
  EXPECT_EQ(rb.Wait(), 0);
  // 300,001 fills no whole number of blocks, so an exact copy shows that rb cut the padding off at
  // the announced size.
  ExpectCopy(300'001);
}

TEST_F(Lrzsz, TakesAnEmptyFileByYModemWithoutPadding) {
  TPeerProgram rb("rb", In);
  TWired<TTransfer> transfer(rb.Com(), Log);
  EXPECT_TRUE(transfer.SendYModem(Source(0)));
  EXPECT_EQ(rb.Wait(), 0);
  ExpectCopy(0);
}

}  // namespace
