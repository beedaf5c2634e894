#include "station/mail/seen_by.h"

#include <algorithm>
#include <charconv>

#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view SeenByKeyword = "SEEN-BY:";
constexpr std::string_view PathKeyword = "\001PATH:";
constexpr size_t UsualEntries = 2000;
constexpr size_t UnindexedEntries = 64;
// A trail longer than these, which no usual message has, is not kept for the next message.
constexpr size_t RememberedWords = 4096;
constexpr size_t RememberedLines = 64;

uint64_t KeyOf(STOREDADDR entry) { return uint64_t{entry.Net} << 32 | uint64_t{entry.Node} << 16 | entry.Point; }

constexpr size_t LongestWord = sizeof "65535/65535.65535" - 1;

constexpr size_t LongestNumber = sizeof "65535" - 1;

char *PutNumber(char *out, uint16_t number) { return std::to_chars(out, out + LongestNumber, number).ptr; }

// Writes an entry's word, without what it shares with the one `before` if there is one, to the LongestWord bytes from
// `out`; gives its end. A toss writes millions of these.
char *PutWord(char *out, STOREDADDR entry, const STOREDADDR *before) {
  const bool sameNet = before && before->Net == entry.Net;
  if (!sameNet) {
    out = PutNumber(out, entry.Net);
    *out++ = '/';
  }
  if (!sameNet || before->Node != entry.Node || entry.Point == 0) out = PutNumber(out, entry.Node);
  if (entry.Point != 0) {
    *out++ = '.';
    out = PutNumber(out, entry.Point);
  }
  return out;
}

// An entry as text.
class TWord {
 public:
  explicit TWord(STOREDADDR entry, const STOREDADDR *before = nullptr)
      : Length(PutWord(Bytes, entry, before) - Bytes) {}

  std::string_view View() const { return {Bytes, Length}; }

 private:
  char Bytes[LongestWord];
  size_t Length;
};

// Reads words of a trail, which a toss meets millions of.
class TWordReader {
 public:
  explicit TWordReader(std::string_view text) : Next(text.data()), End(text.data() + text.size()) {}

  std::string_view Rest() const { return {Next, End}; }

  bool Skip(char expected) {
    if (Next == End || *Next != expected) return false;
    ++Next;
    return true;
  }

  // Takes the digits; leaves `number` alone when there are none, or when they make more than it holds.
  void ReadNumber(uint16_t &number) {
    const char *start = Next;
    uint32_t value = 0;
    for (; Next != End && IsDigit(*Next); ++Next) {
      if (value <= UINT16_MAX) value = value * 10 + (*Next - '0');
    }
    if (Next != start && value <= UINT16_MAX) number = static_cast<uint16_t>(value);
  }

  void SkipWord() {
    while (Next != End && *Next != ' ') ++Next;
  }

 private:
  const char *Next;
  const char *End;
};

// Takes "[zone:][net/][node][.point]", and whatever else its word holds, off the text.
STOREDADDR TakeAddress(std::string_view &text, STOREDADDR before) {
  TWordReader word(text);
  const uint16_t node = before.Node;
  uint16_t zone = 0, net = before.Net, number = node, point = 0;
  word.ReadNumber(number);
  if (word.Skip(':')) {
    zone = std::exchange(number, node);
    word.ReadNumber(number);
  }
  if (word.Skip('/')) {
    net = std::exchange(number, node);
    word.ReadNumber(number);
  }
  if (word.Skip('.')) word.ReadNumber(point);
  word.SkipWord();
  text = word.Rest();
  return {zone, net, number, point};
}

bool HasKeyword(std::string_view line, std::string_view keyword) {
  return line.starts_with(keyword) && line.substr(keyword.size()).starts_with(' ');
}

}  // namespace

void TKludges::New() { MakeCurrent({}); }

void TKludges::Clear() {
  Entries.clear();
  Keys.clear();
  MoreKeys.clear();
  Ceilings.clear();
  New();
}

std::vector<STOREDADDR>::iterator TKludges::Find(STOREDADDR address) {
  return std::ranges::find(Entries, KeyOf(address), KeyOf);
}

