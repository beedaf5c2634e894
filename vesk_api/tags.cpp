/*
 * Holds one user's tags in memory between Load and Save, and writes them back without undoing what
 * others stored meanwhile. Load fills List and keeps a copy in Stored; Save compares List with
 * that copy and, when they differ, merges both with what the file holds by then. LoadedId and
 * Stored belong together: they name the user and the base for the next merge. The inherited record
 * fields are a work copy of one tag, filled by Show and written into List by Add and Update.
 */
#include "vesk_api/tags.h"

#include <algorithm>

#include "vesk_api/support/list_merge.h"
#include "vesk_api/support/text.h"

namespace {

// The cut falls just after the last slash, backslash or colon: "data/users" leaves "data/", and a
// prefix without any of them leaves an empty directory part.
std::string PathBeside(std::string_view prefix, std::string_view fileName) {
  const size_t separator = prefix.find_last_of("/\\:");
  return AdjustPath(prefix.substr(0, separator == prefix.npos ? 0 : separator + 1)).append(fileName);
}

// A file tag's number is only its place in the list.
MSGTAG Numberless(const MSGTAG &tag) { return tag; }
FILETAG Numberless(FILETAG tag) {
  tag.Index = 0;
  return tag;
}

template <typename Record>
bool SameBytes(const Record &a, const Record &b) {
  return BytesOf(Numberless(a)) == BytesOf(Numberless(b));
}

// Whether two records are the same tag, perhaps in another state.
bool SameTag(const MSGTAG &a, const MSGTAG &b) { return EqualsNoCase(a.Area, b.Area); }
// File tags match only when all but the number agrees, so one with another Size is a different
// tag. A message tag stays the same through any change but that of its area.
bool SameTag(const FILETAG &a, const FILETAG &b) { return SameBytes(a, b); }

template <typename Record>
bool SameRecords(const std::vector<Record> &a, const std::vector<Record> &b) {
  // Numbers count here, unlike in SameBytes, so a list that was only renumbered is a changed one
  // and gets written.
  const auto same = [](const Record &x, const Record &y) { return BytesOf(x) == BytesOf(y); };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

}  // namespace

template <typename Record>
TTagList<Record>::TTagList(std::string_view prefix, std::string_view fileName) : File(PathBeside(prefix, fileName)) {}

template <typename Record>
bool TTagList<Record>::Load() {
  const uint32_t userId = this->UserId;
  Stored = File.Load(userId);
  LoadedId = Stored ? std::optional(userId) : std::nullopt;
  List.Clear();
  for (const Record &tag : Stored.value_or(std::vector<Record>())) List.Add(tag);
  Refilled();
  // Refilled may have renumbered the list. Taking the base from it again keeps a Save right after
  // Load from seeing a change.
  if (Stored) Stored = AsStored();
  First();
  return Stored.has_value();
}

template <typename Record>
bool TTagList<Record>::Save() {
  const uint32_t userId = this->UserId;
  std::vector<Record> tags = AsStored();
  const bool loaded = LoadedFor(userId) && Stored;
  if (loaded && SameRecords(tags, *Stored)) return true;
  // Without a base there is nothing to merge, so the list replaces the user's stored tags. If that
  // fails, Stored stays empty and the next Save comes here again.
  if (!loaded) {
    LoadedId = userId;
    Stored.reset();
    if (File.Save(userId, tags)) Stored = std::move(tags);
    return Stored.has_value();
  }
  // Another line may have changed the stored list meanwhile: an upload for this user adds a tag, a second call of the
  // same user removes one, a maintenance tool renumbers. All of that stays.
  // After a failure the next save merges with the same list again, whatever part of this one reached the file.
  const auto sameTag = [](const Record &a, const Record &b) { return SameTag(a, b); };
  const auto sameBytes = [](const Record &a, const Record &b) { return SameBytes(a, b); };
  // With A and B loaded, B removed here and C added by another line, the file holds A, B and C,
  // and the merge leaves A and C.
  auto saved = File.Rework(
      userId, [&](const std::vector<Record> &stored) { return MergeLists(*Stored, tags, stored, sameTag, sameBytes); });
  if (!saved) return false;
  Stored = std::move(saved);
  if (!SameRecords(tags, *Stored)) Refill(*Stored);
  return true;
}

// Keeps the cursor on its tag when that is still there.
template <typename Record>
void TTagList<Record>::Refill(const std::vector<Record> &tags) {
  // Copied, because the list is emptied before this tag is looked for. SameTag ignores a file
  // tag's number, so renumbering does not lose the place.
  const std::optional<Record> current = List.Value() ? std::optional(*List.Value()) : std::nullopt;
  List.Clear();
  for (const Record &tag : tags) List.Add(tag);
  Refilled();
  if (!current || !List.Find([&](const Record &tag) { return SameTag(tag, *current); })) List.First();
}

template <typename Record>
std::vector<Record> TTagList<Record>::AsStored() const {
  // Load and Save both compare lists that went through here; otherwise a differing Free or UserId
  // alone would pass for a change.
  std::vector<Record> tags(List.begin(), List.end());
  for (Record &tag : tags) {
    tag.Free = 0;
    tag.UserId = this->UserId;
  }
  return tags;
}

template <typename Record>
void TTagList<Record>::New() {
  const Record blank;
  Show(&blank);
}

template <typename Record>
void TTagList<Record>::Clear() {
  // Unlike Unload, this keeps LoadedId and Stored, so a following Save counts the loaded tags as
  // removed.
  List.Clear();
  Refilled();
  New();
}

template <typename Record>
void TTagList<Record>::Unload() {
  Clear();
  LoadedId.reset();
}

template <typename Record>
bool TTagList<Record>::Show(const Record *tag) {
  if (!tag) return false;
  const uint32_t userId = this->UserId;
  // Assigns only the record part of the object. The id is put back because the record may carry
  // another, such as the 0 of a blank one, and Load and Save go by it.
  static_cast<Record &>(*this) = *tag;
  this->UserId = userId;
  return true;
}

template <typename Record>
bool TTagList<Record>::Change(std::string_view fromArea, std::string_view toArea) {
  return File.ChangeEach([&](Record &tag) {
    if (EqualsNoCase(tag.Area, fromArea)) tag.Area = toArea;
  });
}

// A list loaded for the old id now stands for the same stored tags under the new one, and still merges on Save.
template <typename Record>
bool TTagList<Record>::Change(uint32_t fromUser, uint32_t toUser) {
  const bool changed = File.ChangeEach([&](Record &tag) {
    if (tag.UserId == fromUser) tag.UserId = toUser;
  });
  if (changed && LoadedFor(fromUser) && Stored) {
    LoadedId = toUser;
    for (Record &tag : *Stored) tag.UserId = toUser;
  }
  return changed;
}

// The member bodies are visible only here and tags.h declares both extern, so a further record
// type needs a line in each place.
template class TTagList<MSGTAG>;
template class TTagList<FILETAG>;

void TMsgTag::Add() { List.Add<const MSGTAG &>(*this); }

bool TMsgTag::Update() { return List.Replace<const MSGTAG &>(*this); }

bool TMsgTag::Read(std::string_view area) {
  return Show(List.Find([&](const MSGTAG &tag) { return EqualsNoCase(tag.Area, area); }));
}

bool TMsgTag::ChangeLastRead(std::string_view area, const std::function<uint32_t(uint32_t)> &renumber) {
  return File.ChangeEach([&](MSGTAG &tag) {
    if (EqualsNoCase(tag.Area, area)) tag.LastRead = renumber(tag.LastRead);
  });
}

void TFileTag::New() {
  TTagList::New();
  Index = FileCount + 1;
}

bool TFileTag::Add() {
  // Index has 16 bits, so 65535 is the last number. The check comes before the totals change.
  if (List.Elements() >= UINT16_MAX) return false;
  Index = ++FileCount;
  TotalBytes += Size;
  List.Add<const FILETAG &>(*this);
  return true;
}

bool TFileTag::Update() {
  FILETAG *tag = List.Value();
  if (!tag) return false;
  // Replacing a size of 300 by 500 in a total of 1000 gives 1200. The tag keeps its own number,
  // whatever Index the current fields hold.
  TotalBytes = TotalBytes - tag->Size + Size;
  Index = tag->Index;
  *tag = *this;
  return true;
}

bool TFileTag::Check(std::string_view name) {
  return Show(List.Find([&](const FILETAG &tag) { return EqualsNoCase(tag.Name, name); }));
}

bool TFileTag::Select(uint16_t number) {
  return Show(List.Find([&](const FILETAG &tag) { return tag.Index == number; }));
}

void TFileTag::Remove() {
  const FILETAG *tag = List.Value();
  if (!tag) return;
  if (tag->DeleteAfter == 1) RemoveFile(tag->Complete);
  FileCount--;
  TotalBytes -= tag->Size;
  List.Remove();
  // The base New leaves Index at 0, where TFileTag::New would set it to FileCount + 1.
  if (!Show(List.Value())) TTagList::New();
}

void TFileTag::Remove(std::string_view name) {
  if (Check(name)) Remove();
}

// Closes the gaps that Remove leaves: 1, 3, 4 become 1, 2, 3. The current field follows its tag.
void TFileTag::Reindex() {
  uint16_t number = 0;
  for (FILETAG &tag : List) tag.Index = ++number;
  if (const FILETAG *tag = List.Value()) Index = tag->Index;
}

// The base class calls this after it has filled or emptied List directly, past TFileTag::Add, so
// the totals are counted anew.
void TFileTag::Refilled() {
  Reindex();
  FileCount = List.Elements();
  TotalBytes = 0;
  for (const FILETAG &tag : List) TotalBytes += tag.Size;
}
