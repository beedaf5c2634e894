/*
 * Finds, shows and stores user accounts. The inherited USER fields are an editable copy of one
 * record; Loaded keeps it as it was read, Cursor its slot, and Id the CRC-32 of its name, under
 * which the user's tags are stored. Searches and steps end in MoveTo, which sets all of these, and
 * searches by name also load both tag lists. Update reads the record again and merges the edits
 * into it, with Loaded as the base. Add and Update keep Files open from the checks for free names
 * through to the write.
 */
#include "vesk_api/user.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "vesk_api/config_records.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/field_merge.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

// What two lines of one account count at once (calls, minutes, transfers): each line adds what it changed to what is
// stored, so that neither undoes the other's. A reset, such as a new day's, takes away only what it saw.
void AddCountedChanges(USER &merged, const USER &stored, const USER &loaded, const USER &edited) {
  // With 10 calls loaded, 11 here and 12 stored by another line, the result is 12 + 11 - 10 = 13.
  // A reset from 50 to 0 while 60 is stored leaves 10. The sum is signed and wider than the fields
  // because it can fall below zero or outgrow them.
  const auto add = [&]<typename Number>(Number USER::*count) {
    const int64_t value = int64_t{stored.*count} + int64_t{edited.*count} - int64_t{loaded.*count};
    merged.*count = Saturate<Number>(value);
  };
  add(&USER::Calls);
  add(&USER::TodayTime);
  add(&USER::TimeCounter1);
  add(&USER::TimeCounter2);
  add(&USER::TimeCounter3);
  add(&USER::UploadFiles);
  add(&USER::UploadBytes);
  add(&USER::DownloadFiles);
  add(&USER::DownloadBytes);
  add(&USER::TodayDownloadFiles);
  add(&USER::TodayDownloadBytes);
}

constexpr size_t MailBoxLength = 8;
constexpr int LastUnsetBirthYear = 1880;

std::string_view TextOf(const USER &user, size_t kind) {
  switch (kind) {
    case USERIDX::ByRealName: return user.RealName;
    case USERIDX::ByMailBox: return user.MailBox;
    default: return user.Name;
  }
}

// The initial and the second word ("jsmith"), or the only word. It names a directory and an Internet address, so it
// keeps nothing but letters and digits.
std::string MailBoxStem(std::string_view name) {
  // "John Fitzgerald" becomes "jfitzgerald" and is cut to "jfitzger". Blanks outlive the erasing
  // because SplitWords needs them. A name without letters or digits gives "user", so the stem is
  // never empty.
  std::string plain = ToLower(name);
  std::erase_if(plain, [](char c) { return !IsLetterOrDigit(c) && c != ' '; });
  const auto words = SplitWords(plain);
  if (words.empty()) return "user";
  const std::string stem = words.size() == 1 ? std::string(words[0]) : words[0].front() + std::string(words[1]);
  return stem.substr(0, MailBoxLength);
}

// A list that was not loaded for this user says nothing about the stored tags, and must not replace them.
bool StoreTags(auto &tags, uint32_t oldId, uint32_t newId) {
  // Asked before Change, which moves a loaded list to the new id. UserId has to be set before
  // Save, which goes by it.
  const bool loaded = tags.LoadedFor(oldId);
  const bool moved = oldId == newId || tags.Change(oldId, newId);
  tags.UserId = newId;
  return (!loaded || tags.Save()) && moved;
}

bool DropTags(auto &tags, uint32_t id) {
  // Loading first gives Save a base, so that the emptied list is stored as the removal of the tags
  // found under this id.
  tags.UserId = id;
  if (!tags.Load()) return false;
  tags.Clear();
  return tags.Save();
}

}  // namespace

// Must agree with the keys that searches pass in: the CRC of the name as written for ById,
// NoCaseKey for the others.
uint32_t USERIDX::KeyOf(const USER &user, size_t kind) {
  return kind == ById ? StringCrc32(user.Name) : NoCaseKey(TextOf(user, kind));
}

void USERIDX::Describe(const USER &user) {
  NameCrc = StringCrc32(user.Name);
  RealNameCrc = StringCrc32(user.RealName);
}

TUser::TUser(std::string_view prefix) : MsgTag(prefix), FileTag(prefix), Files(AdjustPath(prefix)) { Clear(); }

TUser::TUser(const CONFIG &config) : TUser(config.UsersFile) {
  MailBoxParents = {config.HomeDirectory.Str(), config.WorkDirectory.Str()};
}

void TUser::Show(const USER &user) {
  // Id is computed here and not when a caller edits Name, so Update still knows the id that the
  // stored tags are under.
  static_cast<USER &>(*this) = Loaded = user;
  Id = StringCrc32(Name);
}

void TUser::Clear() {
  Show({});
  ShowKludges = false;
  MsgTag.Unload();
  FileTag.Unload();
}

