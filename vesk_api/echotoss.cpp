#include "vesk_api/echotoss.h"

#include "vesk_api/support/file.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"

TEchotoss::TEchotoss(std::string_view directory) : Path(JoinPath(AdjustPath(directory), "echotoss.log")) {}

bool TEchotoss::Add(std::string_view tag) {
  if (tag.empty() || !InCapitals.insert(ToUpper(tag)).second) return false;
  List.Add(tag);
  ListText.append(tag).push_back('\n');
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
  ListText.clear();
  Saved.clear();
  SavedOnlyStored.clear();
}

bool TEchotoss::Load() {
  const auto text = ReadFile(Path);
  if (!text) return false;
  for (std::string_view line : SplitLines(*text)) Add(TakeWord(line));
  return true;
}

// A toss saves it after every batch of messages. So the list's text is kept, and a file that holds just what was saved
// last is not merged again: what it has besides the list is known.
bool TEchotoss::Save() {
  const TFileLock lock(Path);
  const bool read = lock && ReadFile(Path, Stored);
  if (!lock || (!read && FileExists(Path))) return false;
  // Mostly the file holds just the list as saved last, and the tags added since belong at its end. Writing only them
  // spares replacing the whole file, which makes the file system flush the new one at once.
  const bool asSaved = read && !Saved.empty() && Stored == Saved;
  if (asSaved && SavedOnlyStored.empty()) {
    const std::string_view added = std::string_view(ListText).substr(Saved.size());
    if (!added.empty() && !AppendToFile(Path, added)) return false;
    Saved = ListText;
    return true;
  }
  std::vector<std::string> onlyStored;
  if (asSaved) {
    for (const std::string &tag : SavedOnlyStored) {
      if (!InCapitals.contains(ToUpper(tag))) onlyStored.push_back(tag);
    }
  } else if (read) {
    onlyStored = OnlyIn(Stored);
  }
  std::string text = ListText;
  for (const std::string &tag : onlyStored) text.append(tag).push_back('\n');
  if (!ReplaceFile(Path, text)) return false;
  Saved = std::move(text);
  SavedOnlyStored = std::move(onlyStored);
  return true;
}

std::vector<std::string> TEchotoss::OnlyIn(std::string_view stored) const {
  std::vector<std::string> tags;
  std::unordered_set<std::string> seen;
  for (std::string_view line : SplitLines(stored)) {
    const std::string_view tag = TakeWord(line);
    std::string capitals = ToUpper(tag);
    if (!tag.empty() && !InCapitals.contains(capitals) && seen.insert(std::move(capitals)).second) {
      tags.emplace_back(tag);
    }
  }
  return tags;
}

void TEchotoss::Delete() {
  const TFileLock lock(Path);
  RemoveFile(Path);
  Saved.clear();
  SavedOnlyStored.clear();
}

bool TEchotoss::Take() {
  const TFileLock lock(Path);
  if (!Load()) return false;
  Delete();
  return true;
}
