// The starter system's file area, with lrzsz as the caller's terminal program.
#include <fcntl.h>
#include <gmock/gmock.h>

#include "tests/support/channels.h"
#include "tests/support/test_station.h"
#include "tests/support/test_system.h"
#include "vesk_api/filedata.h"
#include "vesk_api/limits.h"
#include "vesk_api/support/format.h"

namespace {

using testing::HasSubstr;

class FileAreaCall : public testing::Test {
 protected:
  // Gives what came up to the prompt.
  std::string Answer(std::string_view prompt, std::string_view keys) {
    std::string text = ReadUntil(*Call, prompt);
    EXPECT_THAT(text, testing::EndsWith(std::string(prompt)));
    Call->SendBytes(keys);
    return text;
  }

  // The program has the line until it ends, and its last read may take text that follows the transfer.
  void Run(std::string_view program) {
    const int line = Call->Descriptor();
    const int flags = fcntl(line, F_GETFL);
    fcntl(line, F_SETFL, flags & ~O_NONBLOCK);
    EXPECT_EQ(TProcess(Format("%s 2>/dev/null", program), line).Wait(), 0) << program;
    fcntl(line, F_SETFL, flags);
  }

  TTestSystem System;
  TTestStation Station{"station", "2:250/1", TTestStation::Layout::Starter};
  std::unique_ptr<TTcpip> Call;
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
  Call = Station.Call();
  Call->SendBytes("\x1B\x1B");
  Answer("full name", "jo bloggs\ryLeeds\rpass\rpass\ry\r");
  Answer("Press [Enter]", "\rfu*\r");
  Answer("upload option", "z");
  Run("sz one.bin");
  Answer("1: ", "The first\r/save\rtwo.bin\r");
  Answer("upload option", "1");
  Run("sx -k two.bin");
  Answer("1: ", "The second\r/save\r\rl");
  Answer("File Name", "");
  EXPECT_THAT(Answer("The second", "x\rdone.bin\r\rz"), HasSubstr("The first"));

  RemoveFile("one.bin");
  Answer("to abort)", "");
  Run("rz");
  EXPECT_TRUE(System.Read("one.bin") == one);
  Call->SendBytes("dtwo.bin\r\rm");
  Answer("to abort)", "");
  Run("rx -c copy");
  EXPECT_TRUE(System.Read("copy") == two);
  Answer("DOWNLOAD COMPLETE", "");
  Answer("min left", "tone.bin\r\rdy\r");
  Answer("enough bytes", "w");
  EXPECT_THAT(Answer("Total:", ""), testing::AllOf(HasSubstr("ONE.BIN"), testing::Not(HasSubstr("TWO.BIN"))));
}

}  // namespace
