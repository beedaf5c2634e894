// What every fuzz target stands on. An input runs on a fake clock, in a network with nothing but loopback, and in a
// system directory that is put back as it was afterwards. Beside what the sanitizers find, an input fails when it
//
//   - leaves a file outside the system directory, or changes the file "secret" in it,
//   - is sent the `Secret`,
//   - leaves a descriptor open, or
//   - keeps the system waiting for more than a day.
//
// An input is a byte of options, which each target reads in its own way, and then pieces with `Separator` between them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/echo_system.h"

inline constexpr std::string_view Separator = "|~";
// The text of whatever a stranger must not get to see.
inline constexpr char Secret[] = "Nobody may see this.";

using TTexts = std::vector<std::string>;

struct TInput {
  uint8_t Options = 0;
  std::vector<std::string_view> Pieces;

  bool Has(uint8_t option) const { return (Options & option) != 0; }
  std::string_view Piece(size_t index) const { return index < Pieces.size() ? Pieces[index] : ""; }
};

std::string Seed(uint8_t options, const TTexts &pieces);
TTexts operator+(TTexts first, const TTexts &second);

// What its constructor lays out in the system directory, and sets in `Config`, is what every input starts from.
class TFuzzTarget : public TEchoSystem {
 public:
  virtual ~TFuzzTarget() = default;

  virtual TTexts Seeds() = 0;
  virtual TTexts Dictionary() const = 0;
  virtual void Run(const TInput &input) = 0;
  // The system has slept, with nothing to read.
  virtual void OnIdle() {}
};

// Each target's file defines it.
std::unique_ptr<TFuzzTarget> MakeFuzzTarget();

// Ends the program as a finding unless it holds.
void Demand(bool holds, std::string_view what);
// For all that the system sends to a stranger.
void Overhear(std::string_view bytes);
