#include "bbs/transfer/janus.h"

#include "vesk_api/outbound.h"

void TJanus::Transfer() {
  Tx.State = TxState::SendName;
  Rx.State = RxState::AwaitName;
  NoteProgress();
  GetNextFile();
  while (Running() && !AbortSession()) {
    const int64_t pause = Transmit();
    if (pause == 0 ? Com->BytesReady() : Com->WaitInput(pause)) TakePackets();
    // A request for a gap goes again when its time is up, also when nothing more has come: the blocks that would
    // have prompted it may all have been lost.
    if (Rx.GapTime != 0 && TimeUp(Rx.NextReposition)) AskForReposition();
    if (Running() && TimeUp(Stall)) {
      Log->Write("!Janus: nothing has moved for %d seconds", StallSeconds);
      Halt();
    }
  }
  if (Running() && Com->BytesReady()) TakePackets();  // an acknowledgement may have come just before the carrier went
  Stop();
  if (Outbound != nullptr && !Outbound->Update()) Log->Write("!Can't update the outbound");
  for (int i = 0; i < Farewells && Com->Carrier(); ++i) SendPacket(JanusType::HaltAck);
}

void TJanus::SendPacket(JanusType type, std::string_view data) { Com->SendBytes(EncodeJanusPacket(type, data)); }

// Takes only as much as is held now, so that a flood cannot keep our own blocks from going out.
void TJanus::TakePackets() {
  for (size_t due = Com->RxBytes; due > 0 && Running();) {
    std::string_view rest = Com->PeekBytes().substr(0, due);
    const JanusType type = Decoder.Take(rest);
    Com->SkipBytes(due - rest.size());
    due = rest.size();
    Dispatch(type);
  }
}

void TJanus::Dispatch(JanusType type) {
  switch (type) {
    case JanusType::Bad: return AskForReposition();
    case JanusType::FileName: return OnFileName(Decoder.Data());
    case JanusType::Block: return OnBlock(Decoder.Data());
    case JanusType::FileNameAck: return OnNameAck(Decoder.Data());
    case JanusType::Reposition: return OnReposition(Decoder.Data());
    case JanusType::EndOfFileAck: return OnEndOfFileAck();
    case JanusType::Request: return OnRequest();
    case JanusType::RequestRefusedAck:
      if (Tx.State == TxState::AwaitRefusalAck) Tx.State = TxState::SendName;
      return;
    case JanusType::Halt: SendPacket(JanusType::HaltAck); return Stop();
    case JanusType::HaltAck:  // the other side's last word: no answer will come after it
      return Stop();
    default: return;
  }
}

void TJanus::Stop() {
  Tx.State = TxState::Done;
  Rx.State = RxState::Done;
  Tx.File.reset();
  Rx.File.reset();
}

void TJanus::Halt() {
  SendPacket(JanusType::Halt);
  Stop();
}
