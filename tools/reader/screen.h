// The reader's screen: a heading, the box with a message's header, its text, and a clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mailstore/header.h"

class TConfig;

inline constexpr int FirstTextRow = 7;
inline constexpr int TextRows = 17;

void DrawReaderFrame(const TConfig &config);
void DrawClock();
void DrawAreaName(std::string_view name);

// The names equal to `highlighted` stand out. A header that is not `dated` has blanks for its dates. While a message is
// written, its subject has a column less.
void DrawHeader(std::string_view counter, const TMessageHeader &header, bool dated, std::string_view highlighted = {},
                int subjectColumns = 69);
std::string HeaderDate(const MDATE &date);

// Replaces a row of the text window, counted from 0. The text is cut at the screen's edge.
void DrawTextRow(int row, std::string_view text, int attr);
// The reader and its editor differ in what they take for a tear or origin line and for a quote.
int LineAttr(std::string_view line, bool tearOrOrigin, bool quote);
// Fills the text window from the first of these lines.
void DrawText(std::span<const std::string> lines);
