/*
 * Opens both ends of a new pseudo-terminal, in a fixed order: the slave can be opened by name only
 * after the master has been granted and unlocked.
 */
#include "comm/pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>

#include <array>
#include <cstdlib>

TPseudoTerminal::TPseudoTerminal() {
  constexpr int Flags = O_RDWR | O_NOCTTY | O_CLOEXEC;
  std::array<char, 32> name{};
  Master = TDescriptor(posix_openpt(Flags));
  if (grantpt(Master.Get()) != 0 || unlockpt(Master.Get()) != 0 ||
      ptsname_r(Master.Get(), name.data(), name.size()) != 0)
    return;
  Name = name.data();
  Slave = TDescriptor(open(Name.c_str(), Flags));

  // Raw mode keeps the terminal from echoing or translating the bytes that pass through.
  termios settings{};
  tcgetattr(Slave.Get(), &settings);
  cfmakeraw(&settings);
  tcsetattr(Slave.Get(), TCSANOW, &settings);
}
