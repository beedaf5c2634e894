// The list of files in a download directory:
//
//   FILE.ZIP     ( 12) The first line of the description, after the download count
//    >a further line, after '>', '+' or '|'
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/fbutil/directory.h"
#include "vesk_api/filebase.h"

inline constexpr std::string_view FilesBbsName = "files.bbs";
// Of a line of the list or of a FILE_ID.DIZ; the rest is dropped.
inline constexpr size_t LongestListLine = 126;

// How the further lines of a description are written.
struct TContinuation {
  uint16_t Column = 1;
  char Symbol = '>';
};

std::string FilesBbsLines(const TFileEntry &file, TContinuation continuation);
// The entries of the list whose files are in `directory`, as yet without a library.
std::vector<TFileEntry> ParseFilesBbs(std::string_view list, const TFileDirectory &directory);
