#pragma once

#include <string>

#include "vesk_api/support/file.h"

// A new pseudo-terminal in raw mode. Both descriptors block and are closed on exec; `Slave` is closed after a failure.
struct TPseudoTerminal {
  TDescriptor Master;
  TDescriptor Slave;
  std::string Name;  // of the slave

  TPseudoTerminal();
};
