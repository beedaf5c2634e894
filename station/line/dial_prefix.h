// cost.cfg turns a number as the nodelist writes it into what is dialled from here:
//
//   Prefix 49-89- /     the leading part, and what takes its place; "/" is nothing
//   Prefix - 00         "-" matches every number
#pragma once

#include <string>
#include <string_view>

// The first line that matches decides.
std::string TranslatePrefix(std::string_view number, std::string_view costFile);
