// The handshakes against packets written out by hand.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "bbs/mailer/emsi_packet.h"
#include "bbs/mailer/hello.h"
#include "common/version.h"
#include "tests/support/channels.h"
#include "tests/support/mail_site.h"
#include "vesk_api/support/crc.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string Ack = "**EMSI_ACKA490\r";
const std::string Nak = "**EMSI_NAKEEC3\r";

// The length counts the body alone, while the CRC covers everything after the two asterisks. For
// "{EMSI}{2:250/20}{secret}" the length is 6 + 10 + 8 = 24, written 0018. The format can be
// changed to try lower-case digits.
std::string Dat(const std::string &body, const char *digits = "%04X") {
  const std::string text = "EMSI_DAT" + Format(digits, body.size()) + body;
  return "**" + text + Format(digits, StringCrc16(text)) + "\r";
}

// Builds the 128-byte record field by field, with a 0x1F in front and the CRC behind. Numbers in
// the record are little-endian, but the CRC goes out high byte first. The name and sysop fill
// their fields completely and leave no room for a terminating zero.
std::string Hello(uint16_t product, std::string_view password) {
  const std::string record = Le16('o') + Le16(1) + Le16(product) + Le16(1) + Le16(48) + std::string(60, 'N') +
                             std::string(20, 'S') + Le16(2) + Le16(250) + Le16(20) + Le16(0) + Padded(password, 8) +
                             "JUNK" + Le16(3) + Le16(4) + Le16(0x8000) + Le32(0xABC) + Le32(5) + Le32(6);
  const uint16_t crc = StringCrc16(record);
  return "\x1F" + record + char(crc >> 8) + char(crc);
}

class Handshake : public testing::Test {
 protected:
  // The body runs after all members are built, so Detect and Com can be wired to Site although
  // they are declared below it.
  Handshake() {
    Site.Wire(Detect, Com);
    Com.Pause(10);
  }

  TTestSystem System;
  TFakeClock Clock;
  TMailSite Site{System, "site", "2:250/10"};
  TScriptedCom Com;
  TDetect Detect;
};

// Hex escapes work in either case, and doubled closing brackets stand for one. The doubled
// backslash before 7B becomes a single one and is not decoded again, which a second pass would do.
// Unknown escapes, a missing closing brace and a final backslash are kept as text, and fields
// beyond the end are empty.
TEST(EmsiBody, SplitsAndUnescapesInOnePass) {
  const TEmsiBody body(R"({a\7Bb\7d}{\\7B}{x}}y}{}{[1]]2][\5b\5D][]}{\zz[open\)");
  EXPECT_EQ(body.Field(0), "a{b}");
  EXPECT_EQ(body.Field(1), "\\7B");
  EXPECT_EQ(body.Field(2), "x}y");
  EXPECT_EQ(body.Field(3), "");
  EXPECT_EQ(body.Subfield(4, 0), "1]2");
  EXPECT_EQ(body.Subfield(4, 1), "[]");
  EXPECT_EQ(body.Subfield(4, 9), "");
  EXPECT_EQ(body.Field(5), "\\zz[open\\");
  EXPECT_EQ(body.Field(6), "");
}

