#include <algorithm>

#include "bbs/transfer/janus.h"
#include "vesk_api/outbound.h"

namespace {

constexpr size_t LargestBlock = 2048;
constexpr size_t LongestBurst = 8;  // blocks
constexpr int RefusalRepeats = 3;
constexpr int64_t AnswerPause = Seconds(1) / 10;  // while nothing is to be sent before an answer comes
constexpr int64_t DrainPause = 1;                 // while the device holds enough
constexpr uint32_t BitsPerByte = 10;
constexpr uint32_t HeldAheadPerSecond = 10;  // a tenth of a second of the line

// About four seconds' worth.
size_t BlockSize(uint32_t speed) { return std::min<size_t>(size_t{speed} / 300 * 128, LargestBlock); }

}  // namespace

void TJanus::GetNextFile() {
  Tx.State = TxState::SendName;
  if (SendQueue != nullptr ? OpenQueuedFile() : OpenOutboundFile()) return;
  Tx.File.reset();
  Tx.Announcement.assign(2, '\0');
}

bool TJanus::OpenQueuedFile() {
  bool found = SendQueue->First();
  for (size_t i = 0; found && i < Tx.PassedOver; ++i) found = SendQueue->Next();
  if (!found) return false;
  const std::string name(SendQueue->Name.empty() ? FileNameOf(SendQueue->Path) : SendQueue->Name);
  if (OpenFile(SendQueue->Path, name, name)) return true;
  if (IsMissing(Tx.File->Path())) {
    SendQueue->Remove();
  } else {
    ++Tx.PassedOver;
  }
  return OpenQueuedFile();
}

bool TJanus::OpenOutboundFile() {
  while (Outbound != nullptr && Outbound->First()) {
    const bool claimed = Outbound->BeginSend();
    if (claimed && Outbound->Poll) {
      Outbound->Remove();
      continue;
    }
    const std::string announced = Outbound->Mail ? NextPacketName(LastPacketTime) : Outbound->Name;
    if (claimed && OpenFile(Outbound->Complete, Outbound->Name, announced)) return true;
    Outbound->Skip();
  }
  return false;
}

bool TJanus::OpenFile(std::string_view path, std::string_view name, std::string_view announcedName) {
  if (!Tx.File.emplace(*Log).Open(path)) return false;
  LogStart("Sending", name, Tx.File->Size());
  Tx.Announcement = Tx.File->Announcement(announcedName);
  return true;
}

// The other side has the present file, from us or from before.
void TJanus::RemoveEntry() {
  if (SendQueue != nullptr) {
    SendQueue->Remove();
  } else {
    Outbound->Remove();
  }
}

int64_t TJanus::Transmit() {
  if (TimeUp(Tx.Answer)) RepeatQuestion();
  if (Tx.State == TxState::SendName) {
    ++Tx.NamesUnanswered;
    SendPacket(JanusType::FileName, Tx.Announcement + char(Capabilities));
    Await(TxState::AwaitNameAck);
  } else if (Tx.State == TxState::SendBlocks) {
    return SendBurst();
  } else if (Tx.State == TxState::SendRefusal) {
    ++Tx.RefusalsSent;
    SendPacket(JanusType::RequestRefused);
    Await(TxState::AwaitRefusalAck);
  }
  return AnswerPause;
}

void TJanus::RepeatQuestion() {
  if (Tx.State == TxState::AwaitNameAck) {
    Tx.State = TxState::SendName;
  } else if (Tx.State == TxState::AwaitEndAck) {
    Tx.Position = Tx.LastBlock;
    Tx.State = TxState::SendBlocks;
  } else if (Tx.State == TxState::AwaitRefusalAck) {
    Tx.State = Tx.RefusalsSent < RefusalRepeats ? TxState::SendRefusal : TxState::SendName;
  }
}

void TJanus::Await(TxState waiting) {
  Tx.State = waiting;
  Tx.Answer = TimerSet(Seconds(Timeout));
}