bool TUser::MoveTo(const std::optional<TRow> &row) {
  if (!row) return false;
  // Unloads the previous user's tags, so that they cannot be saved under the id set below.
  Clear();
  Show(row->Data);
  Cursor = row->Slot;
  MsgTag.UserId = Id;
  FileTag.UserId = Id;
  return true;
}

bool TUser::LoadWithTags(const std::optional<TRow> &row) {
  if (!MoveTo(row)) {
    Clear();
    return false;
  }
  // A user whose tags cannot be read still counts as found. LoadedFor is then false, and Update
  // does not write that list.
  MsgTag.Load();
  FileTag.Load();
  return true;
}

// users.idx holds the CRC-32 of both names as they are written, so only the records that it points at are read.
std::optional<TUser::TRow> TUser::FindExactly(USERIDX::KeyKind kind, std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto keyOf = [kind](const USERIDX &entry) {
    return kind == USERIDX::ByRealName ? entry.RealNameCrc : entry.NameCrc;
  };
  // Different names can share a CRC, so the text in the record decides.
  return Files.FindThroughIndex(kind, StringCrc32(text), keyOf,
                                [&](const TRow &row) { return TextOf(row.Data, kind) == text; });
}

std::optional<TUser::TRow> TUser::FindOther(USERIDX::KeyKind kind, std::string_view text,
                                            const std::optional<TRow> &self) {
  if (text.empty()) return std::nullopt;
  // The account itself is left out by its slot, so that renaming "bob" to "Bob" does not collide
  // with its own record.
  return Files.Find(kind, NoCaseKey(text), [&](const TRow &row) {
    return EqualsNoCase(TextOf(row.Data, kind), text) && !(self && self->Slot == row.Slot);
  });
}

std::optional<TUser::TRow> TUser::FindLoaded() {
  if (!Cursor) return std::nullopt;
  // Goes by Loaded.Name, since Name may already hold the new name of an account about to be
  // renamed.
  return Files.FindAgain(*Cursor, USERIDX::ById, Id, [&](const TRow &row) { return row.Data.Name == Loaded.Name; });
}

bool TUser::GetData(std::string_view name, bool alsoRealName) {
  const auto lock = Files.Open();
  auto row = lock ? FindExactly(USERIDX::ByName, name) : std::nullopt;
  if (lock && !row && alsoRealName) row = FindExactly(USERIDX::ByRealName, name);
  return LoadWithTags(row);
}

bool TUser::Find(std::string_view name) {
  const std::string wanted(name);  // it may be one of the fields, which a miss blanks
  // An exact spelling wins over one that differs in case. Both passes try account names before
  // real names.
  if (GetData(wanted, true)) return true;
  const auto lock = Files.Open();
  if (!lock) return false;
  const auto row = FindOther(USERIDX::ByName, wanted);
  return LoadWithTags(row ? row : FindOther(USERIDX::ByRealName, wanted));
}

bool TUser::First() {
  const auto lock = Files.Open();
  return lock && MoveTo(Files.Seek(0, +1));
}

// Stepping loads no tags. When no row is left, MoveTo changes nothing and the last user stays
// shown.
bool TUser::Next() { return Cursor && MoveTo(Files.Seek(*Cursor + 1, +1)); }

bool TUser::Previous() { return Cursor && MoveTo(Files.Seek(*Cursor - 1, -1)); }

// Tags belong to the CRC of the name, so another name with the same CRC is as bad as the same name.
bool TUser::CanBeNamed(std::string_view name, const std::optional<TRow> &self) {
  const uint32_t id = StringCrc32(name);
  const auto hasId = [&](const TRow &row) { return StringCrc32(row.Data.Name) == id; };
  return !name.empty() && !FindOther(USERIDX::ByName, name, self) && !FindOther(USERIDX::ByRealName, name, self) &&
         !Files.Find(USERIDX::ById, id, hasId);
}

bool TUser::NameAvailable(std::string_view name) {
  const auto lock = Files.Open();
  return lock && Files.RestoreLostIndex() && IsFreeName(name, FindLoaded());
}

bool TUser::IsFreeName(std::string_view name, const std::optional<TRow> &self) {
  // Tests the name as the field would hold it, not as it was passed in.
  const decltype(Name) stored(name);
  if (stored.empty() || IsEveryone(stored)) return false;
  return !FindOther(USERIDX::ByName, stored, self) && !FindOther(USERIDX::ByRealName, stored, self);
}

bool TUser::IsEveryone(std::string_view name) { return EqualsNoCase(name, "All"); }

