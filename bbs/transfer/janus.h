// Janus: both sides of a mail session send their files at the same time.
#pragma once

#include <optional>
#include <string>

#include "bbs/transfer/file_queue.h"
#include "bbs/transfer/incoming_file.h"
#include "bbs/transfer/janus_packets.h"
#include "bbs/transfer/link.h"
#include "bbs/transfer/outgoing_file.h"

class TOutbound;

class TJanus : public TTransferLink {
 public:
  uint16_t Timeout = 10;  // seconds after which a question is asked again
  std::string Inbound;    // where files are received, by the rules of TIncomingFile

  // Not owned, and any may stay null. Files to send come from `SendQueue`, or else from `Outbound`, and leave it when
  // the other side has them; one that cannot be read stays.
  TFileQueue *SendQueue = nullptr;
  TOutbound *Outbound = nullptr;
  TFileQueue *ReceiveQueue = nullptr;  // gains an entry for each file received
  uint32_t LastPacketTime = 0;         // see NextPacketName

  // Whole files that went over the line.
  uint32_t FilesSent = 0;
  uint32_t FilesReceived = 0;
  uint64_t BytesSent = 0;
  uint64_t BytesReceived = 0;

  // Runs the exchange until both sides are done, one halts, the carrier goes or nothing has moved for two minutes.
  // Ends with `Outbound->Update()`. File requests are refused.
  void Transfer();

 private:
  static constexpr int StallSeconds = 120;
  static constexpr int Farewells = 5;            // none is answered, so several go out
  static constexpr uint8_t Capabilities = 0xC0;  // CRC-32 and file requests
  static constexpr int32_t RefusedOffset = -1;

  enum class TxState { Done, SendName, AwaitNameAck, SendBlocks, AwaitEndAck, SendRefusal, AwaitRefusalAck };
  enum class RxState { Done, AwaitName, ReceiveBlocks };

  struct Sender {
    TxState State = TxState::SendName;
    std::optional<TOutgoingFile> File;
    std::string Announcement;
    uint32_t Start = 0;
    uint32_t Position = 0;
    uint32_t LastBlock = 0;
    uint32_t FurthestSent = 0;
    uint32_t FurthestAsked = 0;
    TStopwatch Stopwatch;
    TDeadline Answer = 0;
    size_t PassedOver = 0;    // entries at the head of `SendQueue` that could not be read
    int NamesUnanswered = 0;  // name packets sent, less the answers that came
    int StaleRefusals = 0;    // so many of those answers may still come for files already dealt with
    int RefusalsSent = 0;
  };

  struct Receiver {
    RxState State = RxState::AwaitName;
    std::optional<TIncomingFile> File;
    std::string Announcement;  // the last one, as it came
    uint32_t Size = 0;
    uint32_t Start = 0;
    bool Complete = false;  // the file last announced has been stored
    TStopwatch Stopwatch;
    TDeadline NextReposition = 0;
    uint32_t GapTime = 0;  // when the present gap was first reported; 0 when there is none
    uint32_t LastMisplaced = 0;
  };

  [[nodiscard]] bool Running() const { return Tx.State != TxState::Done || Rx.State != RxState::Done; }
  void SendPacket(JanusType type, std::string_view data = {});
  void TakePackets();
  void Dispatch(JanusType type);
  void NoteProgress() { Stall = TimerSet(Seconds(StallSeconds)); }
  void Stop();
  void Halt();

  void GetNextFile();
  bool OpenQueuedFile();
  bool OpenOutboundFile();
  bool OpenFile(std::string_view path, std::string_view name, std::string_view announcedName);
  void RemoveEntry();
  // Gives how long input may be awaited before there is more to send, in hundredths.
  int64_t Transmit();
  void RepeatQuestion();
  void Await(TxState waiting);
  int64_t SendBurst();
  void OnNameAck(std::string_view data);
  void OnRefusedName();
  void OnReposition(std::string_view data);
  void OnEndOfFileAck();
  void OnRequest();

  void OnFileName(std::string_view data);
  bool ProcessFileName(std::string_view data);
  void OnBlock(std::string_view data);
  void AskForReposition();
  void FinishReceivedFile();

  Sender Tx;
  Receiver Rx;
  TJanusDecoder Decoder;
  TDeadline Stall = 0;
};
