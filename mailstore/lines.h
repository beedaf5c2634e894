// Between stored text (lines ended by CR, where LF means nothing) and the lines of a message.
#pragma once

#include <string>
#include <string_view>

#include "vesk_api/collect.h"

using TTextLines = TCollection<std::string>;

// The width that leaves every line as it is stored, for mail that only passes through.
inline constexpr int Unwrapped = 0;

inline constexpr char KludgeMark = '\x01';
inline bool IsKludge(std::string_view line) { return line.starts_with(KludgeMark); }

// The most text that a caller may write, counting a byte for each line end: echomail goes through systems that cut or
// drop longer messages, a local message is read on the same screens, and an editor holds all of it in memory.
inline constexpr size_t LongestWrittenText = 32 * 1024;
// Counting a byte for each line end.
size_t SizeOf(const TTextLines &text);

// Takes the first line off the text, without its CR and LFs and cut at a NUL. False when no line is left; text behind
// the last CR counts as a line unless it is empty.
bool TakeLine(std::string_view &text, std::string &line);

// What becomes of the last piece of a line that had to be wrapped.
enum class TRemainder { Trimmed /* loses its trailing blanks, and is dropped when nothing is left */, Kept };

// Appends one line, broken behind the last blank each time it reaches the width. Kludges are never broken.
void AddWrapped(TTextLines &lines, std::string line, int width, TRemainder remainder = TRemainder::Trimmed);

// Whether a text may still hold a NUL; a packed text is cut at its own, and so holds none.
enum class TNuls { Maybe, None };

// Takes the lines off a stored text as TakeLine does. A text without LF and NUL, as most are, is only cut at its CRs,
// and its lines are views of it; any other line is made in the splitter, and holds until the next Take. It is called
// for every line a toss reads, and so is defined here, where it can be inlined.
class TLineSplitter {
 public:
  explicit TLineSplitter(std::string_view text, TNuls nuls = TNuls::Maybe)
      : Text(text),
        Plain(text.find('\n') == std::string_view::npos &&
              (nuls == TNuls::None || text.find('\0') == std::string_view::npos)) {}

  bool Take(std::string_view &line) {
    if (!Plain) {
      const bool taken = TakeLine(Text, Made);
      line = Made;
      return taken;
    }
    const size_t end = Text.find('\r');
    const bool ended = end != std::string_view::npos;
    line = Text.substr(0, end);
    Text.remove_prefix(ended ? end + 1 : Text.size());
    return ended || !line.empty();
  }

 private:
  std::string_view Text;
  bool Plain;
  std::string Made;
};

// Fills a list anew in the memory of the lines that it held, so that reading many messages into one list allocates
// next to nothing. When it is done the lines that were not filled again are gone, and the last one is current, as
// after Add. What a toss calls for each line is defined here, where it can be inlined.
class TLineRefill {
 public:
  explicit TLineRefill(TTextLines &lines) : Lines(lines), Next(lines.begin()) {}
  TLineRefill(const TLineRefill &) = delete;
  TLineRefill &operator=(const TLineRefill &) = delete;
  ~TLineRefill();

  // The line to fill next, with whatever it held: assign it whole. It joins the text only with Keep or AddWrapped. Ask
  // for it once there is a line to put in it: one that the list has to grow for and that is not kept is made in vain.
  std::string &Line() { return Next != Lines.end() ? *Next : Grow(); }
  // The line to fill next, holding the text, which must not lie in that line: appending to the emptied line costs
  // less than assigning to it, and only assigning allows for such a text.
  std::string &Fill(std::string_view text) {
    std::string &line = Line();
    line.clear();
    line.append(text);
    return line;
  }
  void Keep() {
    (void)Line();
    ++Next;
    Kept++;
  }
  // Keeps the line, or what AddWrapped makes of it.
  void AddWrapped(int width, TRemainder remainder) {
    if (width <= Unwrapped) {
      Keep();
    } else {
      KeepWrapped(width, remainder);
    }
  }

 private:
  std::string &Grow();
  void KeepWrapped(int width, TRemainder remainder);

  TTextLines &Lines;
  TTextLines::iterator Next;
  size_t Kept = 0;
};

// Appends every line of a stored text, wrapped.
void SplitText(std::string_view text, TTextLines &lines, int width);

// Appends every line to a stored text, each followed by the line end.
void JoinLines(const TTextLines &lines, std::string_view lineEnd, std::string &text);
