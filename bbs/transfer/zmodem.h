// ZModem: batches of files, streamed, with resuming. Sessions use it through TTransfer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbs/transfer/incoming_file.h"
#include "bbs/transfer/outgoing_file.h"
#include "bbs/transfer/zmodem_frames.h"

enum class SendResult {
  Sent,        // the receiver has confirmed the whole file
  Skipped,     // the receiver did not want it, as a rule because it has a file of that name
  Unreadable,  // it cannot be opened or is too large; the line was not touched, and the batch may go on
  Failed,      // the transfer broke off
};

struct TReceivedFile {
  std::string Path;  // where it lies; for `Refused`, where it would have
  uint32_t Size = 0;
  Arrival Outcome = Arrival::Stored;
  std::string AnnouncedName;  // as the sender gave it: not safe to use in a path
};

class TZModem : public TZFrames {
 public:
  // Sends one file of a batch in blocks of up to 1 KB or 8 KB, under `name` or else its own. The first call opens the
  // batch and waits about a minute for a receiver.
  [[nodiscard]] SendResult SendZModem(std::string_view path, std::string_view name = {});
  [[nodiscard]] SendResult SendZModem8K(std::string_view path, std::string_view name = {});
  // Ends the batch, which may be empty. After `SendResult::Failed` there is no receiver left to tell.
  void ZEndSender();

  // Takes the next file of a batch into `directory`, by the rules of TIncomingFile. Call it until it gives nothing;
  // `ReceiveFailed` then tells a transfer that broke off from the batch's end.
  [[nodiscard]] std::optional<TReceivedFile> ReceiveZModem(std::string_view directory);

  NameFilter AcceptName;  // when set, files whose names it rejects are skipped
  bool ReceiveFailed = false;

 private:
  class TStream;
  enum class Batch { Closed, Sending, Broken, Receiving };

  SendResult ZSendFile(std::string_view path, std::string_view name, size_t maxBlock);
  bool ZInitSender(int tries, int64_t patience);
  ZHeader OfferFile(std::string_view information);
  SendResult StreamFile(TOutgoingFile &file, uint32_t position, size_t maxBlock);
  bool SendNextBlock(TOutgoingFile &file, TStream &stream);
  std::optional<SendResult> HandleAnswer(const ZHeader &answer, TStream &stream);
  SendResult RemoteAborted();
  SendResult GiveUpSending();

  ZType ZInitReceiver();
  std::optional<ZType> AnswerSender(const ZHeader &header);
  void DeclineCommand();
  void ZAckBiBi();
  std::optional<TReceivedFile> ZReceiveFile(std::string_view directory);
  bool ReceiveFrames(TIncomingFile &file);
  ZHeader AwaitFrame(const TIncomingFile &file);
  ZEnd ReceiveSubpackets(TIncomingFile &file);

  Batch State = Batch::Closed;
  std::string Attention;  // what the sender wants to hear before a ZRPOS that interrupts it
};
