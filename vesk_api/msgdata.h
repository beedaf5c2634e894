// The definitions of the message areas: msg.dat, and its index msg.idx.
#pragma once

#include "vesk_api/area_file.h"
#include "vesk_api/storage.h"

// The tosser leaves this file in the system directory, and the message reader then counts the areas again.
inline constexpr std::string_view RecountMarker = "arealist.rsn";

// Values of MESSAGE.OriginIndex; any other is a line number of the origin file.
inline constexpr uint16_t OriginDefault = 0;
inline constexpr uint16_t OriginRandom = 0xFFFF;

struct [[gnu::packed]] MESSAGE {
  uint16_t Size = 755;
  TFixedText<128> Display{};
  TFixedText<16> Key{};
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;
  uint16_t WriteLevel = 0;
  uint32_t WriteFlags = 0;
  uint32_t WriteDenyFlags = 0;
  uint8_t Reserved1 = 0;
  uint16_t Storage = StorageJam;
  TFixedText<128> Path{};
  uint16_t Board = 0;  // in a Hudson base
  uint32_t Reserved2 = 0;
  uint8_t EchoMail = 0;
  uint8_t ShowGlobal = 1;
  uint8_t UpdateNewsgroup = 0;
  uint8_t Offline = 1;  // offered to offline readers
  TFixedText<32> Reserved3{};
  TFixedText<64> Moderator{};
  uint32_t Reserved4 = 0;
  uint16_t MaxDays = 0;
  uint16_t Reserved5 = 0;
  uint16_t MaxMessages = 0;
  uint32_t ActiveMsgs = 0;  // as last counted, like FirstMessage and LastMessage
  TFixedText<128> Newsgroup{};
  uint32_t LastRetrieved = 0;  // the last article fetched from the newsgroup
  TFixedText<64> EchoTag{};
  uint16_t OriginIndex = OriginDefault;  // counts when Origin is empty
  TFixedText<80> Origin{};
  uint32_t HighWaterMark = 0;  // the last message exported, for bases that keep no mark of their own
  TFixedText<48> Address{};    // ours, in this area
  uint32_t FirstMessage = 0;
  uint32_t LastMessage = 0;

  std::string_view Tag() const { return EchoTag; }
  // Path ends in a slash exactly when the format keeps a base as a directory.
  void NormalisePaths();
};
static_assert(sizeof(MESSAGE) == 755 && MESSAGE{}.Size == sizeof(MESSAGE));

extern template class TAreaFile<MESSAGE>;

class TMsgData : public TAreaFile<MESSAGE> {
 public:
  uint32_t LastRead = 0;  // the caller's position in the open area; never stored

  explicit TMsgData(std::string_view directory = {}) : TAreaFile(directory, "msg") {}
};
