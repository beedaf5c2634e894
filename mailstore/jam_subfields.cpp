#include "mailstore/jam_subfields.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "vesk_api/support/crc.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint32_t NoCrc = 0xFFFFFFFF;
constexpr size_t LowerCasePiece = 64;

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
  const uint32_t key = KeyOf(line);
  const auto *keyed = std::ranges::find(KeyedSubfields, key, &TKeyedSubfield::Key);
  if (keyed == KeyedSubfields.end()) return nullptr;
  const TShownSubfield *kind = keyed->Kind;
  if ((!inTrail && kind->Id == JamSubfield::SeenBy) || line.size() < kind->Prefix.size()) return nullptr;
  // The few characters left are compared here rather than by a call.
  const std::string_view rest = kind->Prefix.substr(KeyLength);
  return std::mismatch(rest.begin(), rest.end(), line.begin() + KeyLength).first == rest.end() ? kind : nullptr;
}

inline const TShownSubfield *SubfieldOfLine(std::string_view line, bool inTrail) {
  return MayShowASubfield(line) ? SubfieldOfMarkedLine(line, inTrail) : nullptr;
}

bool IsTrailLine(const std::string &line) {
  const TShownSubfield *kind = SubfieldOfLine(line, true);
  return kind && kind->InTrail;
}

}  // namespace

void AppendSubfield(std::string &bytes, JamSubfield id, std::string_view data) {
  const JAMSUBFIELD subfield{.Id = static_cast<uint16_t>(id), .Length = static_cast<uint32_t>(data.size() + 1)};
  bytes.append(BytesOf(subfield)).append(data).push_back('\0');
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

  const auto trail =
      std::find_if_not(std::make_reverse_iterator(lines.end()), std::make_reverse_iterator(lines.begin()), IsTrailLine)
          .base();
  bool inTrail = false;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    inTrail = inTrail || line == trail;
    const TShownSubfield *kind = SubfieldOfLine(*line, inTrail);
    if (!kind) {
      text.append(*line).push_back(JamLineEnd);
      continue;
    }
    const std::string_view data = std::string_view(*line).substr(kind->Prefix.size());
    AppendSubfield(subfields, kind->Id, data);
    if (kind->Id == JamSubfield::MsgId) takeFirst(msgIdCrc, data);
    if (kind->Id == JamSubfield::Reply) takeFirst(replyCrc, data);
  }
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
