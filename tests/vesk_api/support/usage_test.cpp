#include "vesk_api/support/usage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCase {
  std::vector<const char *> Words;
  bool Runnable;
  TAsked Expected;
};

// Help is honoured even beside a wrong word, so that asking how to mend a command line never fails.
TEST(Usage, HelpWinsOverEveryWrongWordAndOnlyWordsThatBeginLikeOptionsAreRefused) {
  const TCase cases[] = {
      {{"config", "channel"}, true, TAsked::Run},
      {{}, true, TAsked::Run},
      {{"-q"}, true, TAsked::Refused},
      {{"config", "--quiet"}, true, TAsked::Refused},
      {{"config"}, false, TAsked::Refused},
      {{"-q", "--help"}, true, TAsked::Help},
      {{"a", "b", "c", "-h"}, false, TAsked::Help},
      {{"-help"}, true, TAsked::Refused},
      {{"/q", "h"}, true, TAsked::Run},
  };
  for (const TCase &test : cases) {
    EXPECT_EQ(Asked(test.Words, test.Runnable), test.Expected) << test.Words.size() << " words";
  }
  EXPECT_EQ(Asked(std::vector<const char *>{"/q"}, true, [](std::string_view word) { return word == "/q"; }),
            TAsked::Refused);
}

}  // namespace
