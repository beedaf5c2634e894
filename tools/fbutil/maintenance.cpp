// TFileMaintenance: walking the areas, purging and packing.
#include "tools/fbutil/maintenance.h"

#include "tools/common/utility.h"

// The answer is the state that OpenDownloads asks for later, so a failure is reported once here
// and each area's work is then skipped without a further message.
bool TFileMaintenance::OpenBase() {
  if (!Base.Open(SystemPath)) Report.Fail("Cannot open filebase.dat and filebase.idx");
  return Base.IsOpen();
}

// The visits go on even when the file base did not open: each area still gets its line, and the
// result tells the caller afterwards.
bool TFileMaintenance::ForEachArea(int width, const std::function<void()> &visit) {
  if (!CheckDatabase<FILES, AREAIDX>(JoinPath(SystemPath, "file"), Report)) return false;
  const bool open = OpenBase();
  for (bool more = Area.First(); more; more = Area.Next()) {
    // To the file base an empty key stands for every library.
    if (Area.DownloadPath.empty() || Area.Key.empty()) continue;
    Report.PrintArea(Area.Key, Area.Display, width);
    Base.Library = Area.Key;
    visit();
  }
  return open;
}

std::optional<TFileDirectory> TFileMaintenance::OpenDownloads() {
  if (!Base.IsOpen()) return std::nullopt;
  TFileDirectory downloads(Area.DownloadPath);
  // An empty listing means a missing disc only in a CD-ROM area. Elsewhere an empty directory is a
  // valid answer, and its entries may be dropped.
  const bool noDisc = Area.CdRom && downloads.Names().empty();
  if (downloads.Readable() && !noDisc) return downloads;
  Report.Fail("Cannot read the directory %s", Area.DownloadPath);
  return std::nullopt;
}

// The entry's own full path wins when a regular file is there, and only then is the name looked up
// in the directory. Nothing comes back when both fail.
std::optional<std::string> TFileMaintenance::FileOfEntry(const TFileDirectory &downloads) const {
  return IsRegularFile(Base.Complete) ? Base.Complete : downloads.Find(Base.Name);
}

bool TFileMaintenance::DeleteEntry() {
  if (Base.Delete()) return true;
  Report.Fail("Cannot remove %s from the file base", Base.Name);
  return false;
}

// This walks Base itself, so the entry that was current before the call is lost.
size_t TFileMaintenance::CountEntries() {
  size_t count = 0;
  for (bool more = Base.First(); more; more = Base.Next()) count++;
  return count;
}

void TFileMaintenance::StoreCount(size_t files) {
  Area.ActiveFiles = files;
  if (!Area.Update()) Report.Fail("Cannot update the area %s", Area.Key);
}

void TFileMaintenance::PurgeFiles(uint16_t days) {
  Report.Print(" * Purging Files\r\n");
  ForEachArea(29, [&] {
    const auto downloads = OpenDownloads();
    // An area whose directory cannot be read shows 0 and 0, and keeps its stored count because
    // Purge is not entered.
    const TTally tally = downloads ? Purge(*downloads, days) : TTally();
    Report.Print("Total: %5lu, Deleted: %5lu\r\n", tally.Seen, tally.Changed);
  });
}

// The file goes first: one left without its entry would come back with the next update, as new.
TFileMaintenance::TTally TFileMaintenance::Purge(const TFileDirectory &downloads, uint16_t days) {
  TTally tally;
  for (bool more = Base.First(); more; more = Base.Next()) {
    tally.Seen++;
    // The limit itself is still kept: with 30 days, an entry aged 30 stays and one aged 31 goes.
    if (DaysSince(Base.UploadTime) <= days) continue;
    // An entry whose file is already gone has no path and goes straight to DeleteEntry. If the
    // file cannot be removed, the entry stays too.
    if (const auto path = FileOfEntry(downloads); path && !RemoveFile(*path)) {
      Report.Fail("Cannot delete %s", *path);
    } else if (DeleteEntry()) {
      tally.Changed++;
    }
  }
  // Entries that could not be removed remain in the count: 120 seen and 20 deleted stores 100.
  StoreCount(tally.Seen - tally.Changed);
  return tally;
}

void TFileMaintenance::PackFilebase() {
  Report.Print(" * Packing (Compressing) Filebase\r\n");
  if (OpenBase() && !Base.Pack()) Report.Fail("Cannot pack filebase.dat");
}
