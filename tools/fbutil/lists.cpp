// TFileMaintenance: importing and exporting each area's files.bbs, and the list of all files.
#include <map>

#include "tools/fbutil/maintenance.h"
#include "vesk_api/file_list.h"

std::optional<std::vector<TFileEntry>> TFileMaintenance::ReadList() {
  const auto downloads = OpenDownloads();
  if (!downloads) return std::nullopt;
  const auto path = downloads->Find(FilesBbsName);
  const auto list = path ? ReadFile(*path) : std::nullopt;
  if (!list) {
    Report.Fail("Cannot read %s", downloads->PathOf(FilesBbsName));
    return std::nullopt;
  }
  std::vector<TFileEntry> files = ParseFilesBbs(*list, *downloads);
  for (TFileEntry &file : files) {
    file.Area = Area.Key;
    file.CdRom = Area.CdRom != 0;
  }
  return files;
}

// The new file base takes the old one's place in one step. An area that gave no list keeps the entries it had.
void TFileMaintenance::ImportFilesBBS() {
  Report.Print(" * Import from FILES.BBS\r\n");
  const TFileLock lock = TFileStore::Lock(SystemPath);
  std::map<std::string, std::vector<TFileEntry>> libraries;
  const bool walked = ForEachArea(45, [&] {
    auto files = ReadList();
    Report.Print("%sTotal: %5lu\r\n", files ? "" : "Error\r\n", files ? files->size() : 0);
    if (files) libraries.try_emplace(Area.Key.Str(), std::move(*files));
  });
  if (!walked) return;

  std::vector<TFileEntry> entries;
  for (bool more = Area.First(); more; more = Area.Next()) {
    const auto [library, unlisted] = libraries.try_emplace(Area.Key.Str());
    Base.Library = Area.Key;
    for (bool kept = unlisted && !Area.Key.empty() && Base.First(); kept; kept = Base.Next()) entries.push_back(Base);
    for (TFileEntry &file : std::exchange(library->second, {})) entries.push_back(std::move(file));
  }
  if (!Base.ReplaceAll(entries)) {
    Report.Fail("Cannot write filebase.dat");
    return;
  }
  for (bool more = Area.First(); more; more = Area.Next()) {
    Base.Library = Area.Key;
    if (!Area.Key.empty()) StoreCount(CountEntries());
  }
}

void TFileMaintenance::ExportFilesBBS(TContinuation continuation) {
  Report.Print(" * Export to FILES.BBS\r\n");
  ForEachArea(45, [&] {
    const auto downloads = OpenDownloads();
    Report.Print("Total: %5lu\r\n", downloads ? Export(*downloads, continuation) : 0);
  });
}

size_t TFileMaintenance::Export(const TFileDirectory &downloads, TContinuation continuation) {
  TScratchFile list(downloads.PathOf(FilesBbsName));
  Base.SortByName();
  for (bool more = Base.First(); more; more = Base.Next()) list.Write(FilesBbsLines(Base, continuation));
  if (list.Commit()) return Base.ResultCount();
  Report.Fail("Cannot write %s", downloads.PathOf(FilesBbsName));
  return 0;
}

void TFileMaintenance::CreateFilesList(std::string_view path) {
  Report.Print(" * Creating List of Files (%s)\r\n", FileListName);
  std::vector<FILES> areas;
  const bool walked = ForEachArea(29, [&] {
    areas.push_back(Area);
    Report.Print("\r\n");
  });
  if (walked && !ReplaceFile(path, FileListText(SystemPath, areas))) Report.Fail("Cannot write %s", path);
}
