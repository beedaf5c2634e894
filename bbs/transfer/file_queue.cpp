/*
 * Keeps the inherited fields as a working copy of the current entry: steps load it, and edits
 * reach the list through `Add` or `Update`.
 */
#include "bbs/transfer/file_queue.h"

#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

void TFileQueue::Clear() {
  Entries.Clear();
  New();
}

void TFileQueue::Remove() {
  if (!Entries.Empty()) Drop(Fields());
}

void TFileQueue::Remove(std::string_view name) {
  const auto named = [&](const TQueuedFile &entry) { return EqualsNoCase(entry.Name, name); };
  if (const TQueuedFile *entry = Entries.Find(named)) Drop(*entry);
}

// Past either end the fields keep what they held.
bool TFileQueue::Load(const TQueuedFile *entry) {
  if (entry != nullptr) Fields() = *entry;
  return entry != nullptr;
}

void TFileQueue::Drop(const TQueuedFile &file) {
  if (file.DeleteAfter) RemoveFile(AdjustPath(file.Path));
  Entries.Remove();
}
