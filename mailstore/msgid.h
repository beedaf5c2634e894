// The MSGID kludge, by which every system on a message's way recognises it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view MsgIdPrefix = "\001MSGID: ";

// A number that no line of this system has had before: the later of the time and the last one plus one. The last one is
// kept in msgid.dat in the system directory; when that cannot be written, only this process is sure not to repeat one.
uint32_t NextMsgIdSerial(std::string_view systemDirectory);

// The whole line, with the next serial.
std::string MsgIdKludge(std::string_view address, std::string_view systemDirectory);
