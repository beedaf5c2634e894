// The plain-text list of all files, which callers download and the sysop's tool writes.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "vesk_api/filedata.h"

inline constexpr std::string_view FileListName = "bbslist.txt";

constexpr int64_t Kilobytes(int64_t bytes) { return (bytes + 1023) / 1024; }

// A block for each of `areas` that has files, in their order, from one pass over the file base in `directory`.
std::string FileListText(std::string_view directory, std::span<const FILES> areas);
