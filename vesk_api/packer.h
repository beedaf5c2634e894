// The external archivers. packer.dat is a plain sequence of PACKER records; none is built in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "vesk_api/support/record_cursor.h"
#include "vesk_api/support/shell.h"

enum PackerSystem : uint16_t { PackerDos = 1, PackerOs2 = 2, PackerWindows = 4, PackerLinux = 8 };

// Only the first occurrence of each macro is replaced.
struct [[gnu::packed]] PACKER {
  TFixedText<16> Key;
  TFixedText<32> Display;
  TFixedText<128> PackCmd;    // %1 or %a the archive, %2 or %f the files
  TFixedText<128> UnpackCmd;  // %1 or %a the archive, %2 nothing, %3 or %f the files
  TFixedText<32> Id;          // the signature in hexadecimal; an empty one matches every file
  int32_t Position = 0;       // of the signature; negative counts back from the end
  uint16_t OS = 0;            // PackerSystem bits
};
static_assert(sizeof(PACKER) == 342);

// Reading makes no file, and Update and Delete find their archiver by its key.
struct TPackerRules : TCursorRules<PACKER> {
  static constexpr bool ReadingCreates = false;
  static bool Same(const PACKER &stored, const PACKER &loaded) { return stored.Key == loaded.Key; }
};

// The inherited fields are the current archiver. A search that fails changes nothing.
class TPacker : public TRecordCursor<PACKER, TPackerRules> {
 public:
  // The bits of OS, which is made from them when a record is written.
  uint8_t Dos = 0;
  uint8_t Os2 = 0;
  uint8_t Windows = 0;
  uint8_t Linux = 0;

  std::string CommandLine;  // the last one, with its macros filled in

  explicit TPacker(std::string_view directory = "./");

  bool First(bool onlyLinux = true);
  bool Next(bool onlyLinux = true);
  bool Previous(bool onlyLinux = true);
  bool Read(std::string_view key, bool onlyLinux = true);
  // Makes the first Linux archiver current whose signature the file has.
  bool CheckArc(std::string_view file);

  // The key under which the current archiver is stored, whatever Key has been edited to.
  std::string_view LoadedKey() const { return LoadedRecord() ? LoadedRecord()->Key.View() : std::string_view(); }

  void New() override;
  // Removes the archiver last read or added; then the nearest Linux archiver is current, or a blank one.
  [[nodiscard]] bool Delete();

  // These succeed when the command ends with status 0. Names reach it as data, whatever they hold, and it cannot
  // prompt. The macro of an argument that is left empty stays in the command line.

  // The shell expands '*' and '?' in the last component of `files`.
  [[nodiscard]] bool DoPack(std::string_view archive, std::string_view files = {});
  // Packs exactly these files; none is a failure.
  [[nodiscard]] bool DoPackFiles(std::string_view archive, const std::vector<std::string> &files);
  // As DoPackFiles, but returns once the command has started in the group, which then tells its status. Nothing when
  // it could not be started.
  [[nodiscard]] std::optional<size_t> StartPackFiles(std::string_view archive, const std::vector<std::string> &files,
                                                     TExternalCommands &group);
  // Runs in `directory`, which must exist. `files` is one mask, which the archiver gets unexpanded.
  [[nodiscard]] bool DoUnpack(std::string_view archive, std::string_view directory, std::string_view files = {});

  bool Quiet = false;  // what the archiver says is dropped

 private:
  using PACKER::OS;

  void Shown() override;
  PACKER ToStore() const override;
  bool Run(std::string_view commandTemplate, const std::vector<TMacro> &macros, std::string_view directory = {});
  std::string PackFilesCommand(std::string_view archive, const std::vector<std::string> &files) const;
  TRunOptions PackingOptions() const;
};
