// The five files that the boards of a Hudson base share:
//
//   msginfo.bbs   HMSGINFO
//   msgidx.bbs    HMSGIDX for each message, in the order they were added
//   msghdr.bbs    HMSGHDR, at the same position
//   msgtoidx.bbs  HMSGTOIDX, at the same position
//   msgtxt.bbs    HMSGTXT blocks; a text is a run of them, its lines ended by CR LF
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

inline constexpr unsigned HudsonBoards = 200;
inline constexpr uint16_t HudsonDeleted = 0xFFFF;  // in place of an index entry's number

// A length byte, then the characters. Cuts on assignment, and never believes a length beyond its field.
template <size_t Capacity>
class [[gnu::packed]] TPascalText {
 public:
  TPascalText() = default;
  explicit TPascalText(std::string_view text) { Length = text.copy(Characters, Capacity); }
  std::string_view View() const { return {Characters, std::min<size_t>(Length, Capacity)}; }

 private:
  uint8_t Length = 0;
  char Characters[Capacity] = {};
};

struct [[gnu::packed]] HMSGINFO {
  uint16_t Lowest = 0;
  uint16_t Highest = 0;  // the last number given out
  uint16_t Total = 0;
  uint16_t OnBoard[HudsonBoards] = {};
};
static_assert(sizeof(HMSGINFO) == 406);

struct [[gnu::packed]] HMSGIDX {
  uint16_t Number;
  uint8_t Board;
};
static_assert(sizeof(HMSGIDX) == 3);

using HMSGTOIDX = TPascalText<35>;
static_assert(sizeof(HMSGTOIDX) == 36);

using HMSGTXT = TPascalText<255>;
static_assert(sizeof(HMSGTXT) == 256);

struct [[gnu::packed]] HMSGHDR {
  uint16_t Number = 0;
  uint16_t ReplyTo = 0;
  uint16_t NextReply = 0;
  uint16_t TimesRead = 0;
  uint16_t FirstBlock = 0;
  uint16_t Blocks = 0;
  uint16_t DestNet = 0;
  uint16_t DestNode = 0;
  uint16_t OrigNet = 0;
  uint16_t OrigNode = 0;
  uint8_t DestZone = 0;
  uint8_t OrigZone = 0;
  uint16_t Cost = 0;
  uint16_t Attributes = 0;  // those of the message in the low byte, those of the network in the high one
  uint8_t Board = 0;
  TPascalText<5> Time;  // "hh:mm"
  TPascalText<8> Date;  // "mm-dd-yy"
  HMSGTOIDX To;
  TPascalText<35> From;
  TPascalText<72> Subject;
};
static_assert(sizeof(HMSGHDR) == 187);
