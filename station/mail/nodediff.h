// The weekly editions of a nodelist (NAME.ddd, by day of the year), and the nodediffs that lead from one to the next.
//
//   first line   repeats the first line of the edition that the nodediff applies to
//   An           the next n lines of the nodediff are added
//   Cn, Dn       the next n lines of the old edition are copied, or dropped
#pragma once

#include <optional>
#include <string>
#include <string_view>

class TLog;
class TStatus;

struct TEdition {
  std::string Name;  // as it is spelt on disk
  int Day = 0;
};

// A day number more than two weeks ahead of today is last year's.
std::optional<TEdition> NewestEdition(std::string_view directory, std::string_view nodelist);

// Applies the next nodediff, when there is one, and deletes it and the old edition. One that does not fit is logged and
// changes nothing. Returns the edition reached, or nothing when the list has none. `log` and `status` may be null.
std::optional<TEdition> UpdateNodelist(std::string_view directory, std::string_view nodelist, std::string_view nodediff,
                                       TLog *log, TStatus *status);
