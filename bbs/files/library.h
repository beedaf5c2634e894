// The file library of one call: the current area, and all that a caller does with files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bbs/terminal/context.h"
#include "vesk_api/filedata.h"

class TFileBase;
class TFileTag;
class TPacker;
struct TFileEntry;

class TLibrary : public TSessionContext {
 public:
  enum class Range { Current, All, Exit };

  // Blank when the caller may enter none; a blank area holds no files.
  TFileData Area;

  // Begins in the caller's last area.
  explicit TLibrary(const TSessionContext &context);

  // area_selection.cpp. `argument`, unless empty, is the first answer. True when an area was made current.
  bool SelectArea(std::string_view argument = {});

  // file_lists.cpp
  void ListFiles(TFileBase *list = nullptr);  // a result list, or else the current area
  void FileDetails(const TFileEntry &entry);
  bool TagFile(const TFileEntry &entry);  // tells the caller when it is not theirs to download
  int MoreQuestion(int count);            // as the terminal's, with a key for tagging
  void TypeFile();

  // searches.cpp
  Range SearchRange();
  void ListRecentFiles();
  void SearchNewFiles();
  void ListDownloadedFiles();
  void SearchFileName();
  void SearchKeyword();
  void SearchText();

  // tagging.cpp
  void TagListed();
  void AddTagged();
  void ListTagged();
  void DeleteTagged();
  void DeleteAllTagged();

  // downloads.cpp. Without a list, Download asks for the files. A tag leaves its list only once its file was sent.
  void Download(TFileTag *list, bool anyArea);
  // These send one file or tag it; true when it was sent. The first is for a file outside the library, which no right
  // and no daily volume governs.
  bool DownloadFile(std::string_view path, std::string_view name = {}, uint32_t size = 0);
  bool DownloadFile(const TFileEntry &entry);
  void DownloadList();

  // uploads.cpp
  void Upload();
  void UploadUser(std::string_view name = {});
  void RemoveFiles();

 private:
  bool FullScreenLists() const;
  bool TryArea(std::string_view key);
  bool StepArea(bool forward);
  bool OfferAreas(std::string_view pattern);
  void ListResults(Range range, const std::function<void(TFileBase &)> &build);
  void Search(std::string_view question, void (TFileBase::*search)(std::string_view));
  void RefuseFile(const TFileEntry &entry);
  void OfferPackedList(TPacker &packer, const std::string &listFile);
  void ChangeFileCount(int64_t change);
};
