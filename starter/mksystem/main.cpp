// mksystem SOURCES DIRECTORY: lays out a new system directory. It appears whole or not at all.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "starter/mksystem/layout.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"

namespace {

bool ReadSources(const std::string &directory, std::vector<TSection> &sections) {
  for (const std::string &name : ListDirectory(directory)) {
    if (name.ends_with(".def") && !ReadSource(JoinPath(directory, name), sections)) return false;
  }
  return !sections.empty() || Complain(directory, "holds no .def file with a section");
}

bool InstallFile(const std::string &source, std::string_view target) {
  auto bytes = ReadFile(source);
  if (!bytes) return Complain(source, "cannot be read");
  if (ExtensionOf(target) == ".esc") {
    target = WithoutExtension(target);
    bytes = Unescape(*bytes);
  }
  if (!bytes) return Complain(source, "unknown escape");
  return ReplaceFile(target, *bytes) || Complain(target, "cannot be written");
}

bool InstallTree(const std::string &source, const std::string &target) {
  return std::ranges::all_of(ListDirectory(source), [&](const std::string &name) {
    const std::string from = JoinPath(source, name), to = JoinPath(target, name);
    return IsDirectory(from) ? InstallTree(from, to) : InstallFile(from, to);
  });
}

bool MakeSystem(const std::string &sources, const std::string &target) {
  if (FileInfo(target, Links::DontFollow)) return Complain(target, "exists already");
  std::vector<TSection> sections;
  if (!ReadSources(sources, sections)) return false;

  std::string scratch = target + ".XXXXXX";
  if (!mkdtemp(scratch.data())) return Complain(target, "cannot be created");
  const bool made = chdir(scratch.c_str()) == 0 && LayOut(sections) && InstallTree(JoinPath(sources, "files"), "") &&
                    (RenameFile(scratch, target) || Complain(target, "cannot be created"));
  if (!made) RemoveTree(scratch);
  return made;
}

}  // namespace

int main(int argc, char **argv) {
  IgnoreWriteSignals();
  if (argc != 3) {
    Complain("Usage", "mksystem SOURCES DIRECTORY");
    return EXIT_FAILURE;
  }
  return MakeSystem(AbsolutePath(argv[1]), AbsolutePath(TrimRight(argv[2], "/"))) ? EXIT_SUCCESS : EXIT_FAILURE;
}
