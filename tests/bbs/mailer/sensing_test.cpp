/*
 * Runs the detection of callers' terminals and of answering mailers over a scripted line, then
 * checks the findings and the exact text sent. A script has to be complete before detection
 * starts, because that one call carries the whole exchange. The fixture wires one detector to one
 * line; tests with several cases build a new line per case, so that neither sent text nor findings
 * carry over.
 */
#include <gmock/gmock.h>

#include "tests/support/channels.h"
#include "tests/support/mail_site.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The 14 blanks between the two returns cover the 14 characters of the request on a screen that
// printed it.
const std::string EarlyRequest = "**EMSI_REQA77E\r              \r";
const std::string Sensing = "Auto-Sensing Terminal...\r";

// Counts matches that don't overlap: "aa" occurs twice in "aaaa". The part must not be empty, or
// the position would never advance.
size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != text.npos; at += part.size()) ++count;
  return count;
}

class Sensor : public testing::Test {
 protected:
  Sensor() { Site.Wire(Detect, Com); }

  TTestSystem System;
  TFakeClock Clock;
  TMailSite Site{System, "site", "2:250/10"};
  TScriptedCom Com;
  TDetect Detect;
};

TEST_F(Sensor, TellsTerminalsApart) {
  constexpr uint8_t Auto = PreferenceDetect;
  // A cursor report counts as ANSI, and column 12 in it as AVATAR too where both are to be
  // detected: 12;12 gives "1AV", 12;120 only "1A".
  const struct {
    uint8_t AnsiAtLogon, UseAvatar;
    bool MailOnly;
    std::string BeforeProbes, AfterProbes;
    std::string Found;  // the result, and the letters of ANSI, AVATAR and RIP
    // 0 where the settings leave nothing to detect, 1 where the first answer settles it, 5 where
    // none does. The mail-only cases run all 5, even after a double escape.
    size_t Probes;
  } cases[] = {
      {LogonAnsiYes, PreferenceNo, false, "", "", "1A", 0},
      {LogonAnsiNo, PreferenceYes, false, "\033[1;1R", "", "1V", 0},
      {LogonAnsiDetect, Auto, false, "", "", "1", 5},
      {LogonAnsiDetect, Auto, false, "", "\033[24;4R", "1A", 1},
      {LogonAnsiDetect, Auto, false, "", "\033[12;12R", "1AV", 1},
      {LogonAnsiDetect, Auto, false, "", "\033[12;120R", "1A", 1},
      {LogonAnsiDetect, PreferenceNo, false, "", "\033[1;12R", "1A", 1},
      {LogonAnsiNo, Auto, false, "", "\033[1;12R", "1V", 1},
      {LogonAnsiDetect, Auto, false, "", "RIPSCRIP015400", "1AR", 1},
      {LogonAnsiDetect, Auto, false, "", "RRIPSCRIP015400", "1", 5},
      {LogonAnsiDetect, Auto, false, "\033\033\033[1;12R", "", "1", 5},
      {LogonAnsiDetect, Auto, false, "", "\033\033", "1", 1},
      {LogonAnsiDetect, Auto, true, "", "RIPSCRIP015400\033[1;1R\033\033", "0AR", 5},
      {LogonAnsiYes, PreferenceNo, true, "", "\033\033", "0A", 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(&c - cases);
    Site.Cfg.AnsiAtLogon = c.AnsiAtLogon;
    Site.Cfg.UseAvatar = c.UseAvatar;
    EVENT event;
    event.MailOnly = c.MailOnly;
    Site.AddEvent(event);
    TScriptedCom com;
    com.Expect(EarlyRequest).Say(c.BeforeProbes).Expect(Sensing).Say(c.AfterProbes);
    TDetect detect;
    Site.Wire(detect, com);
    detect.Terminal();

    EXPECT_EQ(
        Format("%d%s%s%s", detect.Remote, detect.Ansi ? "A" : "", detect.Avatar ? "V" : "", detect.Rip ? "R" : ""),
        c.Found);
    EXPECT_EQ(Occurrences(com.Sent, Sensing), c.Probes);
    EXPECT_TRUE(com.Sent.ends_with(c.MailOnly ? "Processing mail only. Please call later.\r" : "\r\n\r\n"));
  }
}

TEST_F(Sensor, SendsItsProbesInOrder) {
  Site.Cfg.AnsiAtLogon = LogonAnsiDetect;
  Site.Cfg.EnterBbs = "Press ESC twice";
  // The answer waits for the prompt's last word, so one whole round of probes is sent and can be
  // compared.
  Com.Expect("twice\r").Say("\033\033");
  Detect.Log = nullptr;
  Detect.Terminal();
  // \x19, a blank and \x0B ask an AVATAR terminal for 11 blanks, which takes the cursor from
  // column 1 to 12 before \033[6n asks where it is.
  EXPECT_EQ(Com.Sent, EarlyRequest + " \r\033[!\r\x19 \x0B\033[6n\r**EMSI_REQA77E\r\r**EMSI_IRQ8E08\r\r" + Sensing +
                          "Press ESC twice\r\r\n\r\n");
}

TEST_F(Sensor, RunsThePppCommandWithTheTaskNumber) {
  Site.Cfg.EnablePpp = true;
  Site.Cfg.PppCommand = "echo line %d >>ppp";
  Detect.Task = 3;
  // These bytes open a PPP frame: flag 7E, address FF, then the escape 7D.
  Com.Expect(EarlyRequest).Say("~\xFF\x7D~~");
  Detect.Terminal();
  EXPECT_EQ(Detect.Remote, TDetect::Ppp);
  EXPECT_EQ(System.Read("ppp"), "line 3\n");
}

TEST_F(Sensor, AnInquiryIsAnsweredAndShutsOutYooHoo) {
  // The extra star and the small letters still make an inquiry. \xF1 would start YooHoo, so the
  // exact comparison shows that it drew no reply.
  Com.Expect(EarlyRequest).Say("***EMSI_inqC816\r\xF1");
  Detect.Terminal();
  EXPECT_EQ(Com.Sent, EarlyRequest + "**EMSI_REQA77E\r\r\n\r\n");
}

TEST_F(Sensor, NoCallerCanKeepItSensing) {
  for (const char *nuisance : {"**EMSI_INQC816\r", "*", "**EMSI_DATFFFF", "**EMSI_ICIFFFF", "\xF1", " \r \r"}) {
    TScriptedCom com;
    // 4000 half-second pauses make 2000 seconds of noise, so staying under 200 shows that a limit
    // ended the call, not the end of the script.
    for (int i = 0; i < 4000; ++i) com.Pause(Seconds(1) / 2).Say(nuisance);
    const time_t start = Now();
    Site.Answer(com);
    EXPECT_LT(Now() - start, 200) << nuisance;
  }
}

TEST_F(Sensor, GivesUpOnAnAnswererThatTakesNoOffer) {
  EXPECT_EQ(Detect.RemoteMailer(), TDetect::Nothing);
  std::string offers;
  for (int pass = 0; pass < 5; ++pass) offers += " \r \r\r**EMSI_INQC816\r**EMSI_INQC816\r\xF1\xAE";
  EXPECT_EQ(Com.Sent, offers);
  EXPECT_EQ(Site.Log.Text(), "*Sensor doesn't report intelligent life\n");
}

TEST_F(Sensor, AFailedHandshakeIsNoSessionAndTheOffersGoOn) {
  // The packet announces 6 bytes, the length of {EMSI}, and the handshake fails on it. \xAE closes
  // each of the 5 passes, so counting it shows that none was skipped.
  Com.Expect(" \r \r").Say("**EMSI_REQA77E\r").Expect("MTX#").Pause(10).Say("**EMSI_DAT0006{EMSI}0000\r");
  EXPECT_EQ(Detect.RemoteMailer(), TDetect::Nothing);
  EXPECT_EQ(Occurrences(Com.Sent, "\xAE"), 5U);
  EXPECT_THAT(Site.Log.Text(), Not(HasSubstr("End of WaZOO")));
}

}  // namespace
