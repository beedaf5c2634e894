// What TEchoTrail reads from and writes to the end of a message.
#include "station/mail/seen_by.h"

#include <string_view>

namespace {

constexpr std::string_view SeenByKeyword = "SEEN-BY:";
constexpr std::string_view PathKeyword = "\001PATH:";
// A list of more words, which no usual message has, is not kept for the next message.
constexpr size_t RememberedWords = 4096;

bool HasKeyword(std::string_view line, std::string_view keyword) {
  return line.starts_with(keyword) && line.substr(keyword.size()).starts_with(' ');
}

// The first character tells which keyword a line may begin with, so each line is compared once.
bool IsTrailLine(std::string_view line) {
  if (line.empty()) return false;
  return HasKeyword(line, line.front() == KludgeMark ? PathKeyword : SeenByKeyword);
}

}  // namespace

void TEchoTrail::TKeptReading::Read(std::string_view words, TKludges &list) {
  if (!Differs) {
    if (Matched < Kept && Lines[Matched].Words == words) {
      Matched++;
      return;
    }
    Restore(Matched, list);
    Kept = Matched;
    Differs = true;
  }
  list.AddString(words);
  if (Kept == Lines.size()) Lines.emplace_back();
  TLine &line = Lines[Kept++];
  line.Words.assign(words);
  line.Entries = list.Size();
  line.Current = static_cast<const STOREDADDR &>(list);
}

void TEchoTrail::TKeptReading::End(TKludges &list) {
  if (Differs) {
    Last.CopyEntries(list);
  } else {
    Restore(Matched, list);
    if (Matched < Kept) {
      Kept = Matched;
      Last.CopyEntries(list);
    }
  }
  size_t words = 0;
  for (size_t line = 0; line < Kept; line++) words += Lines[line].Words.size();
  Remembered = words <= RememberedWords && Kept <= TKludges::MostKeptLines;
  if (!Remembered) {
    Kept = 0;
    Last.Clear();
  }
  Matched = 0;
  Differs = false;
}

// Reading stops at each line in the same state whatever follows, so the state after a line of an unindexed list is
// the entries it had reached.
void TEchoTrail::TKeptReading::Restore(size_t count, TKludges &list) const {
  list.Clear();
  if (count < Kept && Last.Indexed()) {
    for (size_t line = 0; line < count; line++) list.AddString(Lines[line].Words);
  } else if (count != 0) {
    list.CopyEntries(Last);
    if (count < Kept) list.KeepFirst(Lines[count - 1].Entries, Lines[count - 1].Current);
  }
}

void TEchoTrail::TakeLines(TTextLines &lines) {
  SeenBy.Sorted = Path.Sorted = false;
  Spare.Clear();

  auto first = lines.end();
  for (auto line = lines.end(); line != lines.begin();) {
    --line;
    if (IsTrailLine(*line)) {
      first = line;
    } else if (!line->empty()) {
      break;
    }
  }

  // A word may continue from the line before, so the block is read forwards. Its empty lines stay.
  lines.MoveIf(
      first,
      [&](const std::string &line) {
        if (line.empty()) return false;
        // Each line's words begin with the blank after its keyword, so none runs on into the next line's.
        if (IsKludge(line)) {
          PathRead.Read(std::string_view(line).substr(PathKeyword.size()), Path);
        } else {
          SeenByRead.Read(std::string_view(line).substr(SeenByKeyword.size()), SeenBy);
        }
        return true;
      },
      Spare);
}

void TEchoTrail::TakeFrom(TTextLines &lines) {
  Rebuilt = false;
  TakeLines(lines);
  EndReading();
}

void TEchoTrail::EndReading() {
  SeenByRead.End(SeenBy);
  PathRead.End(Path);
  SeenBy.Sorted = true;
}

void TEchoTrail::AddToBoth(const ADDR &address) {
  Rebuilt = false;
  SeenBy.Add(address);
  Path.Add(address);
}

void TEchoTrail::AddToBoth(std::string_view address) {
  Rebuilt = false;
  SeenBy.Add(address);
  Path.Add(address);
}

void TEchoTrail::AppendTo(TTextLines &lines) {
  Rebuilt = false;
  Append(lines);
}

void TEchoTrail::Append(TTextLines &lines) {
  SeenBy.WriteKept(SeenByKeyword, lines, Spare, SeenByWritten);
  Path.WriteKept(PathKeyword, lines, Spare, PathWritten);
}

void TEchoTrail::Rebuild(TTextLines &lines, std::string_view from, const ADDR &sender, const ADDR &ours) {
  const STOREDADDR senderEntry = STOREDADDR::From(sender);
  const STOREDADDR ourEntry = STOREDADDR::From(ours);
  TakeLines(lines);
  // The lists still hold what the same lines and additions made of them last time, unless they were changed since;
  // a change that was not written out leaves them unlike what was written, and one that was clears Rebuilt.
  if (Rebuilt && SeenByRead.Repeats() && PathRead.Repeats() && from == RebuiltFrom && senderEntry == RebuiltSender &&
      ourEntry == RebuiltOurs && SeenBy.Holds(SeenByWritten) && Path.Holds(PathWritten)) {
    SeenByRead.EndRepeat();
    PathRead.EndRepeat();
    SeenBy.Sorted = true;
    Append(lines);
    return;
  }
  EndReading();
  AddToBoth(from);
  SeenBy.Add(sender);
  AddToBoth(ours);
  Append(lines);
  Rebuilt = true;
  RebuiltFrom = from;
  RebuiltSender = senderEntry;
  RebuiltOurs = ourEntry;
}

void TEchoTrail::AppendForExport(TTextLines &lines, uint16_t pointFakeNet) {
  SeenBy.WriteLines(SeenByKeyword, lines, Spare,
                    [=](STOREDADDR entry) { return entry.Point == 0 && entry.Net != pointFakeNet; });
  Path.WriteLines(PathKeyword, lines, Spare, [](STOREDADDR entry) { return entry.Point == 0; });
}
