// The starter system's file area, with lrzsz as the caller's terminal program.
#include <gmock/gmock.h>

#include "tests/support/new_caller.h"
#include "tests/support/test_system.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"

namespace {

using testing::HasSubstr;

// A caller uploads one file by ZModem and one by XModem, finds both in the listing, downloads
// both, and is refused when a third download would pass the daily limit. The area and the limits
// are changed before the station starts, and lrzsz runs on the caller's side of the same line.
TEST(FileAreaCall, UploadsListsAndDownloadsUpToTheDailyLimit) {
  TTestSystem system;
  TTestStation station("station", "2:250/1", TTestStation::Layout::Starter);
  TFileData area(station.Directory);
  TLimits limits(station.Directory);
  ASSERT_TRUE(area.Read("GENERAL") && limits.Read("NEW"));
  area.UploadPath = area.DownloadPath;
  // one.bin takes about 58.6 KB and two.bin 30 KB, so some 11.4 KB remain after both downloads,
  // too little for one.bin again.
  limits.DayDownloadKB = 100;
  ASSERT_TRUE(area.Update() && limits.Update());
  const std::string one = RandomBytes(60'000, 1);
  // XModem fills up its last block, so only a size in whole blocks lets the copy come back equal.
  const std::string two = RandomBytes(30 * 1024, 2);
  system.Write("one.bin", one);
  system.Write("two.bin", two);
  // The built-in texts pause for seconds.
  system.Write("station/default.lng",
               "FileDownloadComplete = \"DOWNLOAD COMPLETE\"\nFileBytesWarning = \"Not enough bytes\"\n");

  ASSERT_TRUE(station.Start());
  TNewCaller jo(station, "jo bloggs");
  jo.Answer("min left", "fu*\r");
  jo.Answer("upload option", "z");
  jo.Transfer("sz one.bin");
  // XModem carries no file name, so the caller types two.bin before that transfer.
  jo.Answer("1: ", "The first\r/save\rtwo.bin\r");
  jo.Answer("upload option", "1");
  jo.Transfer("sx -k two.bin");
  jo.Answer("1: ", "The second\r/save\r\rl");
  jo.Answer("File Name");
  EXPECT_THAT(jo.Answer("The second", "x\rdone.bin\r\rz"), HasSubstr("The first"));

  // With the original gone, the comparison below can only read what rz has received.
  RemoveFile("one.bin");
  jo.Answer("to abort)");
  jo.Transfer("rz");
  EXPECT_TRUE(system.Read("one.bin") == one);
  jo.Answer("min left", "dtwo.bin\r\rm");  // what comes before the prompt is taken for the end of the transfer
  jo.Answer("to abort)");
  jo.Transfer("rx -c copy");
  EXPECT_TRUE(system.Read("copy") == two);
  jo.Answer("DOWNLOAD COMPLETE");
  jo.Answer("min left", "tone.bin\r\rdy\r");
  jo.Answer("enough bytes", "w");
  EXPECT_THAT(jo.Answer("Total:"), testing::AllOf(HasSubstr("ONE.BIN"), testing::Not(HasSubstr("TWO.BIN"))));
}

}  // namespace
