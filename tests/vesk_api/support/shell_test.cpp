/*
 * Runs real shell commands to check how command lines are built from templates and how outside
 * programs are started and waited for. The builder tests put awkward values into a template and
 * compare what the shell then prints. The others look at exit statuses, at the files a command
 * leaves behind and at what the observer was told.
 */
#include "vesk_api/support/shell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

namespace {

TEST(CommandBuilder, DeliversAnyValueAsOneWordHoweverTheTemplateQuotesIt) {
  const TTestSystem system;
  // The last value holds %b, which is itself a macro below: replacing inside text already put in
  // would turn it into "other".
  for (const std::string value :
       {"plain", "", "a b", "x;touch pwned", "$(touch pwned)`touch pwned`", "'\"\\", "%b\n*"}) {
    for (const char *command : {"printf '[%s]' %a", "printf '[%s]' \"%a\"", "printf '[%s]' '%a'",
                                R"sh(printf %s "$(printf '[%s]' %a)")sh", R"sh(printf %s "$(printf '[%s]' "%a")")sh",
                                R"sh(printf %s "`printf '[%s]' %a`")sh", R"sh((printf '[%s]' "$(true)%a"))sh"}) {
      const std::string line = BuildCommand(command, {TMacro::Word("%a", value), TMacro::Word("%b", "other")});
      EXPECT_EQ(Shell(line).Output, "[" + value + "]") << line;
    }
  }
  EXPECT_FALSE(system.Exists("pwned"));
}

TEST(CommandBuilder, GuardsOptionsAndKeepsOnlyAMasksWildcards) {
  const TTestSystem system;
  system.Write("a *b/1.pkt", "");
  system.Write("a xb/2.pkt", "");
  // The directory's * must be taken literally while the * and ? of the last part stay live. Were
  // both live, "a xb/2.pkt" would be printed as well.
  EXPECT_EQ(Shell(BuildCommand("echo %f", {TMacro::Mask("%f", "a *b/*.pk?")})).Output, "a *b/1.pkt\n");
  // zip would take a bare -T for an option, and the second %a stays because only the first is
  // asked for.
  EXPECT_EQ(BuildCommand("zip %a %a", {TMacro::Path("%a", "-T")}, Occurrences::First), "zip ./-T %a");
}

TEST(ExternalCommand, RunsInItsDirectoryOrNotAtAll) {
  const TTestSystem system;
  system.MakeDirectory("work");
  EXPECT_EQ(RunExternal("touch made; exit 3", {.Directory = "work"}), 3);
  EXPECT_TRUE(system.Exists("work/made"));
  EXPECT_NE(RunExternal("touch made", {.Directory = "missing"}), 0);
  EXPECT_FALSE(system.Exists("made"));
  // The shell kills itself here, and an end by a signal must not pass for status 0.
  EXPECT_NE(RunExternal("kill -PIPE $$"), 0);
}

// The first command cannot end before the second has begun, so the group must run them at once.
TEST(ExternalCommands, RunAtTheSameTimeAndTellEachOnesStatus) {
  const TTestSystem system;
  ASSERT_EQ(Shell("mkfifo pipe").Status, 0);
  std::vector<bool> observed;
  ObserveExternalCommands([&](bool running) { observed.push_back(running); });
  {
    TExternalCommands commands;
    // Opening a fifo for reading blocks until somebody opens it for writing, and the timeout
    // bounds that wait.
    EXPECT_EQ(commands.Start("timeout 20 sh -c 'read line <pipe'; exit 3"), 0U);
    EXPECT_EQ(commands.Start("echo >pipe"), 1U);
    // A command that could not start takes no number, so the next one below gets 2.
    EXPECT_EQ(commands.Start("true", {.Directory = "missing"}), std::nullopt);
    std::vector<std::pair<size_t, int>> ended;
    while (const auto one = commands.WaitForOne()) ended.emplace_back(one->Number, one->Status);
    EXPECT_THAT(ended, testing::UnorderedElementsAre(std::pair<size_t, int>{0, 3}, std::pair<size_t, int>{1, 0}));
    EXPECT_EQ(commands.Start("true"), 2U);
  }
  ObserveExternalCommands(nullptr);
  // The two overlapping commands give one true and one false between them; the last command gives
  // the second pair, though nobody waits for it by hand.
  EXPECT_EQ(observed, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
