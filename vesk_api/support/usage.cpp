#include "vesk_api/support/usage.h"

#include <cstdio>
#include <cstdlib>

int ShowUsage(std::string_view usage, bool asked) {
  FILE *stream = asked ? stdout : stderr;
  fwrite(usage.data(), 1, usage.size(), stream);
  fflush(stream);
  return asked ? EXIT_SUCCESS : EXIT_FAILURE;
}
