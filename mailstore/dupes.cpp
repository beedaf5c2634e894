#include "mailstore/dupes.h"

#include <algorithm>

#include "mailstore/kludges.h"
#include "mailstore/msgid.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/replace_together.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view MessageIdPrefix = "\001Message-ID: ";

std::string_view AsStored(std::string_view tag) { return tag.substr(0, decltype(DUPEIDX::EchoTag)::MaxLength); }

std::string KeyOf(std::string_view tag) { return ToUpper(AsStored(tag)); }

// False too when another area's record lies there, so that a stale index never mixes two areas up.
bool ReadRecord(const TFile &data, uint32_t offset, std::string_view tag, DUPEDATA &record) {
  return data.ReadAt(offset, record) && EqualsNoCase(record.EchoTag, tag);
}

}  // namespace

TDupes::TDupes(std::string_view directory)
    : DataPath(JoinPath(directory, "dupes.dat")), IndexPath(JoinPath(directory, "dupes.idx")) {}

uint32_t TDupes::GetEID(const TMailStore *message) {
  for (const std::string &line : message->Text) {
    if (line.starts_with(MsgIdPrefix) || line.starts_with(MessageIdPrefix)) return StringCrc32(line);
    if (!IsKludge(line) && !line.starts_with(AreaPrefix)) break;
  }
  return StringCrc32(message->Subject, StringCrc32(message->To, StringCrc32(message->From)));
}

bool TDupes::Load(std::string_view tag) {
  Select(tag);
  return Places.contains(KeyOf(tag));
}

bool TDupes::Check(std::string_view tag, uint32_t id) {
  const TArea &area = Select(tag);
  const DUPEDATA &record = area.Record;
  if (!area.MayHold.test(FilterBit(id))) return false;
  // Without an early exit the compiler compares several slots at a time.
  uint32_t matches = 0;
  // NOLINTNEXTLINE(modernize-loop-convert): no reference binds to a packed array
  for (size_t slot = 0; slot < DupesPerArea; slot++) matches += record.Ids[slot] == id;
  return matches != 0;
}

void TDupes::Add(std::string_view tag, uint32_t id) {
  TArea &area = Select(tag);
  DUPEDATA &record = area.Record;
  record.Ids[record.Position] = id;
  record.Position = (record.Position + 1) % DupesPerArea;
  if (++area.AddedSinceFiltered < DupesPerArea) {
    area.MayHold.set(FilterBit(id));
  } else {
    Filter(area);
  }
  MarkUnsaved(area);
}

void TDupes::Filter(TArea &area) {
  area.MayHold.reset();
  // NOLINTNEXTLINE(modernize-loop-convert): no reference binds to a packed array
  for (size_t slot = 0; slot < DupesPerArea; slot++) area.MayHold.set(FilterBit(area.Record.Ids[slot]));
  area.AddedSinceFiltered = 0;
}

void TDupes::MarkUnsaved(TArea &area) {
  if (!area.Unsaved) Changed.push_back(area.Place);
  area.Unsaved = true;
}

TDupes::TArea &TDupes::Select(std::string_view tag) {
  if (Selected && (tag == SelectedAs || EqualsNoCase(Selected->Record.EchoTag, AsStored(tag)))) return *Selected;

  TArea *&area = Loaded[KeyOf(tag)];
  if (!area) {
    area = &Areas.emplace_back();
    area->Record.EchoTag = tag;
    area->Place = Areas.size() - 1;
    ReadArea(*area);
  }
  Selected = area;
  SelectedAs = tag;
  return *area;
}

void TDupes::ReadArea(TArea &area) {
  const auto tag = area.Record.EchoTag;
  ReadIndex();
  const auto place = Places.find(KeyOf(tag));
  TFile data;
  const bool found = place != Places.end() && data.Open(DataPath, FileMode::Read) &&
                     ReadRecord(data, place->second.Offset, tag, area.Record);
  if (area.Record.Position >= DupesPerArea) area.Record.Position = 0;
  area.Unsaved = false;
  if (found) {
    place->second.Found = true;
    Filter(area);
    return;
  }
  area.Record = {.EchoTag = tag};
  // Every slot of a new area holds 0.
  area.MayHold.reset();
  area.MayHold.set(FilterBit(0));
  area.AddedSinceFiltered = 0;
  MarkUnsaved(area);
}

// Takes in the entries that were appended since the last call.
bool TDupes::ReadIndex() {
  if (!Index.IsOpen() && !(SettleReplacement({IndexPath, DataPath}) && Index.Open(IndexPath, FileMode::Create)))
    return false;
  const auto entries = Index.ReadAll(EntriesRead);
  if (!entries) return false;
  for (const DUPEIDX &entry : *entries) Places.try_emplace(KeyOf(entry.EchoTag), TPlace{EntriesRead++, entry.Offset});
  return true;
}

