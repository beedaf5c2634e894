// scripts/call, with which a sysop calls the board from a UTF-8 terminal.
#include <gmock/gmock.h>

#include "comm/tcpip.h"
#include "tests/support/channels.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "tests/support/tmux.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"

namespace {

TEST(CallScript, TranslatesBothWhatTheBoardSendsAndWhatIsTyped) {
  const TTestSystem scratch;
  TTcpip board;
  // Port 0 lets the system choose a free one, which ListenPort then gives to the script.
  ASSERT_TRUE(board.Initialize(0));
  const TTmux terminal(Format("%s %u", ShellQuote(SourcePath("scripts/call")), board.ListenPort()));
  ASSERT_TRUE(WaitUntil([&] { return board.WaitClient(); }));
  // Code page 437 bytes: 0x82 is é, 0xC4 is ─ and 0x9C is £.
  board.SendBytes("Caf\x82 \xC4\xC4 \x9C\r\n");
  EXPECT_TRUE(terminal.Shows("Café ── £"));
  terminal.Type("Café ½€\x03");
  // One byte for each of the eight characters typed. The euro sign has no place in the code page
  // and becomes "?", while Control-C goes to the board as it is.
  EXPECT_EQ(ReadCount(board, 8), "Caf\x82 \xAB?\x03");
  board.ClosePort();
  EXPECT_TRUE(terminal.Ends());
}

}  // namespace
