/*
 * Fills a message base in one batch under its lock, which Open takes and Close gives back. A write
 * that fails in Close is remembered, because the base is gone by the time Flush is asked; the
 * count of messages lost waits apart from it until it is taken.
 */
#include "station/mail/toss_base.h"

#include <utility>

#include "mailstore/dupes.h"

std::unordered_set<uint32_t> LastIds(TMailStore &base, size_t count) {
  std::unordered_set<uint32_t> ids;
  uint32_t number = base.Highest();
  if (number == 0 || number == UINT32_MAX) return ids;
  // One past the highest, so that the first Previous gives the highest itself; UINT32_MAX is
  // turned away above because it would wrap to 0.
  number++;
  for (size_t seen = 0; seen < count && base.Previous(number); seen++) {
    if (base.Read(number, Unwrapped)) ids.insert(TDupes::GetEID(&base));
  }
  return ids;
}

void TTossBase::Open(std::unique_ptr<TMailStore> store) {
  Base = std::move(store);
  if (!Base) return;
  Base->Lock();
  Base->BeginBatch();
}

void TTossBase::Close() {
  if (!Base) return;
  if (!Base->EndBatch()) {
    WriteFailed = true;
    Unwritten += Base->Unwritten();
  }
  Base->UnLock();
  Base.reset();
  Position.reset();
}

void TTossBase::Rest(bool keepFiles) {
  if (!Base) return;
  if (Base->Rest(keepFiles)) {
    Position.reset();  // other lines may add meanwhile
  } else {
    Close();
  }
}

bool TTossBase::Add(const TMailStore &message) {
  if (!Base || !Base->Add(&message)) return false;
  if (Position) ++*Position;
  return true;
}

bool TTossBase::Flush() {
  const bool written = !Base || Base->Flush();
  if (!written) {
    Position.reset();
    Unwritten += Base->Unwritten();
  }
  // The exchange stands first so that a failure kept by Close is cleared even when this flush
  // failed too.
  return !std::exchange(WriteFailed, false) && written;
}

uint32_t TTossBase::LastPosition() {
  if (Base && !Position) Position = Base->UidToMsgn(Base->Highest());
  return Position.value_or(0);
}

bool TTossBase::HeldLately(const TMailStore &message, size_t count) {
  if (!Base) return false;
  if (!Lately) Lately = LastIds(*Base, count);
  return Lately->contains(TDupes::GetEID(&message));
}