TEST_F(Handshake, AnswersEmsiWithItsOwnPacketAndDescribesTheCaller) {
  Site.Cfg.SystemName = "A {b} [c] \\";
  Site.Cfg.PhoneNumber = "555";
  Site.Cfg.Flags = "CM";
  Site.Cfg.Addresses.Add("3:1/2.3@net");
  Site.AddNode("2:250/20");
  // The password belongs to one of the caller's further addresses, not to its first. Matching it
  // there is enough to protect the session and to choose the password sent in reply.
  Site.AddNode("2:2500/1001.1", "Se}cret");
  Site.Queue("2:250/20", "out", "12345");
  Site.Queue("2:250/20", "clo", "");
  Site.Attach("2:2500/1001.1", "a.mo0", "12");
  Site.Attach("2:2500/1001.1", "a.txt", "123");
  const std::string akas = "2:2500/1001.1,2:2500/1001.2 2:2500/1001.3 2:2500/1001.4 2:2500/1001.5";
  const std::string rest = "}{8N1}{NCP}{00}{Mail}{1.0}{77}{trx#}{[1a]}{MTX#}{[1][20][3][40]}{IDENT}{[Far][Town][Pat]}";
  // The lower-case "%04x" checks that length and CRC are read in either case, as the password is.
  Com.Say(Dat("{EMSI}{2:250/20@fidonet " + akas + "}{sE\\7dCRET" + rest, "%04x")).Expect("MTX#").Pause(10).Say(Ack);
  const uint32_t now = Now();
  Detect.Terminal();

  EXPECT_EQ(Detect.Remote, TDetect::Mailer);
  EXPECT_EQ(Detect.Inbound, "site/protected/");
  // The announced mail is the packet of 5 bytes and the bundle of 2, so [2][7], and a.txt gives
  // [1][3]. The empty clo file adds nothing. Braces, brackets and backslashes in the system name
  // are escaped so that they cannot end a field.
  EXPECT_EQ(Com.Sent.substr(Com.Sent.find(Ack)),
            Ack + Ack +
                Dat(Format(R"({EMSI}{2:250/10 3:1/2.3@net}{Se\7Dcret}{8N1,PUA}{ZAP,ZMO,ARC,XMA}{%02X}{ZuzoVAD/Linux})"
                           R"({2.99.37}{}{IDENT}{[A \7Bb\7D \5Bc\5D \\][Springfield][Sue Sysop][555][9600][CM]})"
                           "{TRX#}{[%08X]}{MTX#}{[2][7][1][3]}",
                           SystemProductCode, now)));
  EXPECT_EQ(Site.Log.Text(), Format("*Far (2:250/20@fidonet)\n"
                                    "*Aka(s): 2:2500/1001.1 2:2500/1001.2 2:2500/1001.3 2:2500/1001.4 \n"
                                    "*        2:2500/1001.5 \n*Remote Uses Mail 1.0/77\n:SysOp: Pat\n"
                                    ":Tranx: %08X / 1a\n*Password-protected session\n:Offer: \n"
                                    "*End of WaZOO/EMSI Session\n Received: 0/0 Sent: 0/0 Total: 0/0\n"
                                    "*Seconds: 0  System: 2:250/20@fidonet\n",
                                    now));
  const TMailerStatus &panel = Site.Panel;
  EXPECT_EQ(Format("%s|%s|%d %d %d %d|%d %d %d %d", panel.Address, panel.Location, panel.InboundMail,
                   panel.InboundMailBytes, panel.InboundFiles, panel.InboundFileBytes, panel.OutboundMail,
                   panel.OutboundMailBytes, panel.OutboundFiles, panel.OutboundFileBytes),
            "2:250/20@fidonet|Town|1 20 3 40|2 7 1 3");

  // In the saved packet an empty field stands where the password was, between the addresses and
  // the rest.
  EXPECT_THAT(System.Read("lastemsi.dat"), testing::AllOf(StartsWith("**EMSI_DAT"), HasSubstr(akas + "}{" + rest)));
  struct stat status {};
  ASSERT_EQ(stat("lastemsi.dat", &status), 0);
  // The saved packet can be read and written by its owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
}

TEST_F(Handshake, DamagedEmsiPacketsAreAskedForAgainInBothDirections) {
  std::string addresses;
  for (int node = 1; node <= 500; ++node) addresses += Format("2:300/%d ", node);
  std::string damaged = Dat("{EMSI}{2:250/20}{secret}");
  // Overwriting this brace merges the password into the address field and breaks the CRC. A
  // password blanked by its position would then be missed, so the saved file is checked for it
  // each time something is sent.
  damaged[damaged.find("}{s")] = 'x';
  Com.Say("**EMSI_DAT00G1").Expect(Nak).Pause(Seconds(3)).Say(damaged).Expect(Nak).Pause(Seconds(3));
  Com.OnSent = [&](std::string_view) { EXPECT_THAT(System.Read("lastemsi.dat"), Not(HasSubstr("secret"))); };
  // The body ends in a lone backslash with its brace still open. Length and CRC are right, so it
  // must be accepted as it is.
  Com.Say(Dat("{EMSI}{" + addresses + "\\")).Expect("MTX#").Pause(10).Say(Nak).Expect("MTX#");
  Com.Expect("MTX#").Pause(10).Say(Ack + "\033\033~");  // the third copy is sent for ten seconds of silence
  Detect.Terminal();

  EXPECT_TRUE(Com.Finished());
  EXPECT_EQ(Detect.Remote, TDetect::Mailer);
  // The last of the 500 addresses is looked up to show that the list was not cut short.
  EXPECT_TRUE(Detect.Address.Contains(ParseAddress("2:300/500")));
  EXPECT_THAT(Site.Log.Text(), testing::AllOf(StartsWith(":  CRC Error ("), HasSubstr("End of WaZOO")));
}

