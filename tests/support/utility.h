// Running FBUTIL, MBUTIL or UBUTIL in the working directory.
#pragma once

#include <string_view>

#include "tests/support/process.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/shell.h"

// `words` are shell text.
inline TShellResult RunProgram(std::string_view name, std::string_view words) {
  return Shell(Format("%s %s", ShellQuote(ProgramPath(name)), words));
}
