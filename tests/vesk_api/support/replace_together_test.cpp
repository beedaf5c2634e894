/*
 * Checks that a set of files is replaced as a whole, in process first and then by a separate
 * program that a preloaded library kills on the way. The fixture writes the old texts, runs that
 * program and sums up in one word what the three files hold. The kill test lets one run finish to
 * learn how many steps it has, then starts afresh for each step, kills the run there, settles the
 * files and only then looks at them.
 */
#include "vesk_api/support/replace_together.h"

#include <gmock/gmock.h>

#include <csignal>
#include <set>

#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

// A shell reports a child that a signal ended as 128 plus the signal's number, so SIGKILL, which
// is 9, shows as 137.
constexpr int Killed = 128 + SIGKILL;

class Replacement : public testing::Test {
 protected:
  const std::vector<std::string> Names{"index", "data", "notes"};
  TTestSystem System;

  void WriteOld() const {
    for (const std::string &name : Names) System.Write(name, "old " + name);
  }

  // `mishap` is a setting of tests/preload/mishap.cpp.
  int Replace(std::string_view mishap) const {
    std::string words;
    for (const std::string &name : Names) words += ' ' + name;
    // In a sanitized build ASan refuses to start when another library is loaded ahead of its
    // runtime, as mishap.so is, hence the option. Each name in `words` brings its own leading
    // space.
    return Shell(Format("ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=%s %s %s%s",
                        ShellQuote(ProgramPath("mishap.so")), mishap, ShellQuote(ProgramPath("replace_files")), words))
        .Status;
  }

  // "old", "new", or "mixed".
  std::string Contents() const {
    std::string seen;
    for (const std::string &name : Names) {
      const std::string text = System.Read(name);
      const std::string age = text.substr(0, text.find(' '));
      // An empty or cut-off file counts as mixed too, since it is not its age, a space and its own
      // name.
      if (text != age + " " + name || (!seen.empty() && seen != age)) return "mixed";
      seen = age;
    }
    return seen;
  }
};

TEST_F(Replacement, ReplacesEveryFile) {
  WriteOld();
  ASSERT_TRUE(ReplaceTogether(Names, [](TNewFiles &files) {
    for (TScratchFile &file : files) file.Write("x");
    return true;
  }));
  for (const std::string &name : Names) EXPECT_EQ(System.Read(name), "x");
  EXPECT_FALSE(ReplaceTogether(Names, [](TNewFiles &) { return false; }));
  EXPECT_EQ(System.Read("data"), "x");
  // The -A lists dot files as well, so a scratch file left behind would show.
  EXPECT_EQ(Shell("ls -A").Output, "data\nindex\nnotes\n");
}

// Whichever change to the files a kill interrupts, settling afterwards leaves them all old or all new, and no staged
// file behind. The killed process's own scratch files stay, and ListDirectory does not show them.
TEST_F(Replacement, IsSettledAsAWholeAfterAKillAtAnyStep) {
  WriteOld();
  ASSERT_EQ(Replace("MISHAP_COUNT=count"), 0);
  ASSERT_EQ(Contents(), "new");
  const uint64_t steps = LeadingNumber(System.Read("count"));
  ASSERT_GE(steps, Names.size() + 1) << "a rename for each staged file and one for the first";

  std::set<std::string> outcomes;
  for (uint64_t step = 1; step <= steps; step++) {
    // The round before may have left the files new.
    WriteOld();
    ASSERT_EQ(Replace(Format("MISHAP_KILL=%d", step)), Killed) << step;
    ASSERT_TRUE(SettleReplacement(Names)) << step;
    outcomes.insert(Contents());
    EXPECT_NE(Contents(), "mixed") << step;
    EXPECT_THAT(Shell("ls -A").Output, testing::Not(testing::HasSubstr("staged"))) << step;
  }
  // Both must turn up, or settling that goes one way whatever the step would pass.
  EXPECT_EQ(outcomes, (std::set<std::string>{"old", "new"}));
}

}  // namespace
