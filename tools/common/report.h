// What a maintenance program tells its user: progress on standard output, trouble on standard error.
#pragma once

#include <string>
#include <string_view>

#include "vesk_api/support/format.h"

class TReport {
 public:
  template <typename... Values>
  void Print(std::string_view format, const Values &...values) {
    Write(Format(format, values...));
  }

  // Begins an area's line, with the description in `width` columns.
  void PrintArea(std::string_view key, std::string_view description, int width) {
    Print(" +-- %-15.15s %-*.*s ", key, width, width, description);
  }

  // One line each, held back until the line of progress is complete. Only Fail changes the exit status.
  template <typename... Values>
  void Warn(std::string_view format, const Values &...values) {
    Complain(Format(format, values...));
  }
  template <typename... Values>
  void Fail(std::string_view format, const Values &...values) {
    Warn(format, values...);
    AnyFailure = true;
  }

  bool Failed() const { return AnyFailure; }

 private:
  void Write(std::string_view text);
  void Complain(std::string_view text);

  std::string Complaints;
  bool LineOpen = false;
  bool AnyFailure = false;
};
