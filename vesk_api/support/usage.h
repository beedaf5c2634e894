// What every program does first with its command line: -h and --help show the usage and touch nothing, and a word
// that begins like an option and is none is an error, shown with the usage.
#pragma once

#include <string_view>

constexpr bool IsHelpWord(std::string_view word) { return word == "-h" || word == "--help"; }

// Prints the usage: when it was asked for, to standard output, else to standard error. Gives the exit status.
int ShowUsage(std::string_view usage, bool asked);
