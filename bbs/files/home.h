// A user's own directory, and the tags through which the files in it are downloaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vesk_api/tags.h"

struct CONFIG;
struct USER;

// What the tag of a user's own file has in place of an area's key.
inline constexpr std::string_view PersonalLibrary = "PERSONAL";       // uploaded by another caller
inline constexpr std::string_view FetchedLibrary = "USER";            // fetched by FTP
inline constexpr std::string_view OfflineLibrary = "Offline-Reader";  // a mail packet

inline constexpr std::string_view PackedListName = "filelist.bbs";

// With its separator. It need not exist: BuildPath makes it, RemoveEmptyDirectory tidies up.
std::string HomeDirectoryOf(const CONFIG &config, const USER &user);

inline constexpr std::string_view ReplyExtensions[] = {".rep", ".new"};

// The longest base name of a file in a DOS archive, to which readers cut the packet identifier.
inline constexpr size_t DosNameLength = 8;

// Whether the name is the offline packets' identifier, whole or cut to eight characters, and that extension.
bool IsNamedForPacket(const CONFIG &config, std::string_view name, std::string_view extension);
// Whether a file of that name in a home directory can be taken for its owner's offline replies: the identifier with one
// of ReplyExtensions, or a mail bundle's name.
bool IsReplyPacketName(const CONFIG &config, std::string_view name);

// The tag of a file that goes when its tag does.
FILETAG OwnFileTag(std::string_view library, std::string_view path, uint32_t size);
// Adds the tag, or renews the one that the list has for the same file. Returns its number, or 0 when the list is full.
uint16_t AddTag(TFileTag &list, const FILETAG &tag);
// Makes the list's tag for the same file the current one.
bool FindTag(TFileTag &list, const FILETAG &tag);
