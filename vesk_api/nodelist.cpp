#include "vesk_api/nodelist.h"

#include <algorithm>

#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"

namespace {

// Reads whole lines from an offset on, without loading a list of megabytes for the sake of one net.
class TLineReader {
 public:
  TLineReader(const TFile &file, uint64_t offset) : File(file), Offset(offset) {}

  // Without its line end; valid until the next call.
  std::optional<std::string_view> Next() {
    size_t end = Text.find('\n', Start);
    while (end == Text.npos) {
      const std::string block = File.ReadBytes(Offset, BlockSize).value_or("");
      if (block.empty() && Start == Text.size()) return std::nullopt;
      Offset += block.size();
      Text.erase(0, std::exchange(Start, 0));
      const size_t searched = Text.size();
      Text += block.empty() ? "\n" : block;
      end = Text.find('\n', searched);
    }
    const size_t start = std::exchange(Start, end + 1);
    return TrimRight(std::string_view(Text).substr(start, end - start), "\r\x1A");
  }

 private:
  static constexpr size_t BlockSize = 8192;

  const TFile &File;
  uint64_t Offset;
  std::string Text;
  size_t Start = 0;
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

std::optional<TNodelistEntry> SearchSection(std::string_view path, uint32_t offset, Section section, uint16_t wanted) {
  TFile file;
  if (!file.Open(path, FileMode::Read)) return std::nullopt;
  TLineReader lines(file, offset);
  bool entered = false;
  while (auto line = lines.Next()) {
    if (line->starts_with(';')) continue;
    const std::string_view keyword = TakeField(*line);
    const std::string_view number = TakeField(*line);
    if (const auto opened = SectionOpenedBy(keyword)) {
      if (std::exchange(entered, true) || opened != section) break;
      if (wanted == 0) return ParseEntry(*line);  // the coordinator is the net's node 0
    } else if (!entered) {
      break;  // the list has changed since it was compiled, and these are some other net's nodes
    } else if (section == Section::Points || !EqualsNoCase(keyword, "Point")) {
      if (!number.empty() && LeadingNumber(number) == wanted) return ParseEntry(*line);
    }
  }
  return std::nullopt;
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
