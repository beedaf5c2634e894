#include "vesk_api/packer.h"

#include <algorithm>

#include "vesk_api/support/lock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/record_cursor.h"
#include "vesk_api/support/record_file.h"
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

TPacker::TPacker(std::string_view directory) : FileName(JoinPath(AdjustPath(directory), "packer.dat")) {}

// The file is small and other lines may replace it, so every operation reads it afresh.
std::vector<PACKER> TPacker::Records() const { return LoadRecords<PACKER>(FileName).value_or(std::vector<PACKER>()); }

template <typename Predicate>
bool TPacker::ShowFirst(Predicate wanted) {
  const std::vector<PACKER> records = Records();
  for (size_t index = 0; index < records.size(); index++) {
    if (!wanted(index, records[index])) continue;
    Show(index, records[index]);
    return true;
  }
  return false;
}

bool TPacker::ShowLastBefore(size_t end, bool onlyLinux) {
  const std::vector<PACKER> records = Records();
  for (size_t index = std::min(end, records.size()); index-- > 0;) {
    if (!Usable(records[index], onlyLinux)) continue;
    Show(index, records[index]);
    return true;
  }
  return false;
}

void TPacker::Show(size_t index, const PACKER &record) {
  Stored = {index, record};
  static_cast<PACKER &>(*this) = record;
  Dos = (OS & PackerDos) != 0;
  Os2 = (OS & PackerOs2) != 0;
  Windows = (OS & PackerWindows) != 0;
  Linux = (OS & PackerLinux) != 0;
}

PACKER TPacker::Record() const {
  PACKER record = *this;
  record.OS =
      (Dos == 1) * PackerDos | (Os2 == 1) * PackerOs2 | (Windows == 1) * PackerWindows | (Linux == 1) * PackerLinux;
  return record;
}

bool TPacker::First(bool onlyLinux) {
  return ShowFirst([&](size_t, const PACKER &packer) { return Usable(packer, onlyLinux); });
}

bool TPacker::Next(bool onlyLinux) {
  const size_t start = Stored ? Stored->Index + 1 : 0;
  return ShowFirst([&](size_t index, const PACKER &packer) { return index >= start && Usable(packer, onlyLinux); });
}

bool TPacker::Previous(bool onlyLinux) { return Stored && ShowLastBefore(Stored->Index, onlyLinux); }

bool TPacker::Read(std::string_view key, bool onlyLinux) {
  return ShowFirst(
      [&](size_t, const PACKER &packer) { return Usable(packer, onlyLinux) && EqualsNoCase(packer.Key, key); });
}

bool TPacker::CheckArc(std::string_view file) {
  TFile archive;
  return archive.Open(file, FileMode::Read) &&
         ShowFirst([&](size_t, const PACKER &packer) { return Usable(packer, true) && HasSignature(archive, packer); });
}

void TPacker::New() {
  static_cast<PACKER &>(*this) = {};
  Dos = Os2 = Windows = Linux = false;
}

bool TPacker::Add() {
  const TFileLock lock(FileName);
  TRecordFile<PACKER> file;
  if (!lock || !file.Open(FileName, FileMode::Create)) return false;
  const auto index = file.Append(Record());
  if (index) Stored = {*index, Record()};
  return index.has_value();
}

bool TPacker::Update() { return ReplaceStored(Record()); }

bool TPacker::Delete() {
  if (!ReplaceStored(std::nullopt)) return false;
  const size_t gap = Stored->Index;
  Stored.reset();
  New();
  if (!ShowFirst([&](size_t index, const PACKER &packer) { return index >= gap && Usable(packer, true); })) {
    ShowLastBefore(gap, true);
  }
  return true;
}

// Without a replacement the record is removed.
bool TPacker::ReplaceStored(const std::optional<PACKER> &replacement) {
  if (!Stored) return false;
  size_t index = Stored->Index;
  const auto replace = [&](std::vector<PACKER> &records) {
    // A deletion by another line may have moved the record.
    const auto hasStoredKey = [&](const PACKER &packer) { return packer.Key == Stored->Record.Key; };
    if (index >= records.size() || !hasStoredKey(records[index])) {
      index = std::ranges::find_if(records, hasStoredKey) - records.begin();
    }
    if (index == records.size()) return false;
    if (replacement) {
      records[index] = *replacement;
    } else {
      records.erase(records.begin() + static_cast<ptrdiff_t>(index));
    }
    return true;
  };
  if (!EditRecords<PACKER>(FileName, replace)) return false;
  Stored = {index, replacement.value_or(PACKER())};
  return true;
}

bool TPacker::DoPack(std::string_view archive, std::string_view files) {
  std::vector<TMacro> macros = ArchiveMacros(archive);
  if (!files.empty()) macros.insert(macros.end(), {TMacro::Mask("%2", files), TMacro::Mask("%f", files)});
  return Run(PackCmd, macros);
}

bool TPacker::DoPackFiles(std::string_view archive, const std::vector<std::string> &files) {
  std::vector<TMacro> macros = ArchiveMacros(archive);
  macros.insert(macros.end(), {TMacro::Paths("%2", files), TMacro::Paths("%f", files)});
  return !files.empty() && Run(PackCmd, macros);
}

bool TPacker::DoUnpack(std::string_view archive, std::string_view directory, std::string_view files) {
  std::vector<TMacro> macros = ArchiveMacros(archive.empty() ? "" : AbsolutePath(archive));
  macros.push_back(TMacro::Words("%2", {}));
  if (!files.empty()) macros.insert(macros.end(), {TMacro::Path("%3", files), TMacro::Path("%f", files)});
  return Run(UnpackCmd, macros, directory);
}

bool TPacker::Run(std::string_view commandTemplate, const std::vector<TMacro> &macros, std::string_view directory) {
  CommandLine = BuildCommand(commandTemplate, macros, Occurrences::First);
  return !Trim(CommandLine).empty() &&
         RunExternal(CommandLine, {.Directory = AdjustPath(directory), .NoInput = true, .Quiet = Quiet}) == 0;
}