// The first packet proves a password, but its handshake dies in 62 seconds of silence. The second
// caller must start afresh: the reply carries an empty password, its files go to normal, and the
// first address is forgotten.
TEST_F(Handshake, APasswordDoesNotOutliveAHandshakeThatFailed) {
  Site.AddNode("2:250/20", "secret");
  Com.Say(Dat("{EMSI}{2:250/20}{secret}")).Pause(Seconds(62));
  Com.Say(Dat("{EMSI}{2:250/30}{}")).Expect("{2:250/10}{}").Pause(10).Say(Ack);
  Detect.Terminal();
  EXPECT_TRUE(Com.Finished());
  EXPECT_EQ(Detect.Inbound, "site/normal/");
  EXPECT_FALSE(Detect.Address.Contains(ParseAddress("2:250/20")));
}

// The password must stay unsent in three situations: a caller claims the address with a wrong
// guess, a YooHoo caller gives no password, and a dialled system answers under an address other
// than the one called.
TEST_F(Handshake, NoPasswordGoesToWhoeverClaimsAnAddress) {
  Site.AddNode("2:250/20@fidonet", "secret");
  Com.Say(Dat("{EMSI}{2:250/20@x}{guess}")).Expect("MTX#").Pause(10).Say(Ack);
  Detect.Terminal();

  TScriptedCom yooHoo;
  yooHoo.Pause(10).Say("\xF1" + Hello(0, "") + "\x05").Expect("\x1F").Say("\x06");
  Site.Answer(yooHoo);

  // The system that we dial has no password, and claims the address of one that has.
  TScriptedCom dialled;
  dialled.Pause(10).Say("**EMSI_REQA77E\r").Expect("MTX#").Pause(10).Say(Nak).Expect("MTX#").Pause(10);
  dialled.Say(Dat("{EMSI}{2:250/20}{}") + Nak);
  EXPECT_EQ(Site.Call(dialled, "2:250/30"), TDetect::Mailer);

  for (TScriptedCom *com : {&Com, &yooHoo, &dialled}) {
    // A script that stopped early would prove nothing, since the password might have come later.
    EXPECT_TRUE(com->Finished());
    EXPECT_THAT(com->Sent, Not(HasSubstr("secret")));
  }
}

TEST_F(Handshake, TakesAnIemsiLogin) {
  // IEMSI packets are framed like the EMSI ones above, but with a CRC-32 in eight digits.
  const auto packet = [](const std::string &name, const std::string &body) {
    const std::string text = name + Format("%04X", body.size()) + body;
    return "**" + text + Format("%08X\r", StringCrc32(text));
  };
  // The length of 2 fits the body, but the CRC is wrong, so the site asks for the packet again.
  Com.Say("**EMSI_ICI0002{}00000000\r").Expect(Nak);
  Com.Say(packet("EMSI_ICI", "{Ann Caller}{Annie}{Town}{}{}{pa\\7Dss}{}{avt0,24,80,0}{ZAP}{ASCII8}{HOT,fsed,MAIL}"));
  const uint32_t now = Now();
  Detect.Terminal();

  EXPECT_THAT(Com.Sent, HasSubstr(packet("EMSI_ISI", Format("{ZuzoVAD/Linux,2.99.37,}{The site system}{Springfield}"
                                                            "{Sue Sysop}{%08X}{}{}{}{}",
                                                            now))));
  EXPECT_EQ(Detect.Remote, TDetect::Human);
  EXPECT_EQ(Format("%s|%s|%s|%s", Detect.IEMSIName, Detect.IEMSIAlias, Detect.IEMSILocation, Detect.IEMSIPassword),
            "Ann Caller|Annie|Town|pa}ss");
  EXPECT_TRUE(Detect.IEMSI && Detect.Avatar && Detect.IbmCharacters && Detect.HotKeys && Detect.FullScreenEditor &&
              Detect.MailCheck);
  // These options were not among the caller's requests HOT, fsed and MAIL, so they must stay off.
  EXPECT_FALSE(Detect.MorePrompt || Detect.ScreenClear || Detect.FileCheck);
}

