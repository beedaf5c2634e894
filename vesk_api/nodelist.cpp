#include "vesk_api/nodelist.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

// Reads whole lines from an offset on, without loading a list of megabytes for the sake of one net.
class TLineReader {
 public:
  TLineReader(const TFile &file, uint64_t offset) : File(file), Offset(offset), TextOffset(offset) {}

  // Without its line end; valid until the next call.
  std::optional<std::string_view> Next() {
    size_t end = Text.find('\n', Start);
    while (end == Text.npos) {
      const std::string block = File.ReadBytes(Offset, BlockSize).value_or("");
      if (block.empty() && Start == Text.size()) return std::nullopt;
      Offset += block.size();
      TextOffset += Start;
      Text.erase(0, std::exchange(Start, 0));
      const size_t searched = Text.size();
      Text += block.empty() ? "\n" : block;
      end = Text.find('\n', searched);
    }
    const size_t start = std::exchange(Start, end + 1);
    LineStart = TextOffset + start;
    return TrimRight(std::string_view(Text).substr(start, end - start), "\r\x1A");
  }
  // Where the line that Next gave last begins in the file.
  uint64_t LineOffset() const { return LineStart; }

 private:
  static constexpr size_t BlockSize = 8192;

  const TFile &File;
  uint64_t Offset;
  uint64_t TextOffset;  // of the first byte of Text
  std::string Text;
  size_t Start = 0;
  uint64_t LineStart = 0;
};

// A Zone, Region or Host line heads the nodes of a net; a Boss line heads the points of a node.
enum class Section { Nodes, Points };

std::optional<Section> SectionOpenedBy(std::string_view keyword) {
  if (EqualsNoCase(keyword, "Boss")) return Section::Points;
  for (const std::string_view head : {"Zone", "Region", "Host"}) {
    if (EqualsNoCase(keyword, head)) return Section::Nodes;
  }
  return std::nullopt;
}

std::string_view TakeField(std::string_view &rest) {
  const std::string_view field = rest.substr(0, rest.find(','));
  rest.remove_prefix(std::min(field.size() + 1, rest.size()));
  return field;
}

std::string TakeText(std::string_view &rest) {
  std::string text(TakeField(rest));
  std::ranges::replace(text, '_', ' ');
  return text;
}

TNodelistEntry ParseEntry(std::string_view fields) {
  return {.SystemName = TakeText(fields),
          .Location = TakeText(fields),
          .SysopName = TakeText(fields),
          .Phone = TakeText(fields),
          .Speed = static_cast<uint32_t>(LeadingNumber(TakeField(fields))),
          .Flags = std::string(fields)};
}

// Where the line of each number begins in one section; the first line of a number counts, and the head is number 0.
using TSectionLines = std::unordered_map<int64_t, uint64_t>;

TSectionLines ScanSection(const TFile &file, uint32_t offset, Section section) {
  TSectionLines found;
  TLineReader lines(file, offset);
  bool entered = false;
  while (auto line = lines.Next()) {
    if (line->starts_with(';')) continue;
    const std::string_view keyword = TakeField(*line);
    const std::string_view number = TakeField(*line);
    if (const auto opened = SectionOpenedBy(keyword)) {
      if (std::exchange(entered, true) || opened != section) break;
      found.emplace(0, lines.LineOffset());  // the coordinator is the net's node 0
    } else if (!entered) {
      break;  // the list has changed since it was compiled, and these are some other net's nodes
    } else if (section == Section::Points || !EqualsNoCase(keyword, "Point")) {
      if (!number.empty()) found.emplace(LeadingNumber(number), lines.LineOffset());
    }
  }
  return found;
}

// A mailer looks up node after node of the same few nets, so the sections last scanned are kept while their nodelist
// stays the file it was.
class TSectionCache {
 public:
  const TSectionLines &Lines(const TFile &file, const TFileInfo &identity, uint32_t offset, Section section) {
    const TKey key{identity.Device, identity.Inode, offset, section};
    auto found = std::ranges::find(Sections, key, &TSection::Key);
    if (found != Sections.end() && found->Identity == identity) return found->Lines;
    if (found == Sections.end()) {
      if (Sections.size() == Capacity) Sections.erase(Sections.begin());
      found = Sections.insert(Sections.end(), {.Key = key});
    }
    found->Identity = identity;
    found->Lines = ScanSection(file, offset, section);
    return found->Lines;
  }

 private:
  static constexpr size_t Capacity = 16;

  using TKey = std::tuple<uint64_t, uint64_t, uint32_t, Section>;
  struct TSection {
    TKey Key;
    TFileInfo Identity;
    TSectionLines Lines;
  };
  std::vector<TSection> Sections;
};

std::optional<TNodelistEntry> SearchSection(std::string_view path, uint32_t offset, Section section, uint16_t wanted) {
  static TSectionCache cache;
  TFile file;
  if (!file.Open(path, FileMode::Read)) return std::nullopt;
  const auto identity = FileInfo(file.Descriptor());
  if (!identity) return std::nullopt;
  const TSectionLines &lines = cache.Lines(file, *identity, offset, section);
  const auto found = lines.find(wanted);
  if (found == lines.end()) return std::nullopt;
  TLineReader reader(file, found->second);
  auto line = reader.Next().value_or("");
  TakeField(line);  // the keyword
  TakeField(line);  // the number
  return ParseEntry(line);
}

std::optional<TNodelistEntry> Search(std::string_view directory, std::string_view index, const ADDR &address,
                                     Section section) {
  const bool points = section == Section::Points;
  while (index.size() >= sizeof(NODEIDXHDR)) {
    const auto run = RecordFrom<NODEIDXHDR>(index);
    index.remove_prefix(sizeof run);
    for (uint32_t left = run.Count; left > 0; left--) {
      if (index.size() < sizeof(NODEIDX)) return std::nullopt;
      const auto head = RecordFrom<NODEIDX>(index);
      index.remove_prefix(sizeof head);
      if (head.Zone != address.Zone || head.Net != address.Net || head.Node != (points ? address.Node : 0)) continue;
      const uint16_t wanted = points ? address.Point : address.Node;
      if (auto entry = SearchSection(NodelistPath(directory, run.Name), head.Offset, section, wanted)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string NodelistPath(std::string_view directory, std::string_view name) {
  return name.starts_with('\\') || name.find(':') == 1 ? AdjustPath(name) : JoinPath(directory, name);
}

std::optional<TNodelistEntry> FindInNodelist(std::string_view directory, const ADDR &address) {
  const std::string index = ReadFile(JoinPath(directory, NodelistIndexName)).value_or("");
  if (address.Point != 0) {
    if (auto point = Search(directory, index, address, Section::Points)) return point;
  }
  return Search(directory, index, address, Section::Nodes);
}
