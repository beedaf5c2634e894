// TFileMaintenance: bringing the file base into line with the directories.
#include "tools/fbutil/maintenance.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view DizName = "file_id.diz";
constexpr std::string_view DizPattern = "[Ff][Ii][Ll][Ee]_[Ii][Dd].[Dd][Ii][Zz]";
constexpr std::string_view ScratchName = "fbutiltmp";
constexpr size_t LongestDiz = UINT16_MAX;

bool IsListOfFiles(std::string_view name) {
  return EqualsNoCase(name, FilesBbsName) || EqualsNoCase(name, "descript.ion");
}

// Archivers match names with their case, and complain of every name that they do not find, so each spelling gets a
// quiet run: first a pattern of every case, which some archivers understand, then the usual two.
std::optional<std::string> UnpackDiz(TPacker &packer, std::string_view archive, std::string_view scratch) {
  if (!Contains(packer.UnpackCmd, "%3") && !Contains(packer.UnpackCmd, "%f")) packer.UnpackCmd += " %3";
  packer.Quiet = true;
  for (const std::string &wanted : {std::string(DizPattern), ToLower(DizName), ToUpper(DizName)}) {
    (void)packer.DoUnpack(archive, scratch, wanted);
    const auto name = FindNoCase(scratch, DizName);
    // A link would publish whichever of our files the archive's maker chose.
    if (TFile file; name && file.Open(JoinPath(scratch, *name), FileMode::Read, Links::DontFollow)) {
      return file.ReadBytes(0, LongestDiz);
    }
  }
  return std::nullopt;
}

}  // namespace

void TFileMaintenance::UpdateFilebase(bool keepFileDates) {
  Report.Print(" * Updating filebase\r\n");
  // Two runs at once would add each file twice, and read each other's descriptions.
  const TFileLock lock(JoinPath(SystemPath, ScratchName));
  if (!lock) {
    Report.Fail("Cannot write in the system directory");
    return;
  }
  RemoveFile(DizName);
  ForEachArea(32, [&] {
    TTally tally;
    if (const auto downloads = OpenDownloads()) {
      DropVanishedFiles(*downloads);
      tally = AddNewFiles(*downloads, keepFileDates);
      StoreCount(CountEntries());
    }
    Report.Print("Total: %5lu Added: %5lu\r\n", tally.Seen, tally.Changed);
  });
  // The added files are out of the name order until it is written anew, which callers would wait for.
  if (Base.IsOpen()) Base.RefreshNameOrder();
}

void TFileMaintenance::DropVanishedFiles(const TFileDirectory &downloads) {
  const TFileDirectory uploads(Area.UploadPath == Area.DownloadPath ? "" : Area.UploadPath.View());
  for (bool more = Base.First(); more; more = Base.Next()) {
    if (!FileOfEntry(downloads) && !uploads.Find(Base.Name)) DeleteEntry();
  }
}

TFileMaintenance::TTally TFileMaintenance::AddNewFiles(const TFileDirectory &downloads, bool keepFileDates) {
  TTally tally;
  for (const std::string &name : downloads.Names()) {
    const std::string path = downloads.PathOf(name);
    if (IsListOfFiles(name) || !IsRegularFile(path)) continue;
    tally.Seen++;
    if (Base.Read(name)) continue;
    auto file = TFileEntry::ForFile(name, path);
    if (!file) {
      Report.Warn("Skipped %s: the file base cannot hold that name", path);
      continue;
    }

    file->Area = Area.Key;
    file->CdRom = Area.CdRom != 0;
    if (!keepFileDates) file->UploadDate = TFileDate::From(Now());
    file->Description = {"Description missing"};
    DescribeFromArchive(*file, path);
    static_cast<TFileEntry &>(Base) = std::move(*file);
    if (Base.Add()) {
      tally.Changed++;
    } else {
      Report.Fail("Cannot add %s to the file base", path);
    }
  }
  return tally;
}

void TFileMaintenance::DescribeFromArchive(TFileEntry &file, std::string_view path) {
  TPacker packer(SystemPath);
  if (!packer.CheckArc(path)) return;
  const std::string scratch = JoinPath(SystemPath, ScratchName);
  if (!RemoveTree(scratch) || !BuildPath(scratch)) {
    Report.Fail("Cannot make the directory %s", scratch);
    return;
  }
  if (const auto text = UnpackDiz(packer, path, scratch)) {
    file.Description.Clear();
    for (const std::string_view line : SplitLines(*text)) {
      std::erase(file.Description.Add(line.substr(0, LongestListLine)), '\r');
    }
  }
  RemoveTree(scratch);
}
