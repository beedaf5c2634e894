// The storage codes by which areas and the configuration name a message-base format, and one row of facts for each
// format. The one place that opens a base of a format is `OpenMailStore` (mailstore/factory.h).
#pragma once

#include <cstdint>
#include <string_view>

enum StorageCode : uint16_t {
  StorageJam = 0,
  StorageSquish = 1,
  StorageUsenet = 2,
  StorageFido = 3,  // *.MSG
  StorageAdept = 4,
  StorageHudson = 5,
  StoragePassthrough = 7,
};

struct TStorageFormat {
  StorageCode Code;
  std::string_view ListName;  // as the mail processor's list window shows it
  std::string_view Word;      // as the configuration dialogs show it
  char AreasBbsPrefix;        // before the path in AREAS.BBS; none for *.MSG (a bare path) and Hudson (a board)
  bool HasFiles;              // its messages are kept here, in files of the base's path
  bool IsDirectory;           // the path names a directory rather than the stem of the base's files
  bool HasBoards;             // one directory holds the boards of many areas
  bool CanCreate;             // a new area may be given a base of this format
};

inline constexpr char NoAreasBbsPrefix = '\0';

inline constexpr TStorageFormat StorageFormats[] = {
    {StorageJam, "JAM", "JAM", '!', true, false, false, true},
    {StorageSquish, "Squish<tm>", "Squish", '$', true, false, false, true},
    {StorageUsenet, "Newsgroup", "Usenet Newsgroup", NoAreasBbsPrefix, false, false, false, false},
    {StorageFido, "Fido *.MSG", "Fido *.MSG", NoAreasBbsPrefix, true, true, false, true},
    {StorageAdept, "AdeptXBBS", "AdeptXBBS", '=', true, false, false, true},
    {StorageHudson, "Hudson", "Hudson (QBBS)", NoAreasBbsPrefix, true, true, true, true},
    {StoragePassthrough, "Passthrough", "Passthrough", NoAreasBbsPrefix, false, false, false, true},
};

// Null when the code names no format.
constexpr const TStorageFormat *FindStorageFormat(uint16_t code) {
  for (const TStorageFormat &format : StorageFormats) {
    if (format.Code == code) return &format;
  }
  return nullptr;
}

// Whether the code names a format whose messages are kept in files here.
constexpr bool KeepsFiles(uint16_t code) {
  const TStorageFormat *format = FindStorageFormat(code);
  return format != nullptr && format->HasFiles;
}

// Whether the code names a format of which one directory holds the boards of many areas.
constexpr bool HasBoards(uint16_t code) {
  const TStorageFormat *format = FindStorageFormat(code);
  return format != nullptr && format->HasBoards;
}

// Whether each area of the format has files of its own here.
constexpr bool HasOwnFiles(uint16_t code) { return KeepsFiles(code) && !HasBoards(code); }