bool TKludges::Check(std::string_view text) {
  const auto entry = Find(TakeAddress(text, {}));
  if (entry != Entries.end()) MakeCurrent(*entry);
  return entry != Entries.end();
}

bool TKludges::Add() { return Insert(*this); }

// The entry comes as a value: read back from the current entry just after that was stored, it would wait on the store.
bool TKludges::Insert(STOREDADDR entry) {
  if (Indexed()) return InsertIndexed(entry);
  if (Entries.size() >= UnindexedEntries) {
    BuildIndex();
    return InsertIndexed(entry);
  }
  const uint64_t key = KeyOf(entry);
  if (Entries.empty() || key > Greatest) {
    Greatest = key;
    Entries.push_back(entry);
    return true;
  }
  auto at = Entries.end();
  for (auto listed = Entries.begin(); listed != Entries.end(); ++listed) {
    const uint64_t listedKey = KeyOf(*listed);
    if (listedKey == key) return false;
    if (Sorted && listedKey > key && at == Entries.end()) at = listed;
  }
  Entries.insert(at, entry);
  return true;
}

void TKludges::BuildIndex() {
  Keys.clear();
  for (const STOREDADDR entry : Entries) Keys.push_back(KeyOf(entry));
  std::ranges::sort(Keys);
  RebuildCeilings(0);
}

void TKludges::RebuildCeilings(size_t from) {
  Ceilings.resize(from);
  for (auto rest = Entries.begin() + std::ssize(Ceilings); rest != Entries.end(); rest++) {
    Ceilings.push_back(Ceilings.empty() ? KeyOf(*rest) : std::max(KeyOf(*rest), Ceilings.back()));
  }
}

bool TKludges::InsertIndexed(STOREDADDR entry) {
  const uint64_t key = KeyOf(entry);
  const bool greatest = MoreKeys.empty() && (Keys.empty() || Keys.back() < key);
  const auto place = greatest ? Keys.end() : std::ranges::lower_bound(Keys, key);
  if (place != Keys.end() && *place == key) return false;
  if (Keys.size() < UsualEntries && MoreKeys.empty()) {
    Keys.insert(place, key);
  } else if (!MoreKeys.insert(key).second) {
    return false;
  }

  const auto at =
      Sorted && !greatest ? std::ranges::upper_bound(Ceilings, key) - Ceilings.begin() : std::ssize(Entries);
  Entries.insert(Entries.begin() + at, entry);
  Ceilings.insert(Ceilings.begin() + at, at == 0 ? key : std::max(key, Ceilings[at - 1]));
  return true;
}

bool TKludges::Add(const ADDR &address) {
  MakeCurrent({address.Zone, address.Net, address.Node, address.Point});
  return Add();
}

bool TKludges::Add(std::string_view address) {
  MakeCurrent(TakeAddress(address, {}));
  return Add();
}

void TKludges::AddString(std::string_view text) {
  while (!text.empty()) {
    if (text.front() == ' ') {
      text.remove_prefix(1);
      continue;
    }
    const STOREDADDR entry = TakeAddress(text, *this);
    MakeCurrent(entry);
    Insert(entry);
  }
}

void TKludges::Delete() {
  const auto entry = Find(*this);
  if (entry == Entries.end()) return;
  const auto at = entry - Entries.begin();
  Entries.erase(entry);
  if (!Indexed()) {
    Greatest = 0;
    for (const STOREDADDR rest : Entries) Greatest = std::max(Greatest, KeyOf(rest));
    return;
  }
  RebuildCeilings(at);
  std::erase(Keys, KeyOf(*this));
  MoreKeys.erase(KeyOf(*this));
}

bool TKludges::WritesAs(const TKludges &other) const {
  return std::ranges::equal(Entries, other.Entries, [](STOREDADDR a, STOREDADDR b) { return KeyOf(a) == KeyOf(b); });
}

bool TKludges::First() {
  if (Entries.empty()) return false;
  MakeCurrent(Entries.front());
  Short = Text = TWord(*this).View();
  return true;
}

bool TKludges::Next() {
  const auto current = Find(*this);
  if (Entries.end() - current < 2) return false;
  MakeCurrent(current[1]);
  Text = TWord(*this).View();
  Short = TWord(*this, &*current).View();
  return true;
}

