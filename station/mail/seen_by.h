// The two address lists that end an echomail message (FTS-0004):
//
//   SEEN-BY: 100/1 2 .3 200/1     the systems that have it; each word leaves out what it shares with the one before
//   ^APATH: 200/1 100/1           the systems that it came through, in that order
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/linux.h"
#include "mailstore/header.h"
#include "mailstore/lines.h"

// A list of addresses without repeats, in which zones are kept but tell neither repeats nor order. The inherited fields
// are the current entry: the one last found, added or walked to.
class TKludges : public STOREDADDR {
 public:
  bool Sorted = true;  // a new entry goes before the first greater one, and not at the end
  std::string Text;    // "net/node[.point]"; set by First and Next
  std::string Short;   // the same without what it shares with the entry before

  TKludges() : STOREDADDR{} {}

  void New();
  void Clear();

  bool Check(std::string_view text);
  // False when the address is listed already.
  bool Add();
  bool Add(const ADDR &address);
  // "[zone:][net/]node[.point]", and whatever follows in its word.
  bool Add(std::string_view address);
  // Adds the words of a line. What a word leaves out is taken from the current entry.
  void AddString(std::string_view text);
  void Delete();

  bool First();
  bool Next();

  size_t Size() const { return Entries.size(); }
  bool Indexed() const { return !Keys.empty() || !MoreKeys.empty(); }
  // Takes the entries of `other` and its current entry, and keeps its own order rule.
  void CopyEntries(const TKludges &other);
  // Leaves the first `count` entries of a list without an index, and `current` as the current entry: the list as
  // reading it stood when it had reached them.
  void KeepFirst(size_t count, STOREDADDR current);

  // Appends the entries that are `wanted`, as lines of at most 70 characters, in the memory of `spare`'s lines first.
  template <typename Predicate>
  void WriteLines(std::string_view prefix, TTextLines &lines, TTextLines &spare, Predicate wanted) const {
    TLineWriter writer{prefix, lines, spare};
    for (const STOREDADDR &entry : Entries) {
      if (wanted(entry)) writer.Write(entry);
    }
    writer.Finish();
  }

  // A list of more lines, which no usual message has, is not kept for the next message.
  static constexpr size_t MostKeptLines = 64;
  // What WriteKept wrote last: the entries, and its lines with the place of each line's first entry.
  struct TWritten {
    std::vector<STOREDADDR> Entries;
    std::vector<size_t> Starts;
    std::vector<std::string> Lines;  // as many as Starts; those after them keep their memory
  };
  // Whether the list holds the entries that `written` wrote, zones and all.
  bool Holds(const TWritten &written) const;
  // Appends every entry as WriteLines does. The lines of `last` that hold the same entries and were broken by the same
  // entry are copied, not written again; `last` then holds what this call wrote. Where every line was copied, its
  // entries stay those of the last call, which differ at most in zones, which the lines do not show.
  void WriteKept(std::string_view prefix, TTextLines &lines, TTextLines &spare, TWritten &last) const;

 private:
  static constexpr size_t MaxLineLength = 70;

  // Gathers a line in place, where each word is written once, and adds it to the text when the next word does not fit.
  class TLineWriter {
   public:
    TLineWriter(std::string_view prefix, TTextLines &lines, TTextLines &spare)
        : Prefix(prefix.substr(0, MaxLineLength)), Lines(lines), Spare(spare) {}

    // True when the entry begins a line.
    bool Write(STOREDADDR entry);
    void Finish();

   private:
    std::string_view Prefix;
    TTextLines &Lines;
    TTextLines &Spare;
    std::array<char, MaxLineLength + sizeof " 65535/65535.65535"> Bytes;
    size_t Length = 0;
    STOREDADDR Before{};
  };

  void MakeCurrent(STOREDADDR entry) { static_cast<STOREDADDR &>(*this) = entry; }
  bool Insert(STOREDADDR entry);
  bool InsertIndexed(STOREDADDR entry);
  void BuildIndex();
  // The Ceilings of the entries from `from` on, from those before it.
  void RebuildCeilings(size_t from);
  // Greatest, from the entries of a list without an index.
  void RecountGreatest();
  std::vector<STOREDADDR>::iterator Find(STOREDADDR address);

