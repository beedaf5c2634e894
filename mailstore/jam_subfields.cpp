#include "mailstore/jam_subfields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <optional>

#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint32_t NoCrc = 0xFFFFFFFF;
constexpr size_t LowerCasePiece = 64;
// A trail seldom has more lines than this, whose kinds are kept from finding it; those of the others are found again.
constexpr size_t KeptTrailKinds = 16;

struct TShownSubfield {
  JamSubfield Id;
  std::string_view Prefix;  // of the line that shows it
  bool InTrail;
  bool Written;  // by us, from lines with the prefix
};
constexpr TShownSubfield ShownSubfields[] = {
    {JamSubfield::MsgId, "\x01MSGID: ", false, true}, {JamSubfield::Reply, "\x01REPLY: ", false, true},
    {JamSubfield::Pid, "\x01PID: ", false, true},     {JamSubfield::Kludge, "\x01", false, false},
    {JamSubfield::SeenBy, "SEEN-BY: ", true, true},   {JamSubfield::Path, "\x01PATH: ", true, true},
};

// Most lines of a text match no prefix, and their first character tells: only these need SubfieldOfLine.
bool MayShowASubfield(std::string_view line) {
  static constexpr auto beginsAPrefix = [] {
    std::array<bool, 256> begins{};
    for (const TShownSubfield &kind : ShownSubfields) begins[static_cast<uint8_t>(kind.Prefix.front())] |= kind.Written;
    return begins;
  }();
  return !line.empty() && beginsAPrefix[static_cast<uint8_t>(line.front())];
}

// A written prefix is told by its first four characters, compared at once; the rest of it is compared only then.
constexpr size_t KeyLength = 4;
constexpr uint32_t KeyOf(std::string_view text) {
  uint32_t key = 0;
  for (size_t place = 0; place < KeyLength; place++) key |= uint32_t{static_cast<uint8_t>(text[place])} << (8 * place);
  return key;
}
// The same, read in one load; the text holds at least KeyLength characters.
uint32_t LoadedKeyOf(const char *text) {
  static_assert(std::endian::native == std::endian::little, "KeyOf puts the first character lowest");
  uint32_t key = 0;
  std::memcpy(&key, text, sizeof key);
  return key;
}

struct TKeyedSubfield {
  uint32_t Key;
  const TShownSubfield *Kind;
};
constexpr auto KeyedSubfields = [] {
  std::array<TKeyedSubfield, std::ranges::count(ShownSubfields, true, &TShownSubfield::Written)> keyed{};
  auto *next = keyed.begin();
  for (const TShownSubfield &kind : ShownSubfields) {
    if (kind.Written) *next++ = {KeyOf(kind.Prefix), &kind};
  }
  return keyed;
}();
static_assert(std::ranges::all_of(ShownSubfields, [](const TShownSubfield &kind) {
  return !kind.Written || kind.Prefix.size() > KeyLength;
}));
static_assert(std::ranges::all_of(KeyedSubfields, [](const TKeyedSubfield &one) {
  return std::ranges::count(KeyedSubfields, one.Key, &TKeyedSubfield::Key) == 1;
}));

// Past the first character; a call only for the few lines that get so far.
[[gnu::noinline]] const TShownSubfield *SubfieldOfMarkedLine(std::string_view line, bool inTrail) {
  if (line.size() <= KeyLength) return nullptr;
  const uint32_t key = LoadedKeyOf(line.data());
  const TShownSubfield *kind = nullptr;
  for (const TKeyedSubfield &keyed : KeyedSubfields) {
    if (keyed.Key == key) kind = keyed.Kind;
  }
  if (!kind || (!inTrail && kind->Id == JamSubfield::SeenBy) || line.size() < kind->Prefix.size()) return nullptr;
  const size_t rest = kind->Prefix.size() - KeyLength;
  return std::memcmp(kind->Prefix.data() + KeyLength, line.data() + KeyLength, rest) == 0 ? kind : nullptr;
}

