// The YooHoo handshake (FTS-0006), in which each side sends a hello when the other asks for it:
//
//   caller    YOOHOO       hello              ENQ        ACK
//   answerer          ENQ        ACK  YOOHOO      hello
//
// A hello travels as HelloStart, the record, and its CRC-16 with the high byte first.
#pragma once

#include <cstdint>
#include <string>

#include "common/fixed_text.h"

enum HandshakeByte : uint8_t { ENQ = 0x05, HelloStart = 0x1F, TSYNC = 0xAE, YOOHOO = 0xF1 };

// A peer may fill a text to its last byte. The fields marked "ours" mean something only under our own product code.
struct [[gnu::packed]] HELLO {
  uint16_t Signal = 'o';
  uint16_t HelloVersion = 1;
  uint16_t Product = 0;
  uint16_t MajorVersion = 0;
  uint16_t MinorVersion = 0;
  TPaddedText<60> SystemName;
  TPaddedText<20> Sysop;
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;
  TPaddedText<8> Password;
  uint32_t Reserved = 0;
  uint16_t Mail = 0;   // ours: what waits for the other side
  uint16_t Files = 0;  // ours
  uint16_t Capabilities = 0;
  uint32_t Transaction = 0;  // ours: the time
  uint32_t MailBytes = 0;    // ours
  uint32_t FileBytes = 0;    // ours
};
static_assert(sizeof(HELLO) == 128);

// The name and version of the mailer that sent the hello.
std::string ProgramOf(const HELLO &hello);
