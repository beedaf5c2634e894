// The lines of a message that are not its writer's: kludges, quotes, the tear line and the origin line.
#pragma once

#include <string>
#include <string_view>

#include "mailstore/lines.h"

class TConfig;
struct MESSAGE;
struct TMessageHeader;

inline constexpr std::string_view SeenByMark = "SEEN-BY: ";
inline constexpr std::string_view OriginMark = " * Origin: ";
// What stands for the 0x01 of a kludge where it is shown as text.
inline constexpr char ShownKludgeMark = '@';

// A kludge or a SEEN-BY line: meant for programs, and shown only on request.
inline bool IsControlLine(std::string_view line) { return IsKludge(line) || line.starts_with(SeenByMark); }
inline bool IsTearOrOrigin(std::string_view line) { return line.starts_with("---") || line.starts_with(" * Origin"); }

// A message is known to the network by these: where it comes from and where it has been. Only the system that sends
// it on may write them; in what a writer hands in they are text of no standing.
bool IsNetworkLine(std::string_view line);
// Leaves out every such line, wherever it stands. Readers, gateways and tossers then see only the system's own.
void DropNetworkLines(TTextLines &text);

// The last word of an origin line, without its parentheses. Points into the line.
std::string_view AddressInOrigin(std::string_view line);

// Each line behind the prefix, with an at sign for each 0x01. Control lines are left out unless they are asked for.
TTextLines QuoteLines(const TTextLines &lines, std::string_view prefix, bool withControlLines = false);

// Puts an Internet address into the header's To, and returns the lines that must open the text for it to survive.
TTextLines AddressInternetMail(std::string to, TMessageHeader &header);

std::string PidKludge();
std::string TearLine();
std::string OriginLine(std::string_view origin, std::string_view address);

// The area's own origin text, else its line of origin.txt, else the system's name; at most 63 characters.
std::string GetOrigin(const MESSAGE &area, const TConfig &config);
// The area's own address, else the system's main one.
std::string AreaAddress(const MESSAGE &area, const TConfig &config);

// The text as it is stored in that area: in an echomail area between a fresh MSGID and the PID, and, without the
// blank lines that end it, an empty line, the tear line and the origin line; in any other as it is.
TTextLines StampedFor(const MESSAGE &area, const TConfig &config, const TTextLines &text);