inline const TShownSubfield *SubfieldOfLine(std::string_view line, bool inTrail) {
  return MayShowASubfield(line) ? SubfieldOfMarkedLine(line, inTrail) : nullptr;
}

}  // namespace

void AppendSubfield(std::string &bytes, JamSubfield id, std::string_view data) {
  const JAMSUBFIELD subfield{.Id = static_cast<uint16_t>(id), .Length = static_cast<uint32_t>(data.size() + 1)};
  const size_t start = bytes.size();
  bytes.resize(start + sizeof subfield + data.size() + 1);  // which ends it with the zero
  char *place = bytes.data() + start;
  std::memcpy(place, &subfield, sizeof subfield);
  std::memcpy(place + sizeof subfield, data.data(), data.size());
}

TThreadCrcs MoveToSubfields(const TTextLines &lines, std::string &subfields, std::string &text) {
  std::optional<uint32_t> msgIdCrc;
  std::optional<uint32_t> replyCrc;
  // In small letters, a piece at a time, so that the CRC takes them in its eight-byte steps.
  const auto takeFirst = [](std::optional<uint32_t> &crc, std::string_view data) {
    if (crc) return;
    crc = Crc32Start;
    std::array<char, LowerCasePiece> lower;
    while (!data.empty()) {
      const size_t piece = std::min(data.size(), lower.size());
      std::ranges::transform(data.substr(0, piece), lower.begin(), AsciiLower);
      crc = StringCrc32({lower.data(), piece}, *crc);
      data.remove_prefix(piece);
    }
  };

  // The trail is the run of SEEN-BY and PATH lines at the end. Finding it tells the kinds of its lines, from the last.
  std::array<const TShownSubfield *, KeptTrailKinds> trailKinds{};
  size_t trailLines = 0;
  auto trail = lines.end();
  for (; trail != lines.begin(); --trail, trailLines++) {
    const TShownSubfield *kind = SubfieldOfLine(*std::prev(trail), true);
    if (!kind || !kind->InTrail) break;
    if (trailLines < trailKinds.size()) trailKinds[trailLines] = kind;
  }

  // The text grows by what all the lines could give and is cut back to what they gave, so that a line is one copy.
  const size_t start = text.size();
  size_t most = 0;
  for (const std::string &line : lines) most += line.size() + 1;
  text.resize(start + most);
  char *end = text.data() + start;

  const auto append = [&](const TShownSubfield *kind, const std::string &line) {
    if (!kind) {
      std::memcpy(end, line.data(), line.size());
      end += line.size();
      *end++ = JamLineEnd;
      return;
    }
    const std::string_view data = std::string_view(line).substr(kind->Prefix.size());
    AppendSubfield(subfields, kind->Id, data);
    if (kind->Id == JamSubfield::MsgId) takeFirst(msgIdCrc, data);
    if (kind->Id == JamSubfield::Reply) takeFirst(replyCrc, data);
  };
  for (auto line = lines.begin(); line != trail; ++line) append(SubfieldOfLine(*line, false), *line);
  for (auto line = trail; line != lines.end(); ++line, trailLines--) {
    append(trailLines <= trailKinds.size() ? trailKinds[trailLines - 1] : SubfieldOfLine(*line, true), *line);
  }
  text.resize(end - text.data());
  return {msgIdCrc.value_or(NoCrc), replyCrc.value_or(NoCrc)};
}

TSubfieldLines LinesOfSubfields(std::string_view subfields) {
  TSubfieldLines lines;
  ForEachSubfield(subfields, [&](JamSubfield id, std::string_view data) {
    const auto *kind = std::ranges::find(ShownSubfields, id, &TShownSubfield::Id);
    if (kind == std::end(ShownSubfields)) return;
    (kind->InTrail ? lines.Trail : lines.Kludges).push_back(std::string(kind->Prefix).append(data));
  });
  return lines;
}