  std::vector<STOREDADDR> Entries;
  // A list as long as a message's usually is has no index: one walk of its entries finds a repeat and the place of a
  // new one sooner than halving does, and nothing else is kept in step. An entry greater than all, as each one of a
  // list in order is, needs no walk. A longer list is indexed from then on, until it is cleared or emptied; the fields
  // after Greatest are empty without the index.
  uint64_t Greatest = 0;  // of the keys of an unindexed list
  // The entries' keys. Those of a usual list lie in the vector, ascending; a stranger's million must not be shifted
  // about.
  std::vector<uint64_t> Keys;
  std::set<uint64_t> MoreKeys;
  // For each entry the greatest key up to it. They ascend even where the entries do not, so the first entry that is
  // greater than a key is found by halving, which keeps adding a link to each of many messages fast.
  std::vector<uint64_t> Ceilings;
};

// The lists of one message. Keep one object for many messages.
class TEchoTrail {
 public:
  TKludges SeenBy;
  TKludges Path;

  // Replaces both lists by the lines that end the text, and removes those lines from it.
  void TakeFrom(TTextLines &lines);
  void AddToBoth(const ADDR &address);
  void AddToBoth(std::string_view address);

  // With every entry, for our own bases.
  void AppendTo(TTextLines &lines);
  // What the import makes of a message's trail: TakeFrom, `from` added to both lists, `sender` to SEEN-BY and `ours` to
  // both, and AppendTo. A message whose trail lines and additions are those of the message before gets its lists.
  void Rebuild(TTextLines &lines, std::string_view from, const ADDR &sender, const ADDR &ours);
  // For other systems: without points, and SEEN-BY without the net that stands for ours.
  void AppendForExport(TTextLines &lines, uint16_t pointFakeNet);

 private:
  // Reads one list's lines, and keeps them and what they read as. Messages that came the same way carry the same lists,
  // or lists that differ only near their ends, so the lines that begin a list as they began the last one are not read
  // again.
  class TKeptReading {
   public:
    // One line's words, in the order of the text.
    void Read(std::string_view words, TKludges &list);
    // Leaves `list` as reading all of its lines leaves it.
    void End(TKludges &list);
    // Whether the lines read since the last End are the kept ones, and so read as `Last`.
    bool Repeats() const { return Remembered && !Differs && Matched == Kept; }
    // Ends a list that Repeats, leaving its list as it is.
    void EndRepeat() { Matched = 0; }

   private:
    struct TLine {
      std::string Words;
      size_t Entries;  // of the list after it
      STOREDADDR Current;
    };
    // Makes `list` what the first `count` kept lines read as.
    void Restore(size_t count, TKludges &list) const;

    std::vector<TLine> Lines;  // the first Kept hold the last list's lines; the rest keep their memory
    size_t Kept = 0;
    TKludges Last;         // what the kept lines read as
    size_t Matched = 0;    // of this list's lines, each the same as the kept line in its place
    bool Differs = false;  // a line of this list was not the kept line in its place
    // The last list was short enough to keep. A longer one is forgotten, and no list repeats it: not even one without
    // lines, which matches the none that are kept.
    bool Remembered = true;
  };

  // The trail lines that TakeLines took off, whose memory the lines appended next reuse: a toss writes as many as it
  // takes.
  TTextLines Spare;
  TKeptReading SeenByRead;
  TKeptReading PathRead;
  // Reads the trail lines that end the text into both lists, which it leaves unsorted, and moves them to Spare.
  void TakeLines(TTextLines &lines);
  // Ends reading the lines that TakeLines read, leaving SEEN-BY sorted.
  void EndReading();
  void Append(TTextLines &lines);

  // What Append wrote last.
  TKludges::TWritten SeenByWritten;
  TKludges::TWritten PathWritten;
  // While the lists hold what the last Rebuild made of them: what it added.
  bool Rebuilt = false;
  std::string RebuiltFrom;
  STOREDADDR RebuiltSender{};
  STOREDADDR RebuiltOurs{};
};
