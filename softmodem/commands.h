// The AT command language, and the "+++" that leads back to it from a call.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vesk_api/support/clock.h"

struct TAtCommand {
  char Letter;     // upper case
  uint32_t Value;  // 0 when left out; for 'D' all the digits of the number, 0 if there are too many

  bool operator==(const TAtCommand &) const = default;
};

// The one-letter commands of a line, or nothing if it is no AT line. Those with a prefix (&C1, %C0, +FCLASS=2) only
// tune hardware that is not here, and are left out.
std::optional<std::vector<TAtCommand>> ParseCommandLine(std::string_view line);

// Finds a pause, "+++" and another pause in what the terminal sends during a call.
class TEscapeDetector {
 public:
  void FromTerminal(std::string_view bytes);
  // A caller must not be able to silence the line by having "+++" echoed.
  void FromCall(std::string_view bytes);
  bool Escaped() const { return Pluses == 3 && TimeUp(QuietAt); }

 private:
  static constexpr int64_t GuardTime = 40;

  int Pluses = 0;
  TDeadline QuietAt = TimerSet(GuardTime);
};
