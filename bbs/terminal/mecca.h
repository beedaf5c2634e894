// The keywords of .mec files: readable names for display codes.
#pragma once

#include <string>
#include <string_view>

// The bytes for a list such as "yellow on blue". Unknown words are ignored.
std::string TranslateKeywords(std::string_view list);

// The bytes of a code as the tables write it: "^F2" is Ctrl-F and '2'.
std::string FromCaretNotation(std::string_view code);
