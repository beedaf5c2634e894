// A download or upload directory, whose files are known by their names in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TFileDirectory {
 public:
  // An empty path is no directory.
  explicit TFileDirectory(std::string_view path);

  bool Readable() const { return IsReadable; }
  const std::vector<std::string> &Names() const { return Listed; }
  std::string PathOf(std::string_view name) const;
  // The path of the regular file of that name. It lies in the directory, whatever the name holds.
  std::optional<std::string> Find(std::string_view name) const;

 private:
  std::string Path;
  bool IsReadable;
  std::vector<std::string> Listed;
  std::unordered_multimap<std::string, std::string> ByLowerCase;
};
