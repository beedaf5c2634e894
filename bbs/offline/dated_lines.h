// A caller's record that is a text file of lines "<entry> <time>", oldest first. The time, in seconds since 1970, is
// when the entry was made; an entry may hold blanks. What is older than KeptDays is forgotten when the file is written.
//
// Every line ends in a line feed. A last line without one is what an append cut short left, and is not read; a line
// without a time of its own was written by an older version, and is dated by the file's last change.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

inline constexpr int64_t KeptDays = 180;

class TDatedLines {
 public:
  struct TLine {
    std::string Entry;  // the whole line, trimmed, when it has no time of its own
    time_t Dated = 0;
    bool OwnDate = true;
  };

  // Loads the file; a missing or unreadable one is empty.
  explicit TDatedLines(std::string path);

  // Whether a line so dated is forgotten.
  static bool Outlived(time_t dated);

  const std::string &Path() const { return File; }
  const std::vector<TLine> &Lines() const { return Kept; }

  // Forgets the lines that `which` holds for; the file is replaced at the next change.
  void Forget(const std::function<bool(const TLine &)> &which);
  // Makes these the lines, less those older than KeptDays, and replaces the file with them; false when that failed.
  [[nodiscard]] bool Replace(std::vector<TLine> lines);
  // Adds an entry dated now, and forgets what is older than KeptDays and the oldest beyond `most`. While nothing is
  // forgotten and the file holds just the lines, the new one is appended to it; else the file is replaced.
  [[nodiscard]] bool Add(std::string entry, size_t most);

 private:
  static std::string Text(const TLine &line);

  std::string File;
  std::vector<TLine> Kept;
  bool Exact = false;  // the file holds Kept, as Replace writes it, and nothing else
};
