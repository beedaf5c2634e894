// The file areas as one caller may see them. Every list, search, tag and download goes through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/terminal/context.h"
#include "vesk_api/access.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"
#include "vesk_api/tags.h"

using TAreaRight = bool (*)(const USER &, const FILES &);  // MayEnter, MayDownload or MayUpload

// As they are defined now, in the order of their file.
std::vector<FILES> AreasWithRight(const TSessionContext &caller, TAreaRight right);
std::optional<FILES> AreaWithRight(const TSessionContext &caller, TAreaRight right, std::string_view key);

// The entries of the areas in which the caller has that right: of all of them, or of the one named. An empty key
// names none.
TFileBase OpenCatalogue(const TSessionContext &caller, TAreaRight right, std::optional<std::string_view> key = {});

// Where the file lies or should lie; empty when its area has no download directory.
std::string PathInArea(const FILES &area, std::string_view name);
std::string PathOfEntry(const FILES &area, const TFileEntry &entry);

// Enough of a tag to find it in a list.
FILETAG TagKeyOf(const TFileEntry &entry);
// Nothing when the caller may not download the file.
std::optional<FILETAG> TagOfEntry(const TSessionContext &caller, const TFileEntry &entry);
// Whether the tag stands for an entry of an area, rather than for one of the user's own files or a menu's.
bool IsLibraryTag(const FILETAG &tag);
// The file to send for a tag; nothing when the caller has lost the right to it.
std::optional<std::string> PathToSend(const TSessionContext &caller, const FILETAG &tag);
