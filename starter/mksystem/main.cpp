// mksystem [SOURCES] DIRECTORY: lays out a new system directory. It appears whole or not at all.
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "starter/mksystem/layout.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/signals.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/usage.h"

namespace {

constexpr char Usage[] =
    "Usage: mksystem [SOURCES] DIRECTORY\n"
    "       mksystem -h | --help\n"
    "Lays out a new system DIRECTORY from the starter's SOURCES, by default those installed with the program.\n"
    "See mksystem(1).\n";

// Where `cmake --install` puts the starter, seen from the program's directory, wherever the prefix was.
std::string InstalledStarter() {
  // readlink neither ends the text with a zero byte nor grows the buffer; it gives a length. The
  // string therefore starts at full size and is cut to that length, or to nothing when the call
  // fails with -1.
  std::string program(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
  program.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return JoinPath(DirectoryOf(program), STARTER_FROM_PROGRAM);
}

bool ReadSources(const std::string &directory, std::vector<TSection> &sections) {
  for (const std::string &name : ListDirectory(directory)) {
    if (name.ends_with(".def") && !ReadSource(JoinPath(directory, name), sections)) return false;
  }
  // Directories without a .def file and .def files that hold only comments end here alike, since
  // what counts is whether a section was found.
  return !sections.empty() || Complain(directory, "holds no .def file with a section");
}

bool InstallFile(const std::string &source, std::string_view target) {
  auto bytes = ReadFile(source);
  if (!bytes) return Complain(source, "cannot be read");
  // An .esc file is installed decoded and without that ending, so motd.esc becomes motd. Other
  // files are copied byte for byte.
  if (ExtensionOf(target) == ".esc") {
    target = WithoutExtension(target);
    bytes = Unescape(*bytes);
  }
  if (!bytes) return Complain(source, "unknown escape");
  return ReplaceFile(target, *bytes) || Complain(target, "cannot be written");
}

bool InstallTree(const std::string &source, const std::string &target) {
  // all_of stops at the first name that fails, and the false passes up through each level of the
  // recursion.
  return std::ranges::all_of(ListDirectory(source), [&](const std::string &name) {
    const std::string from = JoinPath(source, name), to = JoinPath(target, name);
    return IsDirectory(from) ? InstallTree(from, to) : InstallFile(from, to);
  });
}

bool MakeSystem(const std::string &sources, const std::string &target) {
  if (FileInfo(target, Links::DontFollow)) return Complain(target, "exists already");
  std::vector<TSection> sections;
  if (!ReadSources(sources, sections)) return false;

  // The scratch directory stands beside the target, so the rename at the end stays within one
  // directory. mkdtemp replaces the six X in place, and `scratch` then holds the real name.
  std::string scratch = target + ".XXXXXX";
  if (!mkdtemp(scratch.data())) return Complain(target, "cannot be created");
  // The order matters. LayOut and InstallTree write relative to the working directory, hence chdir
  // first and the empty target. The rename comes last, so that the target's name never stands for
  // a half-filled directory.
  const bool made = chdir(scratch.c_str()) == 0 && LayOut(sections) && InstallTree(JoinPath(sources, "files"), "") &&
                    (RenameFile(scratch, target) || Complain(target, "cannot be created"));
  if (!made) RemoveTree(scratch);
  return made;
}

}  // namespace

int main(int argc, char **argv) {
  const std::span<const char *const> words(argv + 1, argv + argc);
  if (const auto status = ShowUsage(Usage, Asked(words, !words.empty() && words.size() <= 2))) return *status;
  IgnoreWriteSignals();
  // Both paths are made absolute here, because MakeSystem changes the working directory before it
  // uses them again.
  const std::string sources = words.size() == 2 ? AbsolutePath(words[0]) : InstalledStarter();
  if (!IsDirectory(sources)) {
    Complain(sources, "is no starter: name the sources, as in mksystem starter DIRECTORY");
    return EXIT_FAILURE;
  }
  // Slashes at the end must go: the scratch name is the target with a suffix, and "new/" would put
  // it inside a directory that does not exist yet.
  return MakeSystem(sources, AbsolutePath(TrimRight(words.back(), "/"))) ? EXIT_SUCCESS : EXIT_FAILURE;
}
