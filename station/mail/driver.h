// Every run of mail processing goes through here, whoever asks for it. The flags select steps; their order is fixed.
#pragma once

#include <cstdint>

struct EVENT;

inline constexpr uint16_t MP_IMPORT_KNOWN = 0x0001;
inline constexpr uint16_t MP_IMPORT_PROTECTED = 0x0002;
inline constexpr uint16_t MP_IMPORT_NORMAL = 0x0004;
inline constexpr uint16_t MP_IMPORT = MP_IMPORT_KNOWN | MP_IMPORT_PROTECTED | MP_IMPORT_NORMAL;
inline constexpr uint16_t MP_EXPORT = 0x0008;
inline constexpr uint16_t MP_PACK = 0x0010;
inline constexpr uint16_t MP_NEWS = 0x0020;
inline constexpr uint16_t MP_TIC = 0x0040;
inline constexpr uint16_t MP_MAIL = 0x0080;
inline constexpr uint16_t MP_IMPORT_BAD = 0x0100;  // toss the bad-message area again
inline constexpr uint16_t MP_INTERNAL = 0x2000;    // the built-in steps, even where a command is configured
inline constexpr uint16_t MP_BATCH = 0x8000;       // no blank log line and no redraw at the end

// The steps, then the call queue (after packing) and the console.
void MailProcessorThread(uint16_t flags);
// The steps alone.
void ProcessMail(uint16_t flags);

// The inbound directories that the event imports.
uint16_t ImportFlags(const EVENT &event);
