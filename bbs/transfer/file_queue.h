// A list of files to send, or of files received.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vesk_api/collect.h"

struct TQueuedFile {
  bool Sent = false;  // an external protocol has reported it sent
  std::string Name;   // to announce
  std::string Path;
  uint32_t Size = 0;
  bool DeleteAfter = false;  // the file goes when its entry is removed
};

// Its own fields are a copy of the current entry.
class TFileQueue : public TQueuedFile {
 public:
  size_t Count() const { return Entries.Elements(); }

  void New() { Fields() = {}; }
  void Add() { Entries.Add(Fields()); }
  void Clear();

  bool First() { return Load(Entries.First()); }
  bool Next() { return Load(Entries.Next()); }
  bool Previous() { return Load(Entries.Previous()); }
  bool Update() { return Entries.Replace(Fields()); }

  // Removes the current entry; the current fields say whether a file is deleted, and which.
  void Remove();
  // Removes the first entry of that name, in any letter case.
  void Remove(std::string_view name);

 private:
  TQueuedFile &Fields() { return *this; }
  bool Load(const TQueuedFile *entry);
  void Drop(const TQueuedFile &file);

  TCollection<TQueuedFile> Entries;
};
