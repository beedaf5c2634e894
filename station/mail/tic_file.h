// The TIC file that travels with each file of a file echo. Every line is a keyword, in any letter case, and its value:
//
//   Area NODEDIFF         CRC 1A2B3C4D                  Path 2:100/2 859198830 Mon Mar 24 10:20:30 1997 GMT
//   File nodediff.a87     Desc First line               Seenby 2:100/2
//   From 2:100/2          Ldesc Each further line       Pw SECRET
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/linux.h"

struct TTicFile {
  std::string Area;      // in capitals, like Pw
  std::string File;      // in lower case, like Replaces
  std::string Replaces;  // empty for none
  std::string Pw;
  uint32_t Size = 0;
  uint32_t Crc = 0;
  ADDR From;
  ADDR Origin;
  std::vector<std::string> Desc;
  std::vector<std::string> Path;
  std::vector<std::string> SeenBy;

  // Unknown keywords, and lines without a value, are ignored.
  static TTicFile Parse(std::string_view text);
  std::string Text() const;

  std::string_view Title() const { return Desc.empty() ? std::string_view() : Desc.front(); }
  // Whether File and Replaces stay inside a directory, fit the file base and can be listed in a flow file.
  bool NamesAreSafe() const;
};
