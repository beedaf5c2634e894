// What the editors of message areas and of file areas have in common.
#pragma once

#include <string>

#include "station/setup/lists.h"
#include "station/setup/record_editor.h"
#include "station/setup/security.h"
#include "vesk_api/filedata.h"
#include "vesk_api/msgdata.h"

// What sets one kind of area apart.
template <typename Record>
struct TAreaKind {
  int ButtonRow = 0;  // the lower of two
  std::string_view AddTitle;
  std::string_view ListTitle;
  std::string ListHeadings;
  std::function<void(TRecordList &, const Record &)> Offer;
  std::function<void(Record &)> SetDefaults;  // of a new area, which has its key; may be missing
  std::function<void(const Record &)> Links;  // may be missing
  std::function<void(Record &)> Security;
  // Gives the new key to everything that names the area by its old one.
  std::function<bool(std::string_view from, std::string_view to)> Renamed;
};

// `form` is bound to `areas`. Defined for TMsgData with MESSAGE, and for TFileData with FILES.
template <typename Areas, typename Record>
void RunAreaEditor(Areas &areas, TDialog form, const TAreaKind<Record> &kind);
