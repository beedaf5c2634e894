// The starter system's file area, with lrzsz as the caller's terminal program.
#include <gmock/gmock.h>

#include <optional>

#include "tests/support/new_caller.h"
#include "tests/support/test_system.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"

namespace {

using testing::HasSubstr;

class FileAreaCall : public testing::Test {
 protected:
  TTestSystem System;
  TTestStation Station{"station", "2:250/1", TTestStation::Layout::Starter};
  std::optional<TNewCaller> Jo;
};

TEST_F(FileAreaCall, UploadsListsAndDownloadsUpToTheDailyLimit) {
  TFileData area(Station.Directory);
  TLimits limits(Station.Directory);
  ASSERT_TRUE(area.Read("GENERAL") && limits.Read("NEW"));
  area.UploadPath = area.DownloadPath;
  limits.DayDownloadKB = 100;
  ASSERT_TRUE(area.Update() && limits.Update());
  const std::string one = RandomBytes(60'000, 1);
  const std::string two = RandomBytes(30 * 1024, 2);
  System.Write("one.bin", one);
  System.Write("two.bin", two);
  // The built-in texts pause for seconds.
  System.Write("station/default.lng",
               "FileDownloadComplete = \"DOWNLOAD COMPLETE\"\nFileBytesWarning = \"Not enough bytes\"\n");

  ASSERT_TRUE(Station.Start());
  Jo.emplace(Station, "jo bloggs");
  Jo->Answer("min left", "fu*\r");
  Jo->Answer("upload option", "z");
  Jo->Transfer("sz one.bin");
  Jo->Answer("1: ", "The first\r/save\rtwo.bin\r");
  Jo->Answer("upload option", "1");
  Jo->Transfer("sx -k two.bin");
  Jo->Answer("1: ", "The second\r/save\r\rl");
  Jo->Answer("File Name", "");
  EXPECT_THAT(Jo->Answer("The second", "x\rdone.bin\r\rz"), HasSubstr("The first"));

  RemoveFile("one.bin");
  Jo->Answer("to abort)", "");
  Jo->Transfer("rz");
  EXPECT_TRUE(System.Read("one.bin") == one);
  Jo->Answer("", "dtwo.bin\r\rm");
  Jo->Answer("to abort)", "");
  Jo->Transfer("rx -c copy");
  EXPECT_TRUE(System.Read("copy") == two);
  Jo->Answer("DOWNLOAD COMPLETE", "");
  Jo->Answer("min left", "tone.bin\r\rdy\r");
  Jo->Answer("enough bytes", "w");
  EXPECT_THAT(Jo->Answer("Total:", ""), testing::AllOf(HasSubstr("ONE.BIN"), testing::Not(HasSubstr("TWO.BIN"))));
}

}  // namespace
