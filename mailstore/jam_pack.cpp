// JAM: packing, which trusts the header file and makes the index anew.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "mailstore/jam.h"
#include "vesk_api/support/saturate.h"

namespace {

constexpr std::string_view SignatureBytes("JAM\0", 4);

bool IsSound(const JAMHEADER &header, uint64_t offset, uint64_t fileSize) {
  return header.Signature == JamSignature && offset + sizeof header + header.SubfieldLength <= fileSize;
}

// The offset of the next signature at or after `from`; fileSize when there is none.
uint64_t NextSignature(TBlockReader &headers, uint64_t from, uint64_t fileSize) {
  while (from < fileSize) {
    const std::string_view block = headers.Bytes(from, TBlockReader::WalkingBlock);
    if (block.size() < SignatureBytes.size()) break;
    if (const size_t found = block.find(SignatureBytes); found != block.npos) return from + found;
    // A signature may straddle the end of the block.
    from += block.size() - (SignatureBytes.size() - 1);
  }
  return fileSize;
}

struct TStoredHeader {
  uint32_t Offset;
  JAMHEADER Header;
};

// The first header that the index names within the bytes from `from` to `to`, if any.
std::optional<uint64_t> NamedHeaderWithin(TBlockReader &headers, const std::map<uint32_t, uint32_t> &named,
                                          uint64_t from, uint64_t to) {
  for (auto entry = named.upper_bound(from); entry != named.end() && entry->first < to; ++entry) {
    if (JamHeaderAt(headers, entry->first)) return entry->first;
  }
  return std::nullopt;
}

// Every sound header of the file, in file order, deleted or not. Each one follows the subfields of the one before;
// past damage the walk goes on at the next sound header. A sound header has the signature, and its subfields fit the
// file. A writer that is killed can leave the start of a header that it never indexed, and the next one appends
// after it: a header whose subfields run into one that the index names is such a start, and the walk goes on at the
// named one.
std::vector<TStoredHeader> StoredHeaders(TBlockReader &headers, uint64_t fileSize,
                                         const std::map<uint32_t, uint32_t> &named) {
  std::vector<TStoredHeader> found;
  for (uint64_t offset = JamBaseSize; offset + sizeof(JAMHEADER) <= fileSize;) {
    const auto header = headers.Read<JAMHEADER>(offset);
    if (!header) break;
    if (!IsSound(*header, offset, fileSize)) {
      offset = NextSignature(headers, offset + 1, fileSize);
      continue;
    }
    const uint64_t end = offset + sizeof *header + header->SubfieldLength;
    if (const auto next = NamedHeaderWithin(headers, named, offset, end)) {
      offset = *next;
      continue;
    }
    found.push_back({static_cast<uint32_t>(offset), *header});
    offset = end;
  }
  return found;
}

}  // namespace

// Walks the header file itself, so that a short or lost index loses no message; the index is made anew.
bool JAM::CopyLiveMessages(TNewFiles &packed) {
  TBlockReader headers(Files[HeaderFile]);
  TBlockReader texts(Files[TextFile]);
  const std::string_view baseBytes = headers.Bytes(0, JamBaseSize);
  if (baseBytes.size() != JamBaseSize) return false;
  auto base = RecordFrom<JAMBASE>(baseBytes);
  packed[HeaderFile].Write(baseBytes);

  const uint64_t headersSize = Files[HeaderFile].Size();
  const uint64_t textsSize = Files[TextFile].Size();
  const std::map<uint32_t, uint32_t> receiverCrcs = ReceiverCrcs();
  const std::vector<TStoredHeader> stored = StoredHeaders(headers, headersSize, receiverCrcs);
  uint64_t next = NextNumber(base, IndexEntries(), false);
  for (const TStoredHeader &found : stored) next = std::max(next, found.Header.Number + uint64_t{1});

  std::set<uint32_t> kept;
  for (auto [offset, header] : stored) {
    if (header.Attributes & JamDeletedBit) continue;
    // Damage can repeat a number, and then only one of the two messages could be read.
    if (header.Number == 0 || kept.contains(header.Number)) header.Number = next++;
    if (next > UINT32_MAX) return false;
    kept.insert(header.Number);

    const std::string_view subfields = headers.Bytes(offset + sizeof header, header.SubfieldLength);
    const std::string_view text = texts.Bytes(header.TextOffset, header.TextLength);
    const auto crc = receiverCrcs.find(offset);
    const JAMINDEX entry{.ToCrc = crc == receiverCrcs.end() ? 0 : crc->second,
                         .HeaderOffset = static_cast<uint32_t>(packed[HeaderFile].Size())};
    header.SubfieldLength = subfields.size();
    header.TextOffset = packed[TextFile].Size();
    header.TextLength = text.size();
    packed[IndexFile].Write(BytesOf(entry));
    packed[HeaderFile].Write(BytesOf(header));
    packed[HeaderFile].Write(subfields);
    packed[TextFile].Write(text);
    // Only a damaged base, whose messages overlap, can grow by packing.
    if (packed[HeaderFile].Size() > headersSize || packed[TextFile].Size() > textsSize) return false;
  }

  // The base number makes up for the entries that are gone, so that no program gives their numbers out again.
  base.ActiveMessages = kept.size();
  base.BaseNumber = Saturate<uint32_t>(static_cast<int64_t>(next - base.ActiveMessages));
  packed[HeaderFile].WriteAt(0, BytesOf(base));
  return headers.Good() && texts.Good();
}

// By header offset, from what is left of the index.
std::map<uint32_t, uint32_t> JAM::ReceiverCrcs() {
  std::map<uint32_t, uint32_t> crcs;
  TBlockReader index(Files[IndexFile]);
  for (uint64_t place = 0; const auto entry = index.Read<JAMINDEX>(place); place += sizeof(JAMINDEX)) {
    crcs.emplace(entry->HeaderOffset, entry->ToCrc);
  }
  return crcs;
}
