#include "station/mail/seen_by.h"

#include <algorithm>
#include <cstring>

#include "vesk_api/support/text.h"

namespace {

constexpr size_t UsualEntries = 2000;
constexpr size_t UnindexedEntries = 64;

uint64_t KeyOf(STOREDADDR entry) { return uint64_t{entry.Net} << 32 | uint64_t{entry.Node} << 16 | entry.Point; }

constexpr size_t LongestWord = sizeof "65535/65535.65535" - 1;

// "00" to "99", so that a number is written two digits at a time.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (size_t number = 0; number < 100; number++) {
    pairs[2 * number] = static_cast<char>('0' + number / 10);
    pairs[2 * number + 1] = static_cast<char>('0' + number % 10);
  }
  return pairs;
}();

char *PutDigits(char *out, unsigned twoDigits) { return std::copy_n(&DigitPairs[2 * twoDigits], 2, out); }

// A toss writes millions of these, so two digits go at a time.
char *PutNumber(char *out, uint16_t number) {
  if (number < 10) {
    *out++ = static_cast<char>('0' + number);
  } else if (number < 100) {
    out = PutDigits(out, number);
  } else if (number < 1000) {
    *out++ = static_cast<char>('0' + number / 100);
    out = PutDigits(out, number % 100);
  } else if (number < 10000) {
    out = PutDigits(PutDigits(out, number / 100), number % 100);
  } else {
    *out++ = static_cast<char>('0' + number / 10000);
    out = PutDigits(PutDigits(out, number / 100 % 100), number % 100);
  }
  return out;
}

// Writes an entry's word, without what it shares with the one `before` if there is one, to the LongestWord bytes from
// `out`; gives its end. A toss writes millions of these.
[[gnu::always_inline]] inline char *PutWord(char *out, STOREDADDR entry, const STOREDADDR *before) {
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
  MakeCurrent(STOREDADDR::From(address));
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
    RecountGreatest();
    return;
  }
  RebuildCeilings(at);
  std::erase(Keys, KeyOf(*this));
  MoreKeys.erase(KeyOf(*this));
}

void TKludges::RecountGreatest() {
  Greatest = 0;
  for (const STOREDADDR entry : Entries) Greatest = std::max(Greatest, KeyOf(entry));
}

void TKludges::CopyEntries(const TKludges &other) {
  MakeCurrent(other);
  Entries = other.Entries;
  Greatest = other.Greatest;
  Keys = other.Keys;
  if (!MoreKeys.empty() || !other.MoreKeys.empty()) MoreKeys = other.MoreKeys;
  Ceilings = other.Ceilings;
}

void TKludges::KeepFirst(size_t count, STOREDADDR current) {
  Entries.resize(count);
  RecountGreatest();
  MakeCurrent(current);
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

bool TKludges::Holds(const TWritten &written) const {
  return Entries.size() == written.Entries.size() &&
         (Entries.empty() ||
          std::memcmp(Entries.data(), written.Entries.data(), Entries.size() * sizeof(STOREDADDR)) == 0);
}

void TKludges::WriteKept(std::string_view prefix, TTextLines &lines, TTextLines &spare, TWritten &last) const {
  // Most lists are the last ones again, which one compare of their bytes finds; zones may differ where words do not.
  const bool bytesAlike = Holds(last);
  const auto same = [](STOREDADDR a, STOREDADDR b) { return KeyOf(a) == KeyOf(b); };
  const size_t matching =
      bytesAlike ? Entries.size() : std::ranges::mismatch(Entries, last.Entries, same).in1 - Entries.begin();
  // A line but the last is written alike when its entries and the one that broke it off are the same; the last line,
  // when all are.
  const size_t lastLines = last.Starts.size();
  size_t kept = 0;
  for (; kept < lastLines; kept++) {
    const bool alike = kept + 1 < lastLines ? last.Starts[kept + 1] < matching
                                            : matching == Entries.size() && matching == last.Entries.size();
    if (!alike) break;
    lines.AddFrom(spare) = last.Lines[kept];
  }
  if (kept == lastLines && kept != 0) return;

  const size_t from = kept == 0 ? 0 : last.Starts[kept];
  last.Starts.resize(kept);
  TLineWriter writer{prefix, lines, spare};
  for (size_t at = from; at < Entries.size(); at++) {
    if (writer.Write(Entries[at])) last.Starts.push_back(at);
  }
  writer.Finish();
  last.Entries = Entries;
  if (last.Starts.size() > MostKeptLines) {
    last = {};
    return;
  }
  if (last.Lines.size() < last.Starts.size()) last.Lines.resize(last.Starts.size());
  std::copy(std::prev(lines.end(), static_cast<ptrdiff_t>(last.Starts.size() - kept)), lines.end(),
            last.Lines.begin() + static_cast<ptrdiff_t>(kept));
}

// A line begins with the prefix and a whole word; each further word leaves out what it shares with the one before.
bool TKludges::TLineWriter::Write(STOREDADDR entry) {
  if (Length != 0) {
    const char *end = PutWord(&Bytes[Length + 1], entry, &Before);
    if (static_cast<size_t>(end - Bytes.data()) <= MaxLineLength) {
      Bytes[Length] = ' ';
      Length = end - Bytes.data();
      Before = entry;
      return false;
    }
    Finish();
  }
  std::ranges::copy(Prefix, Bytes.begin());
  Bytes[Prefix.size()] = ' ';
  Length = PutWord(&Bytes[Prefix.size() + 1], entry, nullptr) - Bytes.data();
  Before = entry;
  return true;
}

void TKludges::TLineWriter::Finish() {
  if (Length != 0) Lines.AddFrom(Spare).assign(Bytes.data(), Length);
  Length = 0;
}
