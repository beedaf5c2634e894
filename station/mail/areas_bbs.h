// AREAS.BBS, the list of echomail areas that other programs keep and read:
//
//   System name ! Sysop          the first line is never an area
//   ; a comment
//   $msg/chat  CHAT  2:100/2 3   the base, the tag and the links
//
// A base is "$" and a Squish path, "!" JAM, "=" Adept, a Hudson board number, or else a *.MSG directory.
#pragma once

#include <string>
#include <vector>

#include "mailstore/factory.h"

struct TAreasBbsEntry {
  std::string Line;  // whole, without its line end
  TBaseLocation Base;
  std::string Tag;
  std::string Links;  // for TLinkList::AddString
};

// The areas of the configured file in its order, whether or not UseAreasBbs is set; none when it cannot be read.
std::vector<TAreasBbsEntry> ReadAreasBbs(const TConfig &config);

// Lists the echomail areas with their links, then the lines of the old file whose tags have no area record. An area
// without a base of its own gets the location "P". On failure the file stays as it was.
[[nodiscard]] bool WriteAreasBbs(const TConfig &config);
