/*
 * Keeps one fixed-size record in a file beside the packet. Begin or Resume opens that file and
 * sets the record; each later change writes the whole record again at offset 0. Write fails
 * without an open file, so nothing is stored before those two or after Remove and Keep.
 */
#include "station/mail/toss_mark.h"

#include <algorithm>

#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"

TTossMark::TTossMark(std::string_view path)
    : MarkPath(Format("%s%stossing%s", DirectoryOf(path), HousekeepingPrefix, ExtensionOf(path))) {}

// A mark taken over is one of ours, which the new one covers whole; any other file of its name is cut first.
bool TTossMark::Begin(std::string_view spare) {
  const bool takenOver = !spare.empty() && (spare == MarkPath || RenameFile(spare, MarkPath));
  if (!spare.empty() && !takenOver) RemoveFile(spare);
  Mark = {.CutShort = 1};
  return File.Open(MarkPath, FileMode::Create) && (takenOver || File.Truncate(0)) && Write();
}

std::optional<TOSSMARK> TTossMark::Resume() {
  if (!File.Open(MarkPath, FileMode::Update)) return std::nullopt;
  const TOSSMARK found = RecordFrom<TOSSMARK>(File.ReadBytes(0, sizeof(TOSSMARK)).value_or(""));
  Mark = found;
  // A toss counts as cut short until it says otherwise: Begin writes 1, a kill leaves it, the next
  // Resume returns 1 and writes 2, and after another kill the caller is given 2.
  Mark.CutShort = found.CutShort + 1;
  if (!Write()) Mark.CutShort = found.CutShort;
  return found;
}

bool TTossMark::Advance(uint32_t stored) {
  Mark.Stored = stored;
  // Never lowered: with 300 forwarded by a batch that failed, 200 stored leaves 300.
  Mark.Forwarded = std::max(Mark.Forwarded, stored);
  return Write();
}

void TTossMark::NoteForwarded(uint32_t forwarded) {
  if (forwarded <= Mark.Forwarded) return;
  Mark.Forwarded = forwarded;
  (void)Write();
}

void TTossMark::Pause() {
  Mark.CutShort = 0;
  (void)Write();
}

void TTossMark::Remove() {
  (void)File.Close();
  RemoveFile(MarkPath);
}

std::string TTossMark::Keep() {
  (void)File.Close();
  return MarkPath;
}

bool TTossMark::Write() { return File.IsOpen() && File.WriteAt(0, BytesOf(Mark)); }
