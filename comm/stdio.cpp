/*
 * Turns standard input into a source of single keys and restores it afterwards.
 */
#include "comm/stdio.h"

#include <fcntl.h>
#include <unistd.h>

TStdio::~TStdio() {
  if (Handle < 0) return;
  if (SavedSettings) tcsetattr(Handle, TCSANOW, &*SavedSettings);
  // The flags are shared with other holders of the open file and would outlast this program.
  fcntl(Handle, F_SETFL, SavedFlags);
}

bool TStdio::Initialize() {
  // A second pass would save the changed settings as the original ones.
  if (Handle >= 0) return true;
  Handle = STDIN_FILENO;
  SavedFlags = fcntl(Handle, F_GETFL);
  fcntl(Handle, F_SETFL, SavedFlags | O_NONBLOCK);

  termios settings{};
  if (tcgetattr(Handle, &settings) == 0) {
    SavedSettings = settings;
    settings.c_iflag &= ~ICRNL;
    settings.c_lflag &= ~(ISIG | ICANON | ECHO);
    settings.c_cc[VMIN] = 1;  // with 0, "no key yet" would read as the end of the input
    tcsetattr(Handle, TCSANOW, &settings);
  }
  return true;
}
