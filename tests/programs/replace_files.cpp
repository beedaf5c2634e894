// Replaces the files named on the command line together, each by "new " and its name.
#include <string>
#include <vector>

#include "vesk_api/support/replace_together.h"

int main(int argc, char **argv) {
  const std::vector<std::string> paths(argv + 1, argv + argc);
  const bool replaced = ReplaceTogether(paths, [&](TNewFiles &files) {
    for (size_t i = 0; i < paths.size(); i++) files[i].Write("new " + paths[i]);
    return true;
  });
  return replaced ? 0 : 1;
}
