// The fixture builder: a throw-away system directory, and what a test lays out in it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/support/file.h"

// A fresh directory, with capitals in its path, that is the working directory while the object lives. Names are
// relative to it.
class TTestSystem {
 public:
  TTestSystem();
  TTestSystem(const TTestSystem &) = delete;
  TTestSystem &operator=(const TTestSystem &) = delete;
  ~TTestSystem();

  // Absolute. Without a name, the directory itself with its separator.
  std::string Path(std::string_view name = {}) const;

  // Creates the directories on the way, and returns the file's absolute path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string WriteScript(std::string_view name, std::string_view shellText) const;
  std::string MakeDirectory(std::string_view name) const;

  std::string Read(std::string_view name) const;  // empty when it is missing
  bool Exists(std::string_view name) const;
  std::vector<std::string> List(std::string_view directory = {}) const;

 private:
  std::string Root;
  std::string PreviousDirectory;
};

// For bytes written out by hand, and for checking them at known offsets.
std::string Le16(uint16_t value);
std::string Le32(uint32_t value);
std::string Padded(std::string_view text, size_t width, char fill = '\0');
uint16_t Le16At(std::string_view bytes, size_t offset);
uint32_t Le32At(std::string_view bytes, size_t offset);
std::string TextAt(std::string_view bytes, size_t offset);  // up to the NUL

// The same bytes for the same seed, of all 256 values.
std::string RandomBytes(size_t size, unsigned seed = 1);

// A full disk: while it lives no file grows past `bytes`, in this process and those it starts.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(uint64_t bytes);
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
  ~TFileSizeLimit();

 private:
  uint64_t Previous;
};

template <size_t Width, size_t Capacity>
void PrintTo(const TFixedText<Width, Capacity> &text, std::ostream *out) {
  *out << '"' << text.View() << '"';
}
