/*
 * Sorts the words of a command line into run, help or refused, and for the last two prints the
 * usage and gives the exit status.
 */
#include "vesk_api/support/usage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

TAsked Asked(std::span<const char *const> words, bool runnable,
             const std::function<bool(std::string_view)> &isUnknown) {
  if (std::ranges::any_of(words, IsHelpWord)) return TAsked::Help;
  if (!runnable || std::ranges::any_of(words, isUnknown)) return TAsked::Refused;
  return TAsked::Run;
}

std::optional<int> ShowUsage(std::string_view usage, TAsked asked) {
  if (asked == TAsked::Run) return std::nullopt;
  FILE *stream = asked == TAsked::Help ? stdout : stderr;
  // A string_view need not end in a null byte, so the length is passed.
  fwrite(usage.data(), 1, usage.size(), stream);
  fflush(stream);
  return asked == TAsked::Help ? EXIT_SUCCESS : EXIT_FAILURE;
}
