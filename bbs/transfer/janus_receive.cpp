#include "bbs/transfer/janus.h"
#include "vesk_api/support/text.h"

void TJanus::OnFileName(std::string_view data) {
  // The same name again means that our answer was lost or is late.
  const bool repeated = Rx.File && data == Rx.Announcement;
  if (!repeated && !ProcessFileName(data)) return Halt();
  const uint32_t offset = Rx.File ? Rx.File->Position() : RefusedOffset;
  SendPacket(JanusType::FileNameAck, JanusNumber(offset) + char(Capabilities));
}

// Leaves `Rx.File` open when the file is wanted. False when it is wanted but cannot be taken: a refusal would make the
// sender delete it.
bool TJanus::ProcessFileName(std::string_view data) {
  if (data != Rx.Announcement) NoteProgress();
  Rx.Announcement = data;
  Rx.File.reset();
  Rx.Complete = false;
  if (data.empty() || data.front() == '\0') {
    Rx.State = RxState::Done;
    return true;
  }

  const TAnnouncement announced(data);
  LogStart("Receiving", announced.Name, announced.Size);
  const Arrival outcome = Rx.File.emplace(*Log).Open(Inbound, announced);
  if (outcome != Arrival::Stored) {
    Rx.File.reset();
    Rx.State = RxState::AwaitName;
    return outcome == Arrival::AlreadyThere;
  }
  Rx.State = RxState::ReceiveBlocks;
  Rx.Size = announced.Size;
  Rx.Start = Rx.File->Position();
  Rx.Stopwatch = {};
  Rx.GapTime = Rx.LastMisplaced = 0;
  return true;
}

void TJanus::OnBlock(std::string_view data) {
  const auto offset = LeadingJanusNumber(data);
  if (!offset) return AskForReposition();
  const std::string_view block = data.substr(JanusNumberSize);
  const uint64_t end = uint64_t{*offset} + block.size();
  if (Rx.State != RxState::ReceiveBlocks) {
    if (Rx.Complete && end == Rx.Size) SendPacket(JanusType::EndOfFileAck);  // the first was lost
    return;
  }
  if (*offset != Rx.File->Position() || end > Rx.Size) {
    // The sender has gone back, and yet the block we want has not come: that is a new gap.
    if (*offset < Rx.LastMisplaced) Rx.GapTime = 0;
    Rx.LastMisplaced = *offset;
    return AskForReposition();
  }

  if (!Rx.File->Append(block)) return Halt();
  if (!block.empty()) NoteProgress();
  Rx.GapTime = Rx.LastMisplaced = 0;
  if (end == Rx.Size) FinishReceivedFile();
}

void TJanus::AskForReposition() {
  if (Rx.State != RxState::ReceiveBlocks || (Rx.GapTime != 0 && !TimeUp(Rx.NextReposition))) return;
  if (Rx.GapTime == 0) Rx.GapTime = uint32_t(Now());
  Rx.NextReposition = TimerSet(Seconds(Timeout) / 2);
  SendPacket(JanusType::Reposition, JanusNumber(Rx.File->Position()) + JanusNumber(Rx.GapTime));
}

void TJanus::FinishReceivedFile() {
  if (!Rx.File->Finish()) return Halt();
  const std::string &path = Rx.File->Path();
  LogRate(Rx.Stopwatch.Rate(Rx.Size - Rx.Start), Rx.Size);
  Log->Write("+Received-J/32 %s", ToUpper(path));
  ++FilesReceived;
  BytesReceived += Rx.Size;
  if (ReceiveQueue != nullptr) {
    ReceiveQueue->New();
    ReceiveQueue->Name = FileNameOf(path);
    ReceiveQueue->Path = path;
    ReceiveQueue->Size = Rx.Size;
    ReceiveQueue->Add();
  }
  Rx.File.reset();
  Rx.Complete = true;
  Rx.State = RxState::AwaitName;
  SendPacket(JanusType::EndOfFileAck);
}
