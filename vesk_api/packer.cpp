#include "vesk_api/packer.h"

#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

bool Usable(const PACKER &packer, bool onlyLinux) { return !onlyLinux || (packer.OS & PackerLinux) != 0; }

std::optional<std::string> Signature(std::string_view id) {
  std::string bytes;
  for (size_t i = 0; i < id.size(); i += 2) {
    const auto byte = ParseNumber(id.substr(i, 2), 16);
    if (!byte) return std::nullopt;
    bytes += static_cast<char>(*byte);
  }
  return bytes;
}

bool HasSignature(const TFile &archive, const PACKER &packer) {
  const auto signature = Signature(packer.Id);
  if (!signature) return false;
  if (signature->empty()) return true;
  const int64_t offset = packer.Position + (packer.Position < 0 ? static_cast<int64_t>(archive.Size()) : 0);
  return offset >= 0 && archive.ReadBytes(offset, signature->size()) == signature;
}

std::vector<TMacro> ArchiveMacros(std::string_view archive) {
  if (archive.empty()) return {};
  return {TMacro::Path("%1", archive), TMacro::Path("%a", archive)};
}

}  // namespace

TPacker::TPacker(std::string_view directory) : TRecordCursor(JoinPath(AdjustPath(directory), "packer.dat")) {}

void TPacker::Shown() {
  Dos = (OS & PackerDos) != 0;
  Os2 = (OS & PackerOs2) != 0;
  Windows = (OS & PackerWindows) != 0;
  Linux = (OS & PackerLinux) != 0;
}

PACKER TPacker::ToStore() const {
  PACKER record = *this;
  record.OS =
      (Dos == 1) * PackerDos | (Os2 == 1) * PackerOs2 | (Windows == 1) * PackerWindows | (Linux == 1) * PackerLinux;
  return record;
}

bool TPacker::First(bool onlyLinux) {
  return LoadFirst([&](const PACKER &packer) { return Usable(packer, onlyLinux); });
}

bool TPacker::Next(bool onlyLinux) {
  return LoadNext([&](const PACKER &packer) { return Usable(packer, onlyLinux); });
}

bool TPacker::Previous(bool onlyLinux) {
  return LoadPrevious([&](const PACKER &packer) { return Usable(packer, onlyLinux); });
}

bool TPacker::Read(std::string_view key, bool onlyLinux) {
  return LoadFirst([&](const PACKER &packer) { return Usable(packer, onlyLinux) && EqualsNoCase(packer.Key, key); });
}

bool TPacker::CheckArc(std::string_view file) {
  TFile archive;
  return archive.Open(file, FileMode::Read) &&
         LoadFirst([&](const PACKER &packer) { return Usable(packer, true) && HasSignature(archive, packer); });
}

void TPacker::New() {
  TRecordCursor::New();
  Dos = Os2 = Windows = Linux = false;
}

bool TPacker::Delete() {
  return DeleteLoaded([](const PACKER &packer) { return Usable(packer, true); });
}

bool TPacker::DoPack(std::string_view archive, std::string_view files) {
  std::vector<TMacro> macros = ArchiveMacros(archive);
  if (!files.empty()) macros.insert(macros.end(), {TMacro::Mask("%2", files), TMacro::Mask("%f", files)});
  return Run(PackCmd, macros);
}

bool TPacker::DoPackFiles(std::string_view archive, const std::vector<std::string> &files) {
  if (files.empty()) return false;
  CommandLine = PackFilesCommand(archive, files);
  return !Trim(CommandLine).empty() && RunExternal(CommandLine, PackingOptions()) == 0;
}

std::optional<size_t> TPacker::StartPackFiles(std::string_view archive, const std::vector<std::string> &files,
                                              TExternalCommands &group) {
  if (files.empty()) return std::nullopt;
  CommandLine = PackFilesCommand(archive, files);
  if (Trim(CommandLine).empty()) return std::nullopt;
  return group.Start(CommandLine, PackingOptions());
}

std::string TPacker::PackFilesCommand(std::string_view archive, const std::vector<std::string> &files) const {
  std::vector<TMacro> macros = ArchiveMacros(archive);
  macros.insert(macros.end(), {TMacro::Paths("%2", files), TMacro::Paths("%f", files)});
  return BuildCommand(PackCmd, macros, Occurrences::First);
}

TRunOptions TPacker::PackingOptions() const { return {.NoInput = true, .Quiet = Quiet}; }

bool TPacker::DoUnpack(std::string_view archive, std::string_view directory, std::string_view files) {
  std::vector<TMacro> macros = ArchiveMacros(archive.empty() ? "" : AbsolutePath(archive));
  macros.push_back(TMacro::Words("%2", {}));
  if (!files.empty()) macros.insert(macros.end(), {TMacro::Path("%3", files), TMacro::Path("%f", files)});
  return Run(UnpackCmd, macros, directory);
}

bool TPacker::Run(std::string_view commandTemplate, const std::vector<TMacro> &macros, std::string_view directory) {
  CommandLine = BuildCommand(commandTemplate, macros, Occurrences::First);
  TRunOptions options = PackingOptions();
  options.Directory = AdjustPath(directory);
  return !Trim(CommandLine).empty() && RunExternal(CommandLine, options) == 0;
}
