#include "bbs/transfer/link.h"

#include <algorithm>

uint32_t TStopwatch::Rate(uint32_t bytes) const {
  return uint32_t(bytes / std::max<int64_t>((MonotonicMilliseconds() - Start) / 1000, 1));
}

bool TTransferLink::AbortSession() const { return Aborted || Cancelled || (Com != nullptr && !Com->Carrier()); }

int TTransferLink::TimedRead(int64_t patience) {
  return !Aborted && !Cancelled && Com->WaitInput(patience) ? Com->ReadByte() : NoByte;
}

void TTransferLink::DiscardInput(int64_t quiet) {
  const TDeadline deadline = TimerSet(Seconds(10));
  while (!TimeUp(deadline) && Com->WaitInput(quiet)) Com->ClearInbound();
}

void TTransferLink::Send(std::string_view text) {
  Com->BufferBytes(text);
  Com->UnbufferBytes();
}

void TTransferLink::Cancel() {
  if (!Com->Carrier()) return;
  Send("\x18\x18\x18\x18\x18\b\b\b\b\b");  // the backspaces erase the CANs from a command line
  DiscardInput();
}

uint32_t TTransferLink::UsableSpeed() const { return std::max(Speed, 300U); }

void TTransferLink::LogStart(std::string_view verb, std::string_view name, uint64_t size) const {
  // Ten bits to the byte, and nine tenths of each minute carry data.
  Log->Write(" %s %s; %ldb, %d min.", verb, name, size, (size * 10 / UsableSpeed() + 53) / 54);
}

void TTransferLink::LogRate(uint32_t bytesPerSecond, uint32_t bytes) const {
  const uint64_t efficiency = uint64_t{bytesPerSecond} * 100 / (UsableSpeed() / 10);
  Log->Write("+CPS: %lu (%lu bytes)  Efficiency: %d%%", bytesPerSecond, bytes, efficiency);
}

void TTransferLink::BeginSending(std::string_view name, uint32_t size, size_t blockSize) const {
  if (Progress == nullptr) return;
  Progress->Type = TProgress::Sending;
  Progress->TxFileName = name;
  Progress->TxSize = size;
  Progress->TxPosition = 0;
  Progress->TxBlockSize = blockSize;
  Progress->Begin();
}

void TTransferLink::BeginReceiving(std::string_view name, uint32_t size, uint32_t position) const {
  if (Progress == nullptr) return;
  Progress->Type = TProgress::Receiving;
  Progress->RxFileName = name;
  Progress->RxSize = size;
  Progress->RxPosition = position;
  Progress->RxBlockSize = 0;
  Progress->Begin();
  Progress->Update();
}

void TTransferLink::ShowSent(uint32_t position, size_t blockSize) const {
  if (Progress == nullptr) return;
  Progress->TxPosition = position;
  Progress->TxBlockSize = blockSize;
  Progress->Update();
}

void TTransferLink::ShowReceived(uint32_t position, size_t blockSize) const {
  if (Progress == nullptr) return;
  Progress->RxPosition = position;
  Progress->RxBlockSize = blockSize;
  Progress->Update();
}

void TTransferLink::EndProgress() const {
  if (Progress != nullptr) Progress->End();
}
