/*
 * Gives a test a directory of its own and the means to fill and inspect it, byte by byte where
 * needed. Both classes change state of the whole process, the working directory or the file size
 * limit, and their destructors put back the value found at construction. Objects of one class must
 * therefore end in the reverse order of their making.
 */
#include "tests/support/test_system.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <tuple>

#include "vesk_api/support/signals.h"

namespace {

void Require(bool done, const std::string &what) {
  if (!done) throw std::runtime_error("cannot " + what);
}

// Returns the limit it replaces, so one function serves both to set and to restore. Only the soft
// limit changes; the hard one stays, and the old value can be set again.
uint64_t ExchangeSizeLimit(uint64_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  const uint64_t previous = std::exchange(limit.rlim_cur, bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
  return previous;
}

// Not TMPDIR: the path must be short, because it has to fit the 63 characters of a directory setting.
std::string RootTemplate() {
  const char *parent = getenv("ZUZOVAD_TEST_DIRECTORY");
  return JoinPath(parent ? parent : "/tmp", "ZuzoXXXXXX");
}

}  // namespace

TTestSystem::TTestSystem() : Root(RootTemplate()), PreviousDirectory(AbsolutePath("")) {
  IgnoreWriteSignals();
  // mkdtemp writes the final name over the X's in `Root`, so chdir must come after it.
  // `PreviousDirectory` was already taken in the initialiser list.
  Require(mkdtemp(Root.data()) && chdir(Root.c_str()) == 0, "make " + Root);
}

TTestSystem::~TTestSystem() {
  // Leaves the tree before removing it, so that the process does not stay in a deleted directory.
  std::ignore = chdir(PreviousDirectory.c_str());
  RemoveTree(Root);
}

std::string TTestSystem::Path(std::string_view name) const {
  return name.starts_with('/') ? std::string(name) : JoinPath(Root, name);
}

std::string TTestSystem::Write(std::string_view name, std::string_view bytes) const {
  Require(ReplaceFile(Path(name), bytes), "write " + Path(name));
  return Path(name);
}

std::string TTestSystem::WriteScript(std::string_view name, std::string_view shellText) const {
  std::string path = Write(name, "#!/bin/sh\n" + std::string(shellText) + "\n");
  chmod(path.c_str(), S_IRWXU);
  return path;
}

std::string TTestSystem::MakeDirectory(std::string_view name) const {
  Require(BuildPath(Path(name)), "make " + Path(name));
  return JoinPath(Path(name), "");
}

std::string TTestSystem::Read(std::string_view name) const { return ReadFile(Path(name)).value_or(""); }

bool TTestSystem::Exists(std::string_view name) const { return FileExists(Path(name)); }

std::vector<std::string> TTestSystem::List(std::string_view directory) const { return ListDirectory(Path(directory)); }

std::string Le16(uint16_t value) { return std::string(BytesOf(value)); }

std::string Le32(uint32_t value) { return std::string(BytesOf(value)); }

std::string Padded(std::string_view text, size_t width, char fill) {
  std::string field(text);
  // Also cuts: "abc" at width 2 gives "ab".
  field.resize(width, fill);
  return field;
}

uint16_t Le16At(std::string_view bytes, size_t offset) { return RecordFrom<uint16_t>(bytes.substr(offset)); }

uint32_t Le32At(std::string_view bytes, size_t offset) { return RecordFrom<uint32_t>(bytes.substr(offset)); }

std::string TextAt(std::string_view bytes, size_t offset) {
  // find gives a position from the start of `bytes`, hence the subtraction: in "x\0ab\0" at offset
  // 2 the NUL is at 4, which leaves 2 characters. Without a NUL the text runs to the end of
  // `bytes`.
  return std::string(bytes.substr(offset, bytes.find('\0', offset) - offset));
}

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937_64 generator(seed);
  std::string bytes;
  while (bytes.size() < size) bytes += BytesOf(generator());
  // Each draw adds 8 bytes, so a size of 10 takes two draws and drops the last 6 bytes.
  bytes.resize(size);
  return bytes;
}

TFileSizeLimit::TFileSizeLimit(uint64_t bytes) : Previous(ExchangeSizeLimit(bytes)) { IgnoreWriteSignals(); }

TFileSizeLimit::~TFileSizeLimit() { ExchangeSizeLimit(Previous); }
