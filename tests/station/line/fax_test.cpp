/*
 * Receives faxes from a scripted modem and compares the stored pages and the log. Each script
 * alternates what the modem says with the commands it expects, SendPage being the part that
 * repeats for each page. Receive then runs the receiver over the script and gives its verdict,
 * while the files land in the test system's directory. A table of broken calls at the end shows
 * which errors still leave a page behind.
 */
#include "station/line/fax.h"

#include <gmock/gmock.h>

#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/test_system.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

const std::string Page(3000, '\xF0');
// Pages are stored with the bits of each byte reversed: F0, 11110000, becomes 0F, 00001111.
const std::string StoredPage(3000, '\x0F');
const std::string PageEnd = "\x10\x03";

class FaxReception : public testing::Test {
 protected:
  TTestSystem System;
  TFakeClock Clock;
  TScriptedCom Modem;
  TRecordingLog Log;

  // The modem's OK must come before the receiver asks with AT+FDR, and the page only after it has
  // sent \x12. The modem is returned so that a test can add the result lines that end the page.
  TScriptedCom &SendPage(std::string_view data) {
    return Modem.Say("\r\nOK\r\n").Expect("AT+FDR\r").Say("\r\nCONNECT\r\n").Expect("\x12").Say(data);
  }
  bool Receive() { return TFax(Modem, Log).faxreceive(); }
};

TEST_F(FaxReception, StoresTwoPagesUnderANumberThatNoOlderPageHas) {
  // With this number taken, both new pages are numbered from 00101 on and nothing is overwritten.
  System.Write("fax00002.fax", "older");
  Modem.Say("\r\n+FTSI:\"555\"\r\n+FDCS:1,3,0,2,0,0,0,0\r\n");
  SendPage("\x01\x10\x10\x10\x1A" + Page + PageEnd).Say("\r\n+FPTS:1\r\n+FET:0\r\n");
  // After +FET:2 the receiver asks once more, and the hang-up code 0 ends the call as a success.
  SendPage(Page + PageEnd).Say("\r\n+FPTS:1\r\n+FET:2\r\n\r\nOK\r\n").Expect("AT+FDR\r").Say("\r\n+FHNG:0\r\nOK\r\n");
  EXPECT_TRUE(Receive());
  EXPECT_THAT(System.List(), ElementsAre("fax00002.fax", "fax00101.fax", "fax00102.fax"));
  // 01 reversed is 80. The doubled 10 stands for one 10, reversed 08, and 10 1A gives 1A here,
  // reversed 58.
  EXPECT_EQ(System.Read("fax00101.fax"), "\x80\x08\x58" + StoredPage);
  EXPECT_THAT(Log.Text(), HasSubstr(" FAX Connect with \"555\"\n"));
  EXPECT_THAT(Log.Text(), HasSubstr(" FAX File received fax00102.fax (3000b)\n"));
  EXPECT_THAT(Log.Text(), EndsWith(" FAX Received 2 pages\n"));
}

TEST_F(FaxReception, ReadsClass20AndCountsThePageBeforeAHangUp) {
  Modem.Say("+FCS:1,3,0,2,0,0,0,0\r\n");
  // The pause splits "+FHS:00" in the middle; the halves must be read as one line. In this class
  // 10 1A stands for two bytes 10, hence 08 08 in the file.
  SendPage("\x10\x1A" + Page + PageEnd).Say("\r\n+FPS:1\r\n+FH").Pause(Seconds(2)).Say("S:00\r\n");
  EXPECT_TRUE(Receive());
  EXPECT_EQ(System.Read("fax00001.fax"), "\x08\x08" + StoredPage);
  EXPECT_THAT(Log.Text(), EndsWith(" FAX Received 1 pages\n"));
}

TEST_F(FaxReception, AFullDiskIsAnErrorAndLeavesNoPage) {
  // The limit is below the 3000 bytes of the page. The call itself ends well, but the failed write
  // makes it an error and the partial file is removed.
  const TFileSizeLimit limit(2000);
  SendPage(Page + PageEnd).Say("\r\n+FHNG:0\r\n");
  EXPECT_FALSE(Receive());
  EXPECT_THAT(System.List(), ElementsAre());
}

struct TBrokenFax {
  const char *Name;
  std::string Data;
  bool PageKept;
};

class BrokenFax : public FaxReception, public testing::WithParamInterface<TBrokenFax> {};

TEST_P(BrokenFax, IsReportedAsAnError) {
  SendPage(GetParam().Data);
  EXPECT_FALSE(Receive());
  EXPECT_THAT(Log.Text(), EndsWith(" FAX Error during transmission\n"));
  EXPECT_EQ(System.Exists("fax00001.fax"), GetParam().PageKept);
}

// A page that was ended properly is kept although the call fails after it, and so are 3000 bytes
// that merely stop. A page that breaks off after a lone 10, or has just 256 bytes, is not. The
// names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, BrokenFax,
                         testing::Values(TBrokenFax{"NoCarrier", Page + PageEnd + "NO CARRIER\r", true},
                                         TBrokenFax{"HangUpCode", Page + PageEnd + "+FHNG:73\r", true},
                                         TBrokenFax{"Class20HangUpCode", Page + PageEnd + "+FHS:A0\r", true},
                                         TBrokenFax{"BadPage", Page + PageEnd + "+FPTS:0\r+FET:2\r", true},
                                         TBrokenFax{"Silence", Page, true},
                                         TBrokenFax{"HalfAnEscape", Page + "\x10", false},
                                         TBrokenFax{"ShortPage", Page.substr(0, 256) + PageEnd + "ERROR\r", false}),
                         [](const auto &each) { return each.param.Name; });

}  // namespace