// In the order loaded, as new areas are appended to the files. The new areas that follow each other go out together.
bool TDupes::Save() {
  std::ranges::sort(Changed);
  Changed.erase(std::unique(Changed.begin(), Changed.end()), Changed.end());
  std::vector<TArea *> unsaved;
  for (const size_t place : Changed) {
    if (TArea &area = Areas[place]; area.Unsaved && !area.Record.EchoTag.empty()) unsaved.push_back(&area);
  }
  // An area saved before a failure is no longer unsaved, and is passed over when Changed is walked again.
  if (!unsaved.empty() && !(Data.IsOpen() || (ReadIndex() && Data.Open(DataPath, FileMode::Create)))) return false;
  std::vector<TArea *> unlisted;
  for (TArea *area : unsaved) {
    if (!Places.contains(KeyOf(area->Record.EchoTag))) {
      unlisted.push_back(area);
      continue;
    }
    if (!AppendAreas(unlisted) || !SaveArea(area->Record)) return false;
    area->Unsaved = false;
  }
  if (!AppendAreas(unlisted)) return false;
  Changed.clear();
  return true;
}

// The records go first, so that no entry of the index ever points past the end of the data.
bool TDupes::AppendAreas(std::vector<TArea *> &areas) {
  if (areas.empty()) return true;
  const uint64_t dataEnd = Data.Size();
  std::string records;
  std::vector<DUPEIDX> entries;
  for (const TArea *area : areas) {
    entries.push_back({area->Record.EchoTag, static_cast<uint32_t>(dataEnd + records.size())});
    records.append(BytesOf(area->Record));
  }
  if (!Data.Extend(dataEnd, records)) return false;
  const auto first = Index.AppendAll(entries);
  if (!first) return false;
  if (*first == EntriesRead) {
    // The entries read so far end where ours begin, so ours are all that the index has beyond them.
    for (const DUPEIDX &entry : entries) {
      Places.try_emplace(KeyOf(entry.EchoTag), TPlace{EntriesRead++, entry.Offset, true});
    }
  } else {
    if (!ReadIndex()) return false;
    for (const DUPEIDX &entry : entries) {
      const auto added = Places.find(KeyOf(entry.EchoTag));
      if (added != Places.end() && added->second.Offset == entry.Offset) added->second.Found = true;
    }
  }
  for (TArea *area : areas) area->Unsaved = false;
  areas.clear();
  return true;
}

// Over the area's own record, or when another area's lies where the index says, at the end of the data.
bool TDupes::SaveArea(const DUPEDATA &record) {
  TPlace &place = Places.find(KeyOf(record.EchoTag))->second;
  if (DUPEDATA stored; place.Found || ReadRecord(Data, place.Offset, record.EchoTag, stored)) {
    return place.Found = Data.WriteAt(place.Offset, BytesOf(record));
  }
  const DUPEIDX entry{record.EchoTag, static_cast<uint32_t>(Data.Size())};
  if (!Data.Extend(entry.Offset, BytesOf(record)) || !Index.Write(place.Entry, entry)) return false;
  place = {place.Entry, entry.Offset, true};
  return true;
}

void TDupes::Discard(std::string_view tag) {
  if (const auto area = Loaded.find(KeyOf(tag)); area != Loaded.end()) ReadArea(*area->second);
}

void TDupes::Discard() {
  Selected = nullptr;
  Loaded.clear();
  Areas.clear();
  Changed.clear();
}

bool TDupes::Delete() {
  if (!Selected) return true;
  const auto entries = LoadRecordsOrNone<DUPEIDX>(IndexPath);
  TFile data;
  if (!entries || !data.Open(DataPath, FileMode::Create)) return false;

  const auto copyOthers = [&](TNewFiles &files) {
    TScratchFile &newIndex = files.front();
    TScratchFile &newData = files.back();
    for (const DUPEIDX &entry : *entries) {
      DUPEDATA record;
      if (EqualsNoCase(entry.EchoTag, Selected->Record.EchoTag)) continue;
      if (!ReadRecord(data, entry.Offset, entry.EchoTag, record)) continue;
      newIndex.Write(BytesOf(DUPEIDX{entry.EchoTag, static_cast<uint32_t>(newData.Size())}));
      newData.Write(BytesOf(record));
    }
    return true;
  };
  if (!ReplaceTogether({IndexPath, DataPath}, copyOthers)) return false;

  Loaded.erase(KeyOf(Selected->Record.EchoTag));
  std::exchange(Selected, nullptr)->Unsaved = false;
  Index.Close();
  (void)Data.Close();
  Places.clear();
  EntriesRead = 0;
  return ReadIndex();
}
