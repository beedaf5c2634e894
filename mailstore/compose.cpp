/*
 * Builds the lines that surround a writer's text, and takes such lines apart or out again.
 * StampedFor puts the pieces together for an echomail area: AreaAddress gives the address,
 * GetOrigin the origin text, and PidKludge, TearLine and OriginLine the finished lines. The other
 * functions quote text, drop network lines and fit long Internet addresses into a header. Nothing
 * is kept between calls.
 */
#include "mailstore/compose.h"

#include <algorithm>
#include <cstdlib>

#include "common/version.h"
#include "mailstore/header.h"
#include "mailstore/msgid.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestOrigin = 63;
constexpr size_t LongestStoredName = 35;

std::string ChooseOrigin(const MESSAGE &area, const TConfig &config) {
  if (!area.Origin.empty()) return area.Origin.Str();
  if (area.OriginIndex == OriginDefault) return config.SystemName.Str();

  const std::string file = ReadFile(JoinPath(config.SystemPath, "origin.txt")).value_or("");
  const std::vector<std::string_view> lines = SplitLines(file);
  // A stored index counts lines from 1, so 2 takes lines[1]. An index past the last line gives the
  // system's name.
  const size_t index = area.OriginIndex == OriginRandom ? arc4random_uniform(lines.size()) : area.OriginIndex - 1;
  return std::string(index < lines.size() ? lines[index] : config.SystemName.View());
}

}  // namespace

std::string_view AddressInOrigin(std::string_view line) {
  if (line.starts_with(OriginMark)) line.remove_prefix(OriginMark.size());
  line = TrimRight(line, " )");
  // From " * Origin: Some BBS (2:280/1)" the trim leaves "Some BBS (2:280/1", and the cut after
  // the last blank or parenthesis "2:280/1". With neither in the line, npos + 1 wraps to 0 and the
  // whole line is returned.
  return line.substr(line.find_last_of(" (") + 1);
}

bool IsNetworkLine(std::string_view line) {
  return line.starts_with(MsgIdPrefix) || line.starts_with("\001PATH:") || StartsWithNoCase(line, SeenByMark) ||
         line.starts_with(OriginMark);
}

void DropNetworkLines(TTextLines &text) { text.RemoveIf(IsNetworkLine); }

TTextLines QuoteLines(const TTextLines &lines, std::string_view prefix, bool withControlLines) {
  TTextLines quoted;
  for (const std::string &line : lines) {
    // Tested before the prefix goes on, which would hide the mark at the start of the line.
    if (!withControlLines && IsControlLine(line)) continue;
    // A quoted kludge is text, and must not pass for one.
    std::string &added = quoted.Add(std::string(prefix) + line);
    std::ranges::replace(added, KludgeMark, ShownKludgeMark);
  }
  return quoted;
}

TTextLines AddressInternetMail(std::string to, TMessageHeader &header) {
  header.To = to;
  if (to.size() <= LongestStoredName) return {};
  // Most bases would cut it. The gateway takes the address from the text instead, if the name has an at sign.
  if (to.find('@') >= LongestStoredName) header.To = to.substr(0, LongestStoredName - 1) + '@';
  return {to.insert(0, "To: "), ""};
}

std::string PidKludge() { return Format("\001PID: %s/LINUX", SystemProductName); }

std::string TearLine() { return Format("--- %s v%s", SystemProductName, SystemVersion); }

std::string OriginLine(std::string_view origin, std::string_view address) {
  return Format("%s%s (%s)", OriginMark, origin, address);
}

std::string GetOrigin(const MESSAGE &area, const TConfig &config) {
  return ChooseOrigin(area, config).substr(0, LongestOrigin);
}

std::string AreaAddress(const MESSAGE &area, const TConfig &config) {
  return area.Address.empty() ? AddressText(config.Addresses.Main()) : area.Address.Str();
}

TTextLines StampedFor(const MESSAGE &area, const TConfig &config, const TTextLines &text) {
  if (!area.EchoMail) return text;
  // Taken once, so that the MSGID and the origin line carry the same address.
  const std::string address = AreaAddress(area, config);
  TTextLines stamped{MsgIdKludge(address, config.SystemPath), PidKludge()};
  // One empty line comes before the tear line, however many end the text.
  size_t lines = 0;
  // The count of lines up to the last one that is not blank. For "Hi", "", "Bye", "", "" it ends
  // at 3, so the blank line in the middle stays and the two at the end go. A text of blank lines
  // gives 0, and nothing of it is copied.
  size_t written = 0;
  for (const std::string &line : text) {
    lines++;
    if (!Trim(line).empty()) written = lines;
  }
  for (const std::string &line : text) {
    if (written-- == 0) break;
    stamped.Add(line);
  }
  stamped.Add("");
  stamped.Add(TearLine());
  stamped.Add(OriginLine(GetOrigin(area, config), address));
  return stamped;
}
