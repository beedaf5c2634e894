/*
 * Tests how the station reads a modem's result lines and what it sends to dial. The fixture brings
 * the line to idle and empties the log, so each test sees just its own messages. Result lines are
 * written to the pseudo terminal and classified by GetResponse; commands are read back with Heard.
 * The last test reverses the roles and lets the station answer as a modem.
 */
#include "tests/station/line/in_process.h"

namespace {

using testing::HasSubstr;

class ModemDriver : public InProcessStation {
 protected:
  void SetUp() override {
    RunUntilIdle();
    TakeLog();
  }
};

TEST_F(ModemDriver, ClassifiesResultLinesAndLogsThoseOfCalls) {
  using enum ModemResult;
  // Words must match whole, so OKAY and RINGING give nothing, and stray bytes inside RING are
  // ignored. CONNECT without a speed, or with 0, counts as 300. After 64 characters of noise BUSY
  // is still recognised and logged without the noise.
  const struct {
    std::string Said;
    ModemResult Result;
    std::string Logged;
    uint32_t Speed = 0;
  } cases[] = {
      {"ok", Ok, ""},
      {"ERROR", Error, ""},
      {"OKAY", Nothing, ""},
      {"RINGING\r\nR\x01I\xFFNG", Ring, "+Ring\n"},
      {"connect 14400/ARQ/V32", Connect, "+Connect 14400/Arq/V32\n", 14400},
      {"CONNECT", Connect, "+Connect\n", 300},
      {"CONNECT 0", Connect, "+Connect 0\n", 300},
      {"NO CARRIER", NoCarrier, "+No Carrier\n"},
      {"NO ANSWER", NoCarrier, "+No Answer\n"},
      {"FAX", Fax, "+Fax\n"},
      {"+FCON", Fax, "++fcon\n"},
      {"+FCO", Fax, "++fco\n"},
      {std::string(64, 'x') + "BUSY", NoCarrier, "+Busy\n"},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(each.Said);
    Say(each.Said + "\r\n");
    EXPECT_EQ(Modem->GetResponse(), each.Result);
    EXPECT_EQ(TakeLog(), each.Logged);
    EXPECT_TRUE(each.Speed == 0 || Modem->Speed == each.Speed) << Modem->Speed;
    // Removes what is left of the line, so that it cannot be taken for part of the next case.
    Modem->Port->ClearInbound();
  }
}

TEST_F(ModemDriver, ObeysTheCodesOfACommandString) {
  const int64_t before = Clock.Milliseconds();
  // The first four characters send nothing but take time, | ends a command with a carriage return,
  // and %C0 goes out untouched. The waits add up to 1100 milliseconds on the fake clock.
  Modem->SendCommand("v~^`ATV1%C0|ATH");
  EXPECT_EQ(Heard(), "ATV1%C0\rATH\r");
  EXPECT_EQ(Clock.Milliseconds() - before, 1100);
}

TEST_F(ModemDriver, DialsTheTranslatedNumberLiterally) {
  Config.Dialing = "AT%C0DT%s";
  // For 49-89-1234 the prefix 49-89- wins over the shorter ones, and its / stands for nothing,
  // which leaves 1234. In +49-30-55 the plus is dropped and 49- becomes 0. Prefix 1- has no
  // replacement and stays, and a number that fits no other line gets 00 in front.
  System.Write("nodes/cost.cfg", "prefix 49 9\nPrefix 49-89- /\r\nPrefix 49- 0\nPrefix 1-\nPrefix - 00\n");
  AddNode("2:250/2", "49-89-1234");
  AddNode("2:250/3", "+49-30-55", "ATX3|ATDP%s");
  // The characters that are codes in a command string must reach the modem as they stand when they
  // come from a phone number.
  AddNode("2:250/4", "1-v^~%s");
  const std::pair<const char *, const char *> cases[] = {
      {"2:250/2", "AT%C0DT1234\r"}, {"2:250/3", "ATX3\rATDP030-55\r"}, {"2:250/4", "AT%C0DT1-v^~%s\r"},
      {"777", "AT%C0DT00777\r"},    {"2:250/9", "AT%C0DT002:250/9\r"},
  };
  for (const auto &[target, command] : cases) {
    EXPECT_TRUE(Dial(target, UnknownAddress::DialAsTyped));
    EXPECT_EQ(Heard(), command);
  }
  EXPECT_THAT(TakeLog(), HasSubstr("*Processing 2:250/2 - Far End\n:Dialing 1234\n"));
}

TEST_F(ModemDriver, RefusesANumberThatWouldStartAnotherCommand) {
  int node = 10;
  // A |, a semicolon or a carriage return would end the dial command and start another. An
  // unpublished or empty number cannot be dialled either; in each case nothing is sent and the
  // line stays idle.
  for (const char *phone : {"1|AT&F", "1;H", "1\rATZ", "-Unpublished-", ""}) {
    const std::string address = Format("2:250/%d", node++);
    AddNode(address, phone);
    EXPECT_FALSE(Dial(address, UnknownAddress::DialAsTyped)) << phone;
    EXPECT_THAT(TakeLog(), HasSubstr(" phone number for " + address));
  }
  EXPECT_EQ(Heard(), "");
  EXPECT_EQ(Status, STATUS_IDLE);
}

// Uses the plain fixture because SetUp above would initialise a modem before Init1 could be
// emptied. Without that string the station itself echoes commands, answers OK and reports a
// connection on dialling.
TEST_F(InProcessStation, PlaysTheModemOnADirectLine) {
  Config.Init1.clear();
  RunUntilIdle();
  Say("ATZ\r");
  EXPECT_EQ(Modem->GetResponse(), ModemResult::Nothing);
  EXPECT_EQ(Heard(), "ATZ\r\r\nOK\r\n");
  Say("atdt1\r");
  EXPECT_EQ(Modem->GetResponse(), ModemResult::Connect);
  EXPECT_EQ(Heard(), "atdt1\r\r\nCONNECT 19200\r\n");
}

}  // namespace
