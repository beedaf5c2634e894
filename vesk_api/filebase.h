// The catalogue of the files that callers download and mailers request.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/collect.h"
#include "vesk_api/filebase_order.h"
#include "vesk_api/filebase_store.h"
#include "vesk_api/support/clock.h"

// Local time, to the minute.
struct TFileDate : TLocalTime {
  static TFileDate From(time_t moment);  // to the minute: Second is 0
  uint32_t Time() const;                 // 0 for a date without a year
};

// What the catalogue says about one file.
struct TFileEntry {
  TFixedText<32> Area;  // its library
  TFixedText<32> Name;
  std::string Complete;  // its path; one of more than 127 characters is stored as none, never cut
  TFileDate UploadDate;
  TFileDate FileDate;
  std::string Uploader;
  TFixedText<32> Keyword;
  bool Unlisted = false;  // left out of every search and sort
  bool CdRom = false;
  uint32_t Size = 0;
  uint32_t DlTimes = 0;
  uint32_t UploadTime = 0;  // the two dates as stored; writing takes the date blocks and sets these
  uint32_t FileTime = 0;
  TCollection<std::string> Description;  // as many whole lines as fit 65,535 bytes; each loads cut to 79 characters
  FILEHDR::TReserved Reserved;

  // The sysop's entry for a file on disk, uploaded when it was last changed. Nothing unless it is a regular file and
  // the name fits and is free of control characters.
  static std::optional<TFileEntry> ForFile(std::string_view name, std::string_view path);
  // Takes what follows the name in a FILES.BBS line: "[12]" or "(12)" downloads, and the first line of the description.
  void TakeListText(std::string_view text);
};

// One library of the file base, or all of them, with a current entry. A walk or a result list that another process's
// Pack overtakes goes on in the old files; changes always reach the new ones.
class TFileBase : public TFileEntry {
 public:
  TFileBase() = default;
  explicit TFileBase(std::string_view directory, std::string_view library = {}) { (void)Open(directory, library); }

  TFixedText<32> Library;  // empty for all
  std::string Path;

  [[nodiscard]] bool Open(std::string_view directory, std::string_view library = {});
  bool IsOpen() const { return Store != nullptr; }
  void Close();
  void Clear();
  // From now on the entries of every other library are passed over.
  void RestrictTo(const std::vector<std::string> &libraries);

  // These walk the result list when there is one, and then ignore the pattern. An empty pattern matches every name.
  bool First(std::string_view pattern = {});
  bool Next(std::string_view pattern = {});
  bool Previous();
  // The first entry in the index of that name, in any letter case, that is in the object's libraries and neither
  // deleted nor damaged. The first look-ups search the name order; with many, the object keeps a table of all names.
  bool Read(std::string_view name);

  // Does not look for an entry of the same name.
  [[nodiscard]] bool Add();
  // These two rewrite the loaded entry when it has `Name`, else the first that has. ReplaceHeader keeps the stored
  // description and uploader, and adds the downloads counted since loading to those that other lines counted.
  [[nodiscard]] bool ReplaceHeader();
  [[nodiscard]] bool Replace();
  // Deletes the loaded entry and drops the result list; a walk of the index goes on after it.
  [[nodiscard]] bool Delete();
  // Returns the number of entries moved.
  size_t ChangeLibrary(std::string_view oldName, std::string_view newName);
  // Drops the deleted entries of all libraries. Refuses when the index is lost. Leaves the old files on failure.
  [[nodiscard]] bool Pack();
  // Makes these the only entries of all libraries. Leaves the old files on failure.
  [[nodiscard]] bool ReplaceAll(const std::vector<TFileEntry> &entries);
  // Writes the name order anew (filebase_order.h), as Pack and ReplaceAll do: a list by name builds it when it is
  // missing or out of date, and maintenance spares the first caller that.
  void RefreshNameOrder();

  // Each builds a result list, by name unless it says otherwise. Searches ignore letter case.
  void SearchFile(std::string_view pattern);
  void SearchKeyword(std::string_view text);
  void SearchText(std::string_view text);  // in the name, the keywords and the description
  void SortByDate(uint32_t since);         // uploaded after that, newest first
  void SortByDownload();                   // most first
  void SortByName();
  // The same list as SortByName, but found only as far as it is read: its first page costs what the page shows, and
  // not what the library holds.
  void OrderByName();
  size_t ResultCount();               // finds the whole list
  size_t ResultCount(size_t atMost);  // or `atMost`, when there are as many: finds no more than those
  bool ReadResult(size_t index);      // from 0

  // '?' and '*' as usual, and a match ends with the shorter of the two: NODELIST matches NODELIST.ZIP.
  static bool MatchName(std::string_view name, std::string_view pattern);

  // Adds the files of a FILES.BBS list that exist in `directory` to the library named by Area, or else by Library.
  [[nodiscard]] bool ReadFileList(std::string_view listFile, std::string_view directory);

 private:
  using TSelect = std::function<bool(const TStoredFile &)>;
  enum class Order { ByName, NewestFirst, MostDownloadedFirst };

  struct TChange {
    std::optional<TFileLock> Lock;
    std::shared_ptr<TFileStore> Store;  // the newest files; null when they cannot be changed
  };

  static std::vector<std::string> DescriptionLines(const TStoredFile &entry, std::string_view text);
  bool Wants(uint32_t areaCrc) const;
  bool InLibrary(const FILEIDX &entry) const;
  // In the library and not kept off the lists.
  bool Listed(const FILEIDX &entry) const { return InLibrary(entry) && !(entry.Flags & FileFlagUnlisted); }
  bool Rewind();
  void DropResults();
  bool HasResult(size_t index);
  std::unique_ptr<TNameWalk> OpenNameWalk();
  bool Load(size_t slot);
  void BuildResults(Order order, const TSelect &select = {});

  std::shared_ptr<TFileStore> Newest();
  TChange BeginChange();
  std::optional<TStoredFile> FindLoaded(TFileStore &store) const;
  std::optional<TStoredFile> FindNamed(TFileStore &store, std::string_view name) const;
  std::optional<TStoredFile> FindToRewrite(TFileStore &store) const;
  void StoreFields(TStoredFile &entry);
  std::string StoreFieldsAndText(TStoredFile &entry);
  bool AppendFields(TFileStore &store, TStoredFile &entry);
  void Rewritten(const TFileStore &store, const TStoredFile &entry);

  std::shared_ptr<TFileStore> Store;             // the edition that is being walked
  std::shared_ptr<TFileStore> Latest;            // the same until the base is packed
  std::optional<std::vector<uint32_t>> Allowed;  // the CRCs of RestrictTo's libraries, sorted
  size_t NextSlot = 0;
  std::optional<std::vector<size_t>> Results;
  std::unique_ptr<TNameWalk> Unread;  // the rest of the result list, when it is found as it is read
  size_t NextResult = 0;
  std::optional<TStoredFile> Loaded;
  std::weak_ptr<TFileStore> LoadedFrom;
};