TEST_F(Handshake, AnswersYooHooWithItsOwnHello) {
  Site.Cfg.Sysop = "An operator with a very long name";
  Site.Cfg.Janus = true;
  Site.AddNode("2:250/20", "LongPassword");
  Site.Queue("2:250/20", "out", "12345");
  const std::string hello = Hello(SystemProductCode, "LONGPASS");
  // The two CRC bytes follow the leading 0x1F and the 128 bytes of the record, at 129 and 130.
  // Swapping them leaves the record intact and tests their order alone.
  const std::string swapped = hello.substr(0, 129) + hello[130] + hello[129];
  Com.Say("\xF1").Expect("\x05").Say(swapped).Expect("\x05").Say("noise" + hello).Expect("\x06\xF1").Say("\x05");
  Com.Expect("\x1F").Say("?");
  // The first hello is answered with "?" and must be repeated. The acknowledgement is supplied
  // when the second one goes out, so a site that sent just one would not get it.
  Com.OnSent = [&, hellos = 0](std::string_view bytes) mutable {
    if (bytes.starts_with('\x1F') && ++hellos == 2) Com.Say("\x06");
  };
  const uint32_t now = Now();
  Detect.Terminal();

  // Text is cut to its field: the sysop keeps 19 characters and a zero in 20 bytes, while the
  // password fills all 8 with "LongPass". That still matches the caller's LONGPASS.
  const std::string record = Le16('o') + Le16(1) + Le16(SystemProductCode) + Le16(2) + Le16(99) +
                             Padded("The site system", 60) + Padded("An operator with a ", 20) + Le16(2) + Le16(250) +
                             Le16(10) + Le16(0) + "LongPass" + Le32(0) + Le16(1) + Le16(0) + Le16(0x801D) + Le32(now) +
                             Le32(5) + Le32(0);
  EXPECT_EQ(Com.Sent.substr(Com.Sent.size() - 130, 128), record);
  EXPECT_EQ(Detect.Inbound, "site/protected/");
  // The caller's name and sysop have no terminating zero, so reading past a field would show up
  // here as extra characters.
  EXPECT_THAT(Site.Log.Text(),
              StartsWith(Format("*%s (2:250/20)\n*Remote Uses ZuzoVAD Version 1.48\n:SysOp: %s\n:Offer: FReqs \n"
                                ":Tranx: %08X / 00000ABC\n*End of WaZOO",
                                std::string(60, 'N'), std::string(20, 'S'), now)));
  EXPECT_EQ(Site.Panel.InboundFileBytes, 6U);
}

TEST(YooHooProducts, AreNamedByTheirCodes) {
  // A known code gives a name, and an unknown one is shown in hex with at least two digits. Every
  // hello states version 1.48, yet code 5 is shown as 1.00.
  const std::pair<uint16_t, const char *> cases[] = {{0x05, "Opus Version 1.00"},
                                                     {0x0C, "FrontDoor Version 1.48"},
                                                     {0x07, "Program '07' Version 1.48"},
                                                     {0x1E3, "Program '1e3' Version 1.48"}};
  for (const auto &[code, text] : cases) EXPECT_EQ(ProgramOf(RecordFrom<HELLO>(Hello(code, "").substr(1))), text);
}

}  // namespace
