#include "station/mail/toss_base.h"

#include <utility>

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
  return !std::exchange(WriteFailed, false) && written;
}

uint32_t TTossBase::LastPosition() {
  if (Base && !Position) Position = Base->UidToMsgn(Base->Highest());
  return Position.value_or(0);
}
