#include "vesk_api/echotoss.h"

#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"

TEchotoss::TEchotoss(std::string_view directory) : Path(JoinPath(AdjustPath(directory), "echotoss.log")) {}

bool TEchotoss::Add(std::string_view tag) {
  if (tag.empty() || !InCapitals.insert(ToUpper(tag)).second) return false;
  List.Add(tag);
  return true;
}

bool TEchotoss::Show(const std::string *tag) {
  if (tag) Tag = *tag;
  return tag != nullptr;
}

bool TEchotoss::First() { return Show(List.First()); }

bool TEchotoss::Next() { return Show(List.Next()); }

void TEchotoss::Clear() {
  List.Clear();
  InCapitals.clear();
}

bool TEchotoss::Load() {
  const auto text = ReadFile(Path);
  if (!text) return false;
  for (std::string_view line : SplitLines(*text)) Add(TakeWord(line));
  return true;
}

// A toss saves it after every batch of messages, so the list is not copied for the merge.
bool TEchotoss::Save() const {
  const TFileLock lock(Path);
  const auto stored = lock ? ReadFile(Path) : std::nullopt;
  if (!lock || (!stored && FileExists(Path))) return false;
  const std::string_view storedText = stored ? std::string_view(*stored) : std::string_view();
  std::string text;
  for (const std::string &tag : List) text.append(tag).push_back('\n');
  std::unordered_set<std::string> onlyStored;
  for (std::string_view line : SplitLines(storedText)) {
    const std::string_view tag = TakeWord(line);
    const std::string capitals = ToUpper(tag);
    if (!tag.empty() && !InCapitals.contains(capitals) && onlyStored.insert(capitals).second) {
      text.append(tag).push_back('\n');
    }
  }
  return ReplaceFile(Path, text);
}

void TEchotoss::Delete() {
  const TFileLock lock(Path);
  RemoveFile(Path);
}

bool TEchotoss::Take() {
  const TFileLock lock(Path);
  if (!Load()) return false;
  Delete();
  return true;
}
