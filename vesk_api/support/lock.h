// The advisory lock that keeps two lines from changing one file at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// Locks a name, not a file: the name need not exist, and the lock outlasts a replacement of the file. It is one byte
// of a hidden file in the name's directory (which is created when missing), and ends with its process at the latest.
// A process may take a lock that it holds again. Never wait for a caller or a peer while holding one that others wait
// for.
//
//   const TFileLock lock(path);
//   if (!lock) return false;
class [[nodiscard]] TFileLock {
 public:
  enum class Wait { Yes, No };

  explicit TFileLock(std::string_view path, Wait wait = Wait::Yes);
  TFileLock(TFileLock &&) noexcept = default;
  TFileLock &operator=(TFileLock &&) = delete;
  ~TFileLock();

  // False when the directory cannot be written, when waiting would deadlock, or with Wait::No when another has it.
  explicit operator bool() const { return Directory != nullptr; }

 private:
  struct TDirectory;

  std::shared_ptr<TDirectory> Directory;
  uint32_t Byte = 0;
};
