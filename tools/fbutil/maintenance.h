// The steps of FBUTIL. Each reports what it cannot do and goes on with the next area.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/common/report.h"
#include "tools/fbutil/directory.h"
#include "tools/fbutil/files_bbs.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"

class TFileMaintenance {
 public:
  TFileMaintenance(std::string_view systemPath, TReport &report)
      : SystemPath(systemPath), Report(report), Area(systemPath) {}

  void UpdateFilebase(bool keepFileDates);
  void ImportFilesBBS();
  void PurgeFiles(uint16_t days);
  void PackFilebase();
  void ExportFilesBBS(TContinuation continuation);
  void CreateFilesList(std::string_view path);

 private:
  struct TTally {
    size_t Seen = 0;
    size_t Changed = 0;
  };

  // Opens the whole file base afresh.
  bool OpenBase();
  // `visit` finds the area in Area and its library in Base, after a line that names it in `width` columns. Areas
  // without a download directory are passed over. False when the areas or the file base cannot be read.
  bool ForEachArea(int width, const std::function<void()> &visit);
  // Nothing when it is missing or not mounted, which must not pass for all its files being gone.
  std::optional<TFileDirectory> OpenDownloads();
  // The path of the current entry's file.
  std::optional<std::string> FileOfEntry(const TFileDirectory &downloads) const;
  bool DeleteEntry();
  void StoreCount(size_t files);
  size_t CountEntries();

  void DropVanishedFiles(const TFileDirectory &downloads);
  TTally AddNewFiles(const TFileDirectory &downloads, bool keepFileDates);
  void DescribeFromArchive(TFileEntry &file, std::string_view path);
  std::optional<std::vector<TFileEntry>> ReadList();
  TTally Purge(const TFileDirectory &downloads, uint16_t days);
  size_t Export(const TFileDirectory &downloads, TContinuation continuation);

  std::string SystemPath;
  TReport &Report;
  TFileData Area;
  TFileBase Base;
};