// A line begins with the prefix and a whole word; each further word leaves out what it shares with the one before.
void TKludges::TLineWriter::Write(STOREDADDR entry) {
  if (Length != 0) {
    const char *end = PutWord(&Bytes[Length + 1], entry, &Before);
    if (static_cast<size_t>(end - Bytes.data()) <= MaxLineLength) {
      Bytes[Length] = ' ';
      Length = end - Bytes.data();
      Before = entry;
      return;
    }
    Finish();
  }
  std::ranges::copy(Prefix, Bytes.begin());
  Bytes[Prefix.size()] = ' ';
  Length = PutWord(&Bytes[Prefix.size() + 1], entry, nullptr) - Bytes.data();
  Before = entry;
}

void TKludges::TLineWriter::Finish() {
  if (Length != 0) Lines.AddFrom(Spare).assign(Bytes.data(), Length);
  Length = 0;
}

void TEchoTrail::TakeFrom(TTextLines &lines) {
  SeenBy.Clear();
  Path.Clear();
  SeenBy.Sorted = Path.Sorted = false;
  Spare.Clear();

  auto first = lines.end();
  for (auto line = lines.end(); line != lines.begin();) {
    --line;
    if (HasKeyword(*line, SeenByKeyword) || HasKeyword(*line, PathKeyword)) {
      first = line;
    } else if (!line->empty()) {
      break;
    }
  }

  // A word may continue from the line before, so the block is read forwards. Its empty lines stay.
  SeenByWords.clear();
  lines.MoveIf(
      first,
      [&](const std::string &line) {
        if (line.empty()) return false;
        // Each line's words begin with the blank after its keyword, so none runs on into the next line's.
        if (IsKludge(line)) {
          Path.AddString(std::string_view(line).substr(PathKeyword.size()));
        } else {
          SeenByWords += std::string_view(line).substr(SeenByKeyword.size());
        }
        return true;
      },
      Spare);
  SeenByRepeated = SeenByWords == LastSeenByWords;
  if (SeenByRepeated) {
    SeenBy = LastSeenBy;
  } else {
    SeenBy.AddString(SeenByWords);
    LastSeenByWords.swap(SeenByWords);
    LastSeenBy = SeenBy;
    if (LastSeenByWords.size() > RememberedWords) {
      LastSeenByWords.clear();
      LastSeenBy = {};
    }
  }
  SeenBy.Sorted = true;
}

void TEchoTrail::AddToBoth(const ADDR &address) {
  SeenBy.Add(address);
  Path.Add(address);
}

void TEchoTrail::AddToBoth(std::string_view address) {
  SeenBy.Add(address);
  Path.Add(address);
}

void TEchoTrail::AppendTo(TTextLines &lines) {
  if (WrittenKept && SeenBy.WritesAs(SeenByWritten) && Path.WritesAs(PathWritten)) {
    for (const std::string &line : LinesWritten) lines.AddFrom(Spare) = line;
    return;
  }
  const size_t before = lines.Elements();
  const auto all = [](STOREDADDR) { return true; };
  SeenBy.WriteLines(SeenByKeyword, lines, Spare, all);
  Path.WriteLines(PathKeyword, lines, Spare, all);
  // Lists written twice in a row as good as always come with the same SEEN-BY.
  WrittenKept = SeenByRepeated && lines.Elements() - before <= RememberedLines;
  if (!WrittenKept) return;
  LinesWritten.resize(lines.Elements() - before);
  std::copy(std::prev(lines.end(), std::ssize(LinesWritten)), lines.end(), LinesWritten.begin());
  SeenByWritten = SeenBy;
  PathWritten = Path;
}

void TEchoTrail::AppendForExport(TTextLines &lines, uint16_t pointFakeNet) {
  SeenBy.WriteLines(SeenByKeyword, lines, Spare,
                    [=](STOREDADDR entry) { return entry.Point == 0 && entry.Net != pointFakeNet; });
  Path.WriteLines(PathKeyword, lines, Spare, [](STOREDADDR entry) { return entry.Point == 0; });
}
