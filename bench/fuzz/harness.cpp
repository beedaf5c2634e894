// The entry points of libFuzzer, with two options of our own:
//
//   --seeds=DIRECTORY   writes the target's seeds there, and its dictionary to DIRECTORY.dict, and ends
//   --show              prints what the system sends and logs, for seeing how far an input gets
#include "bench/fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/network.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t LongestWait = 24 * 60 * 60 * 1000;  // milliseconds
constexpr uint64_t LargestFile = 256 << 20;           // the files lie in memory

// The same day for every input, and no end of patience.
class TInputClock : public TFakeClock {
 public:
  explicit TInputClock(TFuzzTarget &target) : Target(target) { SetLocalTime(1997, 5, 1); }

  int Poll(std::span<pollfd> descriptors, int milliseconds) override {
    const int ready = TFakeClock::Poll(descriptors, milliseconds);
    if (ready == 0 && milliseconds != 0) Target.OnIdle();
    return ready;
  }

  int64_t Milliseconds() override {
    const int64_t now = TFakeClock::Milliseconds();
    Demand(now < LongestWait, "the wait ends");
    return now;
  }

 private:
  TFuzzTarget &Target;
};

// Everything below the working directory.
class TSnapshot {
 public:
  TSnapshot() {
    for (const auto &entry : fs::recursive_directory_iterator(".")) {
      Entries[entry.path()] = {FileInfo(entry.path().native()), ReadFile(entry.path().native())};
    }
  }

  void Restore() {
    std::vector<std::string> added;
    for (const auto &entry : fs::recursive_directory_iterator(".")) {
      if (!Entries.contains(entry.path())) added.push_back(entry.path());
    }
    for (const std::string &path : added) RemoveTree(path);
    for (auto &[path, entry] : Entries) {
      if (FileInfo(path) == entry.Info) continue;
      Demand(entry.Bytes ? ReplaceFile(path, *entry.Bytes) : BuildPath(path), "the directory can be put back");
      // Dated back, or a change within one tick of the file system's clock would go unseen.
      SetFileTime(path, Now() - 1);
      entry.Info = FileInfo(path);
    }
  }

 private:
  struct TEntry {
    std::optional<TFileInfo> Info;
    std::optional<std::string> Bytes;  // none for a directory
  };

  std::map<std::string, TEntry> Entries;
};

// The directory that holds nothing but the system directory; in memory where the machine has such a place.
class TEnclosure {
 public:
  TEnclosure() {
    const char *parent = getenv(Variable);
    Path = JoinPath(parent ? parent : IsDirectory("/dev/shm") ? "/dev/shm" : "/tmp", "FuzzXXXXXX");
    Demand(mkdtemp(Path.data()) && setenv(Variable, Path.c_str(), true) == 0, "there is room for a system directory");
  }
  ~TEnclosure() { RemoveTree(Path); }

  bool Intact() const { return ListDirectory(Path).size() == 1; }

 private:
  static constexpr char Variable[] = "ZUZOVAD_TEST_DIRECTORY";

  std::string Path;
};

TInput Parse(std::string_view bytes) {
  TInput input{.Options = static_cast<uint8_t>(bytes.front())};
  for (size_t start = 1, end = 0; end != bytes.npos; start = end + Separator.size()) {
    end = bytes.find(Separator, start);
    input.Pieces.push_back(bytes.substr(start, end - start));
  }
  return input;
}

// What each descriptor leads to, but for the lock files that the process keeps open on purpose (a lock file that is
// open holds no lock by itself) and for the listing's own.
std::map<int, std::string> OpenFiles() {
  std::map<int, std::string> files;
  for (const fs::directory_entry &entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string file = fs::read_symlink(entry.path(), error).string();
    const auto number = ParseNumber(entry.path().filename().string());
    if (number && !file.starts_with("/proc/") && FileNameOf(file) != LockFileName) files[*number] = file;
  }
  return files;
}

std::string OpenedSince(const std::map<int, std::string> &before) {
  std::string opened;
  for (const auto &[number, file] : OpenFiles()) {
    if (const auto known = before.find(number); known == before.end() || known->second != file) opened += " " + file;
  }
  return opened;
}

bool showing = false;

// libFuzzer's own paths are relative to where it was started, so we are in the system directory only while we work.
class THarness {
 public:
  THarness() {
    Target->Write("secret", Secret);
    Snapshot = TSnapshot();
    Leave();
  }

  void WriteSeeds(const std::string &directory) {
    Enter();
    const TTexts seeds = Target->Seeds();
    Leave();
    for (size_t i = 0; i < seeds.size(); i++)
      Target->Write(AbsolutePath(Format("%s/seed%03d", directory, i)), seeds[i]);

    std::string dictionary;
    for (const std::string &word : Target->Dictionary() + TTexts{std::string(Separator), "../", "secret", "%s%n"}) {
      dictionary += '"';
      for (const uint8_t byte : word) dictionary += Format("\\x%02X", byte);
      dictionary += "\"\n";
    }
    Target->Write(AbsolutePath(directory + ".dict"), dictionary);
  }

  void Run(const TInput &input) {
    Enter();
    const auto openBefore = OpenFiles();
    {
      TInputClock clock(*Target);
      Target->Run(input);
    }
    if (showing) std::fprintf(stderr, "\n%s", Target->Log.Text().c_str());
    const std::string opened = OpenedSince(openBefore);
    Demand(opened.empty(), "no descriptor is left open:" + opened);
    Demand(Enclosure.Intact(), "nothing is written outside the system directory");
    Demand(Target->Read("secret") == Secret, "other files are left alone");

    Target->Log.Messages.clear();
    Target->Config = Settings;
    Snapshot->Restore();
    Leave();
  }

 private:
  void Enter() const { fs::current_path(Target->Path()); }
  void Leave() const { fs::current_path(StartDirectory); }

  const fs::path StartDirectory = fs::current_path();
  const TFileSizeLimit SizeLimit{LargestFile};
  const TEnclosure Enclosure;
  const std::unique_ptr<TFuzzTarget> Target = MakeFuzzTarget();
  const TConfig Settings = Target->Config;
  std::optional<TSnapshot> Snapshot;
};

THarness &Harness() {
  static THarness harness;
  return harness;
}

}  // namespace

std::string Seed(uint8_t options, const TTexts &pieces) {
  std::string seed(1, static_cast<char>(options));
  for (const std::string &piece : pieces) seed.append(&piece == &pieces.front() ? "" : Separator).append(piece);
  return seed;
}

TTexts operator+(TTexts first, const TTexts &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void Demand(bool holds, std::string_view what) {
  if (holds) return;
  std::fputs(Format("ERROR: it is not true that %s\n", what).c_str(), stderr);
  std::abort();
}

void Overhear(std::string_view bytes) {
  if (showing) std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  Demand(!Contains(bytes, Secret), "secrets stay unseen");
}

extern "C" int LLVMFuzzerInitialize(int *count, char ***arguments) {
  Demand(EnterPrivateNetwork(), "user and network namespaces are allowed");
  THarness &harness = Harness();
  for (const std::string_view argument : std::span(*arguments, *count)) {
    constexpr std::string_view SeedsOption = "--seeds=";
    if (argument == "--show") showing = true;
    if (!argument.starts_with(SeedsOption)) continue;
    harness.WriteSeeds(std::string(argument.substr(SeedsOption.size())));
    std::exit(EXIT_SUCCESS);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size != 0) Harness().Run(Parse({reinterpret_cast<const char *>(data), size}));
  return 0;
}
