#include "vesk_api/uulib.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

const char *const Table64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

constexpr unsigned SixBits = 0x3F;
constexpr std::string_view BeginWord = "begin ";
constexpr std::string_view EndWord = "end";

char UuCharacter(size_t value) { return (value & SixBits) == 0 ? '`' : static_cast<char>((value & SixBits) + ' '); }

unsigned UuValue(char c) { return (c - ' ') & SixBits; }

// Turns six-bit values into bytes.
class TBitJoiner {
 public:
  std::string Bytes;

  void Add(size_t value) {
    Bits = Bits << 6 | value;
    Count += 6;
    if (Count < 8) return;
    Count -= 8;
    Bytes += static_cast<char>(Bits >> Count);
  }
  void DropPartialByte() { Count = 0; }

 private:
  uint32_t Bits = 0;
  unsigned Count = 0;
};

std::string UuEncoded(std::string_view data) {
  const auto byteAt = [&](size_t i) { return i < data.size() ? static_cast<uint8_t>(data[i]) : 0U; };
  std::string line(1, UuCharacter(data.size()));
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t group = byteAt(i) << 16 | byteAt(i + 1) << 8 | byteAt(i + 2);
    for (const int shift : {18, 12, 6, 0}) line += UuCharacter(group >> shift);
  }
  return line;
}

// Mail strips trailing blanks, which stand for zero bits.
std::string UuDecoded(std::string_view line) {
  if (line.size() < 2) return {};
  TBitJoiner joiner;
  for (size_t i = 1; joiner.Bytes.size() < UuValue(line[0]); i++) joiner.Add(i < line.size() ? UuValue(line[i]) : 0);
  return joiner.Bytes;
}

std::string Base64Decoded(std::string_view line) {
  TBitJoiner joiner;
  for (const char c : line) {
    const size_t value = std::string_view(Table64).find(c);
    if (value != std::string_view::npos) joiner.Add(value);
    if (c == '=') joiner.DropPartialByte();
  }
  return joiner.Bytes;
}

uint16_t Show(TUULib &codec, std::string_view result) {
  codec.Buffer = {};
  codec.Length = static_cast<uint16_t>(result.copy(codec.Buffer.data(), codec.Buffer.size()));
  return codec.Length;
}

// False when the name has no successor.
bool AdvanceName(std::string &name) {
  const size_t length = FileNameOf(name).size();
  if (length == 0) return false;
  char &units = name.back();
  if (units != '9') {
    units = IsDigit(units) ? static_cast<char>(units + 1) : '0';
    return true;
  }
  if (length < 2 || name[name.size() - 2] == '9') return false;
  char &tens = name[name.size() - 2];
  tens = IsDigit(tens) ? static_cast<char>(tens + 1) : '1';
  units = '0';
  return true;
}

std::optional<std::string_view> QuotedValue(std::string_view line, std::string_view opening) {
  const size_t start = line.find(opening);
  if (start == line.npos) return std::nullopt;
  line.remove_prefix(start + opening.size());
  return line.substr(0, line.find('"'));
}

class TAttachmentReader {
 public:
  void Take(std::string_view line) {
    if (line.starts_with("--") || (Decoding && !Base64 && line.starts_with(EndWord))) {
      EndPart();
    } else if (Decoding) {
      Contents += Base64 ? Base64Decoded(line) : UuDecoded(line);
    } else if (line.empty()) {
      Decoding = Name.has_value();
    } else if (line.starts_with(BeginWord)) {
      Name = line.substr(std::min(line.size(), std::string_view("begin 644 ").size()));
      Base64 = false;
      Decoding = true;
    } else {
      TakeHeader(line);
    }
  }

  // True when any part so far became a file.
  bool EndPart() {
    if (Name && Decoding) Created = Save() || Created;
    Name.reset();
    Contents.clear();
    Decoding = Base64 = false;
    return Created;
  }

 private:
  void TakeHeader(std::string_view line) {
    if (EqualsNoCase(TrimRight(line), "Content-Transfer-Encoding: base64")) Base64 = true;
    if (!StartsWithNoCase(line, "Content-Disposition:") && !StartsWithNoCase(line, "Content-Type:")) return;
    const auto fileName = QuotedValue(line, "filename=\"");
    if (const auto name = fileName ? fileName : QuotedValue(line, "name=\"")) Name = *name;
  }

  bool Save() const {
    const std::string last(FileNameOf(AdjustPath(*Name)));
    if (last.empty() || last == "." || last == "..") return false;
    TFile file;
    if (!file.Open(SafeFileName(last), FileMode::CreateNew)) return false;
    if (file.Write(Contents) && file.Close()) return true;
    RemoveFile(file.Path());
    return false;
  }

  std::optional<std::string> Name;
  std::string Contents;
  bool Decoding = false;
  bool Base64 = false;
  bool Created = false;
};

}  // namespace

void TUULib::Encode(std::string_view data) { Show(*this, UuEncoded(data.substr(0, BytesPerLine))); }

uint16_t TUULib::Decode(std::string_view line) { return Show(*this, UuDecoded(line)); }

uint16_t TUULib::Decode64(std::string_view line) { return Show(*this, Base64Decoded(line)); }

bool TUULib::EncodeFile(std::string_view source, std::string_view target, std::string_view name) {
  const auto data = ReadFile(source);
  if (!data) return false;

  std::vector<std::pair<std::string, std::string>> parts;
  parts.emplace_back(target, Format("begin 644 %s\n", name.empty() ? source : name));
  for (size_t line = 0; line * BytesPerLine < data->size(); line++) {
    parts.back().second += UuEncoded(data->substr(line * BytesPerLine, BytesPerLine)) + '\n';
    if (MaxLines == 0 || (line + 1) % MaxLines != 0) continue;
    std::string next = parts.back().first;
    if (!AdvanceName(next)) return false;
    parts.emplace_back(next, "");
  }
  parts.back().second += "`\nend\n";
  return std::ranges::all_of(parts, [](const auto &part) { return ReplaceFile(part.first, part.second); });
}

bool TUULib::DecodeFile(std::string_view source, std::string_view target) {
  const auto text = ReadFile(source);
  if (!text) return false;

  TScratchFile output(target);
  bool decoding = false;
  for (const std::string_view line : SplitLines(*text)) {
    if (line.starts_with(decoding ? EndWord : BeginWord)) {
      decoding = !decoding;
    } else if (decoding) {
      output.Write(UuDecoded(line));
    }
  }
  return output.Commit();
}

bool TUULib::Decode(const TCollection<std::string> &lines) {
  TAttachmentReader reader;
  for (const std::string &line : lines) reader.Take(line);
  return reader.EndPart();
}