bool TUser::MailBoxTaken(std::string_view box) {
  // A directory entry that no account claims counts as well, so a new user is not given a box that
  // already exists on disk.
  const auto holdsIt = [&](const std::string &parent) { return FileExists(JoinPath(parent, box)); };
  return FindOther(USERIDX::ByMailBox, box) || std::ranges::any_of(MailBoxParents, holdsIt);
}

std::string TUser::FreeMailBox() {
  const std::string stem = MailBoxStem(Name);
  std::string box = stem;
  for (unsigned number = 2; MailBoxTaken(box); number++) {
    const std::string tail = std::to_string(number);
    // The number takes the place of the stem's end when there is no room: "jfitzger" is followed
    // by "jfitzge2" and later "jfitzg10", while "jsmith" becomes "jsmith2".
    box = stem.substr(0, MailBoxLength - tail.size()) + tail;
  }
  return box;
}

bool TUser::EnsureMailBox() {
  if (!MailBox.empty()) return true;
  const auto lock = Files.Open();
  if (!lock) return false;
  MailBox = FreeMailBox();
  if (Update()) return true;
  // Takes back a box that was not stored. If Update failed only over the tags, Loaded already has
  // the new box, and this keeps it.
  MailBox = Loaded.MailBox;
  return false;
}

bool TUser::Add() {
  const auto lock = Files.Open();
  if (!lock || !Files.RestoreLostIndex() || !CanBeNamed(Name)) return false;
  if (!RealName.empty() && !IsFreeName(RealName)) return false;
  // Tags may remain from a deleted account with the same id. They go before the record is
  // appended, so a failure here adds no account.
  if (!DropTags(MsgTag, StringCrc32(Name)) || !DropTags(FileTag, StringCrc32(Name))) return false;
  // The mailbox is filled in on a copy, so a failed Append leaves the caller's fields as they
  // were.
  USER user = *this;
  if (user.MailBox.empty()) user.MailBox = FreeMailBox();
  const auto row = Files.Append(user);
  return row && LoadWithTags(row);
}

bool TUser::Update() {
  const auto lock = Files.Open();
  const auto row = lock ? FindLoaded() : std::nullopt;
  if (!row) return false;
  USER user = MergeFields<USER>(row->Data, Loaded, *this);
  // Has to follow the merge, because it overwrites the counters in the merged record.
  AddCountedChanges(user, row->Data, Loaded, *this);
  const bool newName = user.Name != row->Data.Name;
  if (newName && !CanBeNamed(user.Name, row)) return false;
  const bool newRealName = user.RealName != row->Data.RealName && !user.RealName.empty();
  if (newRealName && !IsFreeName(user.RealName, row)) return false;
  if (!Files.Write(*row, user)) return false;

  // Kept before Show computes Id from the new name; StoreTags needs both.
  const uint32_t oldId = Id;
  Show(user);
  Cursor = row->Slot;
  // Stored in a variable first, so that a failure here does not keep the file tags from being
  // stored. The record is already written by now, so false can also mean that only tags failed.
  const bool messageTagsStored = StoreTags(MsgTag, oldId, Id);
  return StoreTags(FileTag, oldId, Id) && messageTagsStored;
}

bool TUser::Delete() {
  const auto lock = Files.Open();
  auto row = lock ? FindLoaded() : std::nullopt;
  if (!row) return false;
  Cursor = row->Slot;
  // Marks only the index entry. The user's tags stay in their files, which is why Add drops those
  // under its id.
  row->Index.Deleted = 1;
  return Files.WriteEntry(row->Slot, row->Index);
}

void TUser::SetPassword(std::string_view password) { Password = NoCaseKey(password); }

bool TUser::CheckPassword(std::string_view password) const {
  return !password.empty() && NoCaseKey(password) == Password;
}

unsigned TUser::Age() const {
  const tm today = LocalNow();
  const int year = today.tm_year + TmYearBase;
  if (BirthDay == 0 || BirthMonth == 0 || BirthYear <= LastUnsetBirthYear || BirthYear >= year) return 0;
  // tm_mon counts from 0. Someone born on 15 June 1990 is 2024 - 1990 - 1 = 33 on 14 June 2024,
  // and 34 a day later.
  const bool beforeBirthday = std::pair(today.tm_mon + 1, today.tm_mday) < std::pair<int, int>(BirthMonth, BirthDay);
  return year - BirthYear - (beforeBirthday ? 1 : 0);
}

bool TUser::ChangeLimitClass(std::string_view from, std::string_view to) {
  const auto lock = Files.Open();
  // Works on the stored records; the fields shown here keep the old class.
  return lock && Files.ChangeEach([&](USER &user) {
    if (EqualsNoCase(user.LimitClass, from)) user.LimitClass = to;
  });
}

bool TUser::Pack() {
  const auto lock = Files.Open();
  return lock && Files.Pack();
}

bool TUser::Reindex() {
  const auto lock = Files.Open();
  return lock && Files.Reindex();
}
