// Pick lists. Each opens a window, which scrolls if need be, and closes it again. The open function runs once it is up.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plyx {

constexpr int PickCancelled = -1;
constexpr int FitWidth = -1;  // as `right`: just wide enough for the longest string

// Shows the strings in as many columns as fit, and returns the index of the one chosen. PickCancelled for Esc, an
// empty list, or a string wider than the window; `_winfo.errorCode` tells which.
int wpickstr(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr, int barAttr,
             std::span<const std::string> items, int initial, const std::function<void()> &openFunction = {});

// The strings of a list that is too long to make beforehand. Each is asked for when it is shown or searched, and is cut
// or padded to the width.
struct PickItems {
  int count = 0;
  int width = 1;
  std::function<std::string(int index)> text;
};
// Borrows the strings, and is as wide as the longest.
PickItems pickitems(std::span<const std::string> strings);
int wpickitems(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr, int barAttr,
               const PickItems &items, int initial, const std::function<void()> &openFunction = {});

// Lets the user walk through directories from that of `filespec` ("menus/*.mnu") and returns the absolute path of the
// file chosen. With `title` the border names what is listed. The working directory never changes.
std::optional<std::string> wpickfile(int top, int left, int bottom, int right, int boxType, int borderAttr,
                                     int windowAttr, int barAttr, bool title, std::string_view filespec,
                                     const std::function<void()> &openFunction = {});

// The picker's wildcard match. It ignores case and is lenient: it ends as soon as the name or the pattern is used up.
bool matchname(std::string_view name, std::string_view pattern);

}  // namespace plyx
