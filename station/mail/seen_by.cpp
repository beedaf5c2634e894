#include "station/mail/seen_by.h"

#include <algorithm>
#include <charconv>

#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view SeenByKeyword = "SEEN-BY:";
constexpr std::string_view PathKeyword = "\001PATH:";
constexpr size_t MaxLineLength = 70;
constexpr size_t UsualEntries = 2000;

uint64_t KeyOf(STOREDADDR entry) { return uint64_t{entry.Net} << 32 | uint64_t{entry.Node} << 16 | entry.Point; }

// An entry as text. A toss writes millions of these, so they are made without allocating.
class TWord {
 public:
  explicit TWord(STOREDADDR entry, const STOREDADDR *before = nullptr) {
    const bool sameNet = before && before->Net == entry.Net;
    if (!sameNet) {
      Put(entry.Net);
      Bytes[Length++] = '/';
    }
    if (!sameNet || before->Node != entry.Node || entry.Point == 0) Put(entry.Node);
    if (entry.Point != 0) {
      Bytes[Length++] = '.';
      Put(entry.Point);
    }
  }

  std::string_view View() const { return {Bytes, Length}; }

 private:
  void Put(uint16_t number) { Length = std::to_chars(Bytes + Length, std::end(Bytes), number).ptr - Bytes; }

  char Bytes[sizeof "65535/65535.65535"];
  size_t Length = 0;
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

bool TKludges::Add() {
  const uint64_t key = KeyOf(*this);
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
  Entries.insert(Entries.begin() + at, *this);
  Ceilings.insert(Ceilings.begin() + at, at == 0 ? key : std::max(key, Ceilings[at - 1]));
  return true;
}

bool TKludges::Add(const ADDR &address) {
  MakeCurrent({address.Zone, address.Net, address.Node, address.Point});
  return Add();
}

void TKludges::AddString(std::string_view text) {
  while (!text.empty()) {
    if (text.front() == ' ') {
      text.remove_prefix(1);
      continue;
    }
    MakeCurrent(TakeAddress(text, *this));
    Add();
  }
}

void TKludges::Delete() {
  if (const auto entry = Find(*this); entry != Entries.end()) {
    const auto at = entry - Entries.begin();
    Entries.erase(entry);
    Ceilings.resize(at);
    for (auto rest = Entries.begin() + at; rest != Entries.end(); rest++) {
      Ceilings.push_back(Ceilings.empty() ? KeyOf(*rest) : std::max(KeyOf(*rest), Ceilings.back()));
    }
  }
  std::erase(Keys, KeyOf(*this));
  MoreKeys.erase(KeyOf(*this));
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

void TKludges::TLineWriter::Write(STOREDADDR entry) {
  TWord word(entry, &Before);
  if (!Line || Line->size() + 1 + word.View().size() > MaxLineLength) {
    Line = &Lines.Add(std::string());
    Line->reserve(MaxLineLength);
    Line->append(Prefix);
    word = TWord(entry);
  }
  Line->push_back(' ');
  Line->append(word.View());
  Before = entry;
}

void TEchoTrail::TakeFrom(TTextLines &lines) {
  SeenBy.Clear();
  Path.Clear();
  SeenBy.Sorted = Path.Sorted = false;

  const std::string *first = nullptr;
  for (const std::string *line = lines.Last(); line; line = lines.Previous()) {
    if (HasKeyword(*line, SeenByKeyword) || HasKeyword(*line, PathKeyword)) {
      first = line;
    } else if (!line->empty()) {
      break;
    }
  }

  // A word may continue from the line before, so the block is read forwards. Its empty lines stay.
  bool inBlock = false;
  lines.RemoveIf([&](const std::string &line) {
    inBlock = inBlock || &line == first;
    if (!inBlock || line.empty()) return false;
    (IsKludge(line) ? Path : SeenBy).AddString(std::string_view(line).substr(line.find(' ')));
    return true;
  });
  SeenBy.Sorted = true;
}

void TEchoTrail::AddToBoth(const ADDR &address) {
  SeenBy.Add(address);
  Path.Add(address);
}

void TEchoTrail::AppendTo(TTextLines &lines) const {
  const auto all = [](STOREDADDR) { return true; };
  SeenBy.WriteLines(SeenByKeyword, lines, all);
  Path.WriteLines(PathKeyword, lines, all);
}

void TEchoTrail::AppendForExport(TTextLines &lines, uint16_t pointFakeNet) const {
  SeenBy.WriteLines(SeenByKeyword, lines,
                    [=](STOREDADDR entry) { return entry.Point == 0 && entry.Net != pointFakeNet; });
  Path.WriteLines(PathKeyword, lines, [](STOREDADDR entry) { return entry.Point == 0; });
}
