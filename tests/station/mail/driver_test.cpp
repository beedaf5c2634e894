/*
 * Runs the mail steps through MailProcessorThread() with different flags and checks which inbounds
 * are emptied and which commands run. Tossed() first puts a worthless packet into each inbound, so
 * a letter in its result means that the built-in tosser took that file.
 */
#include "station/mail/driver.h"

#include "station/line/call_queue.h"
#include "tests/station/line/in_process.h"

namespace {

using testing::EndsWith;

class MailDriver : public InProcessStation {
 protected:
  // Each inbound gets a packet that is none, which the tosser sets aside. Gives the letters of those it did.
  std::string Tossed(uint16_t flags) {
    const std::pair<char, std::string> packets[] = {{'N', Config.NormalInbound.Str() + "00000001.pkt"},
                                                    {'K', Config.KnownInbound.Str() + "00000002.pkt"},
                                                    {'P', Config.ProtectedInbound.Str() + "00000003.pkt"}};
    for (const auto &packet : packets) System.Write(packet.second, std::string(100, 'x'));
    MailProcessorThread(flags);
    std::string letters;
    for (const auto &[letter, path] : packets) {
      if (!System.Exists(path)) letters += letter;
    }
    return letters;
  }
};

TEST_F(MailDriver, TossesTheSelectedInboundsHoweverTheyAreNamed) {
  EXPECT_EQ(Tossed(MP_IMPORT_PROTECTED), "NKP");
  Config.NormalInbound = "in/";
  Config.KnownInbound = "IN/";
  EXPECT_EQ(Tossed(MP_IMPORT_NORMAL | MP_IMPORT_KNOWN), "NK");
  // The names in/ and IN/ differ only in case and must count as two directories, so the packet in
  // in/ stays.
  EXPECT_EQ(Tossed(MP_IMPORT_KNOWN), "K");
}

TEST_F(MailDriver, RunsTheSysopsCommandsInPlaceOfItsStepsUnlessToldNotTo) {
  Config.ImportCommand = "echo import >>ran";
  Config.ExportCommand = "echo export >>ran";
  Config.PackCommand = "echo pack >>ran";
  Config.SeparateNetMail = false;
  System.Write(RescanMarker, "");
  // The import command stands in for the tosser, so the packets stay, but the queue is still
  // rebuilt and the marker removed.
  EXPECT_EQ(Tossed(MP_IMPORT | MP_EXPORT | MP_PACK), "");
  EXPECT_EQ(TakeLog(), "+Building the outbound queue\n+0 queue record(s) in database\n");
  EXPECT_FALSE(System.Exists(RescanMarker));

  EXPECT_EQ(Tossed(MP_IMPORT | MP_EXPORT | MP_PACK | MP_INTERNAL), "NKP");
  // Still the lines of the first run: MP_INTERNAL did the work without the commands.
  EXPECT_EQ(System.Read("ran"), "import\nexport\npack\n");

  RemoveFile("ran");
  Config.SeparateNetMail = true;
  EXPECT_EQ(Tossed(MP_EXPORT | MP_PACK), "");
  // With SeparateNetMail the pack command also runs before the export.
  EXPECT_EQ(System.Read("ran"), "pack\nexport\npack\n");
}

TEST_F(MailDriver, SumsUpAGatewayRun) {
  MailProcessorThread(MP_NEWS);
  EXPECT_THAT(TakeLog(), EndsWith("+0 message(s): 0 Sent, 0 Received\n"));
}

}  // namespace
