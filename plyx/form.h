// Data entry in the active window: forms (winpbeg, a winpdef for each field, winpread) and single formatted strings.
// mask.h describes the masks; the usual ones are std::string(n, '?') and, for a password, std::string(n, 'P').
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "plyx/errors.h"

namespace plyx {

enum FieldMode : int {
  FieldNew,     // starts blank
  FieldKeep,    // starts with the target's text
  FieldUpdate,  // the same, but typing before any editing key replaces that text
};

enum Conversion : int {
  ConvertNone = 0,
  ConvertUpper = 'U',
  ConvertLower = 'L',
  ConvertMixed = 'M',
  ConvertHidden = 'P',
  ConvertDecimal = '9',
};

// Returns 0 to accept the text, else the position of the error, counted from 1. It gets the text as far as it goes:
// the blanks that the target had or that were typed, but not the padding after them.
using Validator = std::function<int(std::string &text)>;

ErrorCode winpbeg(int fieldAttr, int activeAttr);

// Adds a field and shows it. `target` must live until winpread returns; it is at once padded with blanks or cut to the
// mask's number of input positions, and comes back padded (see strtrim). The field takes at most `visibleWidth`
// columns (0: as many as it needs) and never passes the window's edge; what does not fit scrolls.
ErrorCode winpdef(int row, int col, std::string &target, std::string_view mask, int conversion, int mode,
                  Validator validate = {}, int helpCategory = 0, int visibleWidth = 0);

// Runs the window's newest form and discards it. Success: every target holds what was entered. Escaped: none changed.
ErrorCode winpread();

// Reads a string at the cursor. Between exclamation marks in the format, these letters flip a switch: C copy literal
// text into the result, E `_winfo.escEnabled`, L M U lower, mixed, upper case, P echo blanks, R (on at first) take
// Enter before the format is filled; + and - change the text attribute. `result` is empty unless it returns Success.
ErrorCode winputsf(std::string &result, std::string_view format);

}  // namespace plyx
