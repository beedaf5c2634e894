// What every program does with -h, --help and an option that it does not know: it says how it is used, and touches
// nothing, even in a live system directory. And that it loads no library from the directory that it runs in.
#include <gmock/gmock.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

struct TProgram {
  const char *Name;
  const char *Usage;  // a part of it
};

constexpr TProgram Programs[] = {
    {"station", "Usage: station"},     {"reader", "Usage: reader"},  {"FBUTIL", "-U[K]     Update FILEBASE"},
    {"MBUTIL", "-L        Link"},      {"UBUTIL", "-P        Pack"}, {"mksystem", "Usage: mksystem"},
    {"softmodem", "Usage: softmodem"},
};

TEST(EveryProgram, ShowsItsUsageOnHelpAndRefusesAnUnknownOptionTouchingNothing) {
  const TTestSystem scratch;
  for (const TProgram &program : Programs) {
    const auto run = [&](std::string_view words, std::string_view streams) {
      return Shell(
          Format("env -u TERM -u VESK_CONFIG %s %s %s", ShellQuote(ProgramPath(program.Name)), words, streams));
    };
    for (const char *help : {"-h", "--help"}) {
      const TShellResult asked = run(help, "2>/dev/null");
      EXPECT_EQ(asked.Status, 0) << program.Name << " " << help;
      EXPECT_THAT(asked.Output, HasSubstr(program.Usage)) << program.Name << " " << help;
    }
    for (const char *wrong : {"-q", "--quiet"}) {
      const TShellResult refused = run(wrong, "");
      EXPECT_EQ(refused.Status, 1) << program.Name << " " << wrong;
      EXPECT_THAT(refused.Output, HasSubstr(program.Usage)) << program.Name << " " << wrong;
    }
    EXPECT_THAT(scratch.List(), IsEmpty()) << program.Name;
  }
}

// A caller can upload a file of any name, and the sysop may well run a program among the uploads.
TEST(EveryProgram, LoadsNoLibraryFromTheDirectoryThatItRunsIn) {
  const TTestSystem uploads;
  for (const char *library :
       {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libncursesw.so.6", "libtinfo.so.6",
        "libvesk_api.so", "libplyx.so", "libcomm.so", "libmailstore.so", "libbbs.so", "libwidgets.so"}) {
    uploads.Write(library, "not a library\n");
    uploads.Write(Format("glibc-hwcaps/x86-64-v2/%s", library), "not a library\n");
  }
  for (const TProgram &program : Programs) {
    const TShellResult asked =
        Shell(Format("env -u TERM -u VESK_CONFIG %s -h 2>&1", ShellQuote(ProgramPath(program.Name))));
    EXPECT_EQ(asked.Status, 0) << program.Name << ": " << asked.Output;
    EXPECT_THAT(asked.Output, HasSubstr(program.Usage)) << program.Name;
  }
}

}  // namespace
