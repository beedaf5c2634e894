// Loaded into a program with LD_PRELOAD, to bring bad luck at an exact point of its work. It counts the calls that
// change a file, from 1, and reads the environment:
//
//   MISHAP_KILL=n      the program is killed in call n; of a write, the pages before the middle reach the file
//   MISHAP_FULL=n      from call n on, no file can grow
//   MISHAP_COUNT=path  receives the number of calls when the program ends
//
// The commands that the program runs are left alone.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

long Setting(const char *name) { return getenv(name) ? strtol(getenv(name), nullptr, 10) : 0; }

struct TMishap {
  long KillAt = Setting("MISHAP_KILL");
  long FullFrom = Setting("MISHAP_FULL");
  std::atomic<long> Calls = 0;

  TMishap() { unsetenv("LD_PRELOAD"); }
  ~TMishap() {
    const char *path = getenv("MISHAP_COUNT");
    if (FILE *file = path ? fopen(path, "w") : nullptr) {
      fprintf(file, "%ld", Calls.load());
      fclose(file);
    }
  }
} mishap;

template <typename... Arguments>
long CallReal(const char *name, Arguments... arguments) {
  return reinterpret_cast<long (*)(Arguments...)>(dlsym(RTLD_NEXT, name))(arguments...);
}

template <typename... Arguments>
int Change(const char *name, Arguments... arguments) {
  if (++mishap.Calls == mishap.KillAt) raise(SIGKILL);
  return static_cast<int>(CallReal(name, arguments...));
}

// `write` takes the number of bytes to write.
template <typename Write>
ssize_t WriteTo(int descriptor, off_t offset, size_t size, Write write) {
  struct stat file {};
  if (fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) return write(size);
  const long call = ++mishap.Calls;  // writes may come from several threads
  if (call == mishap.KillAt) {
    const off_t cut = (offset + static_cast<off_t>(size / 2)) / getpagesize() * getpagesize();
    if (cut > offset) write(cut - offset);
    raise(SIGKILL);
  }
  const bool full = mishap.FullFrom != 0 && call >= mishap.FullFrom;
  if (!full || offset + static_cast<off_t>(size) <= file.st_size) return write(size);
  errno = ENOSPC;
  return -1;
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

ssize_t pwrite(int descriptor, const void *bytes, size_t size, off_t offset) {
  return WriteTo(descriptor, offset, size,
                 [&](size_t count) { return CallReal("pwrite", descriptor, bytes, count, offset); });
}

ssize_t write(int descriptor, const void *bytes, size_t size) {
  return WriteTo(descriptor, lseek(descriptor, 0, SEEK_CUR), size,
                 [&](size_t count) { return CallReal("write", descriptor, bytes, count); });
}

int ftruncate(int descriptor, off_t size) noexcept { return Change("ftruncate", descriptor, size); }

int unlink(const char *path) noexcept { return Change("unlink", path); }

int rename(const char *from, const char *to) noexcept { return Change("rename", from, to); }

int renameat2(int fromDirectory, const char *from, int toDirectory, const char *to, unsigned flags) noexcept {
  return Change("renameat2", fromDirectory, from, toDirectory, to, flags);
}
}
#pragma GCC visibility pop
