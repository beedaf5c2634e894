#include "vesk_api/file_list.h"

#include <unordered_map>

#include "vesk_api/filebase.h"
#include "vesk_api/support/format.h"

namespace {

std::string Heading(const FILES &area) {
  return Format(
      "\nLibrary: %s\nDescription: %s\nThere are %lu files available for download\n\n"
      "File Name    Size  Date  Description\n"
      "============ ===== ===== =====================================================\n",
      area.Key, area.Display, area.ActiveFiles);
}

std::string Rows(const TFileEntry &file) {
  std::string rows = Format("%-12.12s %4ldK %02d/%02d ", file.Name, Kilobytes(file.Size), file.UploadDate.Month,
                            file.UploadDate.Year % 100);
  const std::string margin(25, ' ');
  for (const std::string &line : file.Description)
    rows += Format("%s%.53s\n", rows.ends_with('\n') ? margin : "", line);
  return file.Description.Empty() ? rows + '\n' : rows;
}

}  // namespace

std::string FileListText(std::string_view directory, std::span<const FILES> areas) {
  std::unordered_map<std::string, std::string> rowsOf;
  TFileBase base(directory);
  base.SortByName();
  for (bool more = base.First(); more; more = base.Next()) rowsOf[base.Area.Str()] += Rows(base);

  std::string text;
  for (const FILES &area : areas) {
    if (const auto rows = rowsOf.find(area.Key.Str()); rows != rowsOf.end())
      text += Heading(area) + rows->second + '\n';
  }
  return text;
}
