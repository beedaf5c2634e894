// What every program does first with its command line: -h and --help show the usage and touch nothing, and a word
// that begins like an option and is none is an error, shown with the usage.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

constexpr bool IsHelpWord(std::string_view word) { return word == "-h" || word == "--help"; }
// The options of a program that has none but -h and --help.
constexpr bool BeginsLikeAnOption(std::string_view word) { return word.starts_with('-'); }

enum class TAsked { Run, Help, Refused };

// Help when -h or --help is among the words, whatever else is. Else Refused when the program cannot run with them
// (`runnable` false) or when `isUnknown` holds for a word, else Run.
TAsked Asked(std::span<const char *const> words, bool runnable,
             const std::function<bool(std::string_view)> &isUnknown = BeginsLikeAnOption);

// For Help the usage goes to standard output, and the exit status is 0; for Refused to standard error, and it is 1.
// Nothing is shown for Run, and the program goes on.
[[nodiscard]] std::optional<int> ShowUsage(std::string_view usage, TAsked asked);