// On a fast line, up to a second's worth of blocks go out in one write. What the other side sends us in the meantime
// goes out behind them, and when that is a reposition request, everything sent until it arrives is wasted. So a
// device that tells what it holds gets one block at a time, and only while it holds under a tenth of a second's worth.
int64_t TJanus::SendBurst() {
  const size_t blockSize = BlockSize(UsableSpeed());
  size_t blocks = std::clamp<size_t>(Speed / BitsPerByte / blockSize, 1, LongestBurst);
  if (const std::optional<size_t> waiting = Com->OutputWaiting()) {
    if (*waiting >= UsableSpeed() / BitsPerByte / HeldAheadPerSecond) return DrainPause;
    blocks = 1;
  }
  auto data = Tx.File->Read(Tx.Position, blocks * blockSize);
  if (!data) {
    Halt();  // no packet tells a receiver to forget the file it is taking
    return 0;
  }
  std::string packets;
  do {
    const std::string_view block = data->substr(0, blockSize);
    packets += EncodeJanusPacket(JanusType::Block, JanusNumber(Tx.Position).append(block));
    Tx.LastBlock = Tx.Position;
    Tx.Position += block.size();
    data->remove_prefix(block.size());
  } while (!data->empty());
  Com->SendBytes(packets);

  if (Tx.Position == Tx.File->Size()) Await(TxState::AwaitEndAck);
  if (Tx.Position > Tx.FurthestSent) NoteProgress();
  Tx.FurthestSent = std::max(Tx.FurthestSent, Tx.Position);
  return Tx.State == TxState::SendBlocks ? 0 : AnswerPause;
}

void TJanus::OnNameAck(std::string_view data) {
  const auto offset = LeadingJanusNumber(data);
  if (!offset) return AskForReposition();
  Tx.NamesUnanswered = std::max(Tx.NamesUnanswered - 1, 0);
  const bool refused = int32_t(*offset) < 0;
  // An answer does not say which name it is for. When a name had to be repeated, a second refusal of it must not be
  // taken for the next file's, which would then be dropped unsent. If this one was the next file's, it will come again.
  if (refused && Tx.StaleRefusals > 0) return void(--Tx.StaleRefusals);
  if (Tx.State != TxState::AwaitNameAck) return;
  if (Tx.File && !refused && *offset > Tx.File->Size()) return AskForReposition();

  NoteProgress();
  if (!Tx.File) {
    Tx.State = TxState::Done;
  } else if (refused) {
    OnRefusedName();
  } else {
    if (*offset != 0) Log->Write("+Synchronizing to offset %lu", *offset);
    Tx.Start = Tx.Position = Tx.FurthestSent = Tx.FurthestAsked = *offset;
    Tx.Stopwatch = {};
    Tx.State = TxState::SendBlocks;
  }
}

void TJanus::OnRefusedName() {
  Log->Write("+Remote refused %s", Tx.File->Path());
  Tx.StaleRefusals = Tx.NamesUnanswered;
  if (SendQueue != nullptr) SendQueue->DeleteAfter = false;
  RemoveEntry();
  GetNextFile();
}

void TJanus::OnReposition(std::string_view data) {
  if (Tx.State != TxState::SendBlocks && Tx.State != TxState::AwaitEndAck) return;
  const auto offset = LeadingJanusNumber(data);
  if (data.size() < 2 * JanusNumberSize || *offset > Tx.File->Size()) return AskForReposition();
  if (*offset > Tx.FurthestAsked) NoteProgress();
  Tx.FurthestAsked = std::max(Tx.FurthestAsked, *offset);
  Com->ClearOutbound();
  Tx.Position = *offset;
  Tx.State = TxState::SendBlocks;
}

void TJanus::OnEndOfFileAck() {
  if (Tx.State != TxState::AwaitEndAck) return;
  NoteProgress();
  const uint32_t size = Tx.File->Size();
  LogRate(Tx.Stopwatch.Rate(size - Tx.Start), size);
  ++FilesSent;
  BytesSent += size;
  Tx.NamesUnanswered = Tx.StaleRefusals = 0;  // every answer to a name came before this one, or is lost
  RemoveEntry();
  GetNextFile();
}

void TJanus::OnRequest() {
  if (Tx.State != TxState::AwaitNameAck) return;
  Tx.NamesUnanswered = std::max(Tx.NamesUnanswered - 1, 0);
  Tx.RefusalsSent = 0;
  Tx.State = TxState::SendRefusal;
}
