#include <algorithm>
#include <utility>

#include "bbs/transfer/zmodem.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t FirstBlock = 1024;
constexpr size_t SmallestBlock = 64;
constexpr int MostGoodBlocksToGrow = 16;
constexpr int64_t AnswerPatience = Seconds(10);
constexpr int Repeats = 6;        // of a question left unanswered: a minute in all
constexpr int StrayHeaders = 40;  // that are put up with while an answer is awaited

bool IsUnintelligible(ZType type) { return type == ZType::Garbled || type == ZType::Noise || type == ZType::ZNAK; }

}  // namespace

// Where the sender stands in one file. Blocks grow while the line is clean and shrink with each error.
class TZModem::TStream {
 public:
  TStream(uint32_t size, uint32_t position, size_t maxBlock) : Size(size), Position(position), MaxBlock(maxBlock) {}

  void Advance(size_t bytes) {
    Position += bytes;
    if (BlockLength < MaxBlock && ++GoodBlocks > GoodBlocksToGrow) {
      BlockLength = std::min(BlockLength * 2, MaxBlock);
      GoodBlocks = 0;
    }
  }

  void Rewind(uint32_t position) {
    Setbacks = position > FurthestRewind ? 0 : Setbacks + 1;
    FurthestRewind = std::max(FurthestRewind, position);
    Position = position;
    FrameOpen = AtEnd = false;
    if (position == 0) return;
    BlockLength = std::max(BlockLength / 4, SmallestBlock);
    GoodBlocks = 0;
    GoodBlocksToGrow = std::min(GoodBlocksToGrow * 2, MostGoodBlocksToGrow);
  }

  const uint32_t Size;
  uint32_t Position;
  size_t BlockLength = FirstBlock;
  bool FrameOpen = false;     // a ZDATA header has gone out for the blocks that follow
  bool AtEnd = false;         // ZEOF is the last thing sent
  bool EndAnnounced = false;  // a ZEOF has gone out, though a late ZRPOS may have rewound us since
  int Silences = 0;
  int Setbacks = 0;  // answers since the receiver last got any further

 private:
  const size_t MaxBlock;
  uint32_t FurthestRewind = 0;
  int GoodBlocks = 0;
  int GoodBlocksToGrow = 4;
};

SendResult TZModem::SendZModem(std::string_view path, std::string_view name) {
  return ZSendFile(path, name, FirstBlock);
}

SendResult TZModem::SendZModem8K(std::string_view path, std::string_view name) {
  return ZSendFile(path, name, LargestSubpacket);
}

SendResult TZModem::ZSendFile(std::string_view path, std::string_view name, size_t maxBlock) {
  TOutgoingFile file(*Log);
  if (!file.Open(path)) return SendResult::Unreadable;
  if (State != Batch::Sending) {
    Send("rz\r");
    ZSendHexHeader(ZType::ZRQINIT);
    State = Batch::Broken;
    if (!ZInitSender(Repeats, AnswerPatience)) return RemoteAborted();
  }

  const std::string_view announced = name.empty() ? FileNameOf(file.Path()) : name;
  const TStopwatch stopwatch;
  LogStart("Sending", file.Path(), file.Size());
  BeginSending(name.empty() ? file.Path() : name, file.Size(), 0);
  ShowSent(0, 0);
  const ZHeader answer = OfferFile(file.Announcement(announced));
  SendResult result = SendResult::Skipped;
  if (answer.Type == ZType::ZRPOS) {
    result = answer.Position <= file.Size() ? StreamFile(file, answer.Position, maxBlock) : GiveUpSending();
  } else if (answer.Type != ZType::ZSKIP) {
    result = RemoteAborted();
  }
  EndProgress();

  if (result == SendResult::Skipped) Log->Write("+Remote refused %s", announced);
  if (result == SendResult::Sent) {
    LogRate(stopwatch.Rate(file.Size()), file.Size());
    Log->Write("+Sent-Z%s %s", UseCrc32 ? "/32" : "", ToUpper(file.Path()));
  }
  State = result == SendResult::Failed ? Batch::Broken : Batch::Sending;
  return result;
}

// Waits for a receiver's ZRINIT, and asks for it again after each of `tries` silences but the last.
bool TZModem::ZInitSender(int tries, int64_t patience) {
  for (int headers = 0; headers < StrayHeaders; ++headers) {
    const ZHeader header = ZGetHeader(patience);
    switch (header.Type) {
      case ZType::ZRINIT:
        UseCrc32 = (header.Flags() & ZCanCrc32) != 0;
        EscapeControls = (header.Flags() & ZEscapeControls) != 0;
        return true;
      case ZType::ZCHALLENGE: ZSendHexHeader(ZType::ZACK, header.Position); break;
      case ZType::Silence:
        if (--tries == 0) return false;
        [[fallthrough]];
      case ZType::ZCOMMAND: ZSendHexHeader(ZType::ZRQINIT); break;
      case ZType::ZCAN:
      case ZType::ZABORT:
      case ZType::Stopped: return false;
      default:
        if (header.Type != ZType::ZRQINIT || ZType(header.Flags()) != ZType::ZCOMMAND) ZSendHexHeader(ZType::ZNAK);
    }
  }
  return false;
}

// Gives the receiver's ZRPOS or ZSKIP; any other result means that the transfer is over.
//
// A ZSKIP does not say which file it means, so a second one would be taken for the next file's. Hence ZFILE is not
// repeated for a ZRINIT that merely crossed it, and when it was repeated the spare answers are waited out.
ZHeader TZModem::OfferFile(std::string_view information) {
  int offers = 0;
  int64_t patience = AnswerPatience;
  bool offerDue = true;
  const TDeadline deadline = TimerSet(Repeats * AnswerPatience);
  for (int headers = 0; headers < StrayHeaders && !TimeUp(deadline); ++headers) {
    if (offerDue) {
      ZSendBinaryHeader(ZType::ZFILE);
      ZSendData(information, ZEnd::ZCRCW);
      ++offers;
      patience = AnswerPatience;
    }
    const ZHeader answer = ZGetHeader(patience);
    if (answer.Type == ZType::ZSKIP && offers > 1) DiscardInput(Timeout + Seconds(1));
    if (answer.Type == ZType::ZSKIP || answer.Type == ZType::ZRPOS || answer.EndsTransfer()) return answer;
    offerDue = answer.Type == ZType::Silence || IsUnintelligible(answer.Type);
    patience = Seconds(1);
  }
  return {ZType::Silence};
}

SendResult TZModem::StreamFile(TOutgoingFile &file, uint32_t position, size_t maxBlock) {
  // A device that tells what it holds is a serial line, slower than we are: a ZRPOS that arrives while a write of many
  // subpackets waits for room would be answered only once the line has carried them all.
  HoldSubpackets = !Com->OutputWaiting();
  TStream stream(file.Size(), position, maxBlock);
  ShowSent(position, 0);
  while (!AbortSession()) {
    if (!stream.AtEnd && !SendNextBlock(file, stream)) return GiveUpSending();
    if (!stream.AtEnd && !HeaderWaiting()) continue;
    if (const auto result = HandleAnswer(ZGetHeader(stream.AtEnd ? AnswerPatience : Timeout), stream)) return *result;
  }
  ZSendOutgoing();
  return SendResult::Failed;
}

bool TZModem::SendNextBlock(TOutgoingFile &file, TStream &stream) {
  if (stream.Position == stream.Size) {
    ZSendBinaryHeader(ZType::ZEOF, stream.Size);
    stream.AtEnd = stream.EndAnnounced = true;
    return true;
  }
  const auto block = file.Read(stream.Position, stream.BlockLength);
  if (!block) return false;
  if (!stream.FrameOpen) ZSendBinaryHeader(ZType::ZDATA, stream.Position);
  stream.FrameOpen = true;
  stream.Advance(block->size());
  ZSendData(*block, stream.Position == stream.Size ? ZEnd::ZCRCE : ZEnd::ZCRCG);
  ShowSent(stream.Position, block->size());
  return true;
}

// Gives a result once the file's fate is settled.
std::optional<SendResult> TZModem::HandleAnswer(const ZHeader &answer, TStream &stream) {
  if (answer.Type == ZType::Stopped) return SendResult::Failed;
  if (answer.EndsTransfer()) return RemoteAborted();
  if (answer.Type == ZType::ZSKIP) return SendResult::Skipped;
  if (answer.Type == ZType::ZRINIT) return stream.EndAnnounced ? SendResult::Sent : GiveUpSending();

  if (answer.Type == ZType::ZRPOS) {
    if (answer.Position > stream.Size) return GiveUpSending();
    Com->ClearOutbound();
    stream.Rewind(answer.Position);
    ShowSent(stream.Position, stream.BlockLength);
  } else if (stream.AtEnd) {
    ++stream.Setbacks;
    if (answer.Type == ZType::Silence && ++stream.Silences == Repeats) return GiveUpSending();
    if (answer.Type == ZType::Silence || IsUnintelligible(answer.Type)) stream.AtEnd = false;  // repeats ZEOF
  }
  if (stream.Setbacks > StrayHeaders) return GiveUpSending();
  return std::nullopt;
}

SendResult TZModem::RemoteAborted() {
  Log->Write("!Aborted by remote");
  DiscardInput();  // the rest of a cancel is not meant as keystrokes
  return SendResult::Failed;
}

SendResult TZModem::GiveUpSending() {
  ZSendOutgoing();
  Cancel();
  return SendResult::Failed;
}

void TZModem::ZEndSender() {
  const Batch state = std::exchange(State, Batch::Closed);
  if (state == Batch::Broken) return;
  if (state != Batch::Sending) ZInitSender(1, Timeout);

  // As with ZFILE, a ZRINIT may only have crossed ours; it is a reason to repeat when nothing better follows.
  bool heard = false;
  ZSendBinaryHeader(ZType::ZFIN);
  for (int headers = 0; headers < StrayHeaders / 2; ++headers) {
    const ZHeader answer = ZGetHeader(heard ? Seconds(1) : Timeout);
    if (answer.Type == ZType::ZFIN) Send("OO");
    if (answer.EndsTransfer() || (answer.Type == ZType::Silence && !heard)) return;
    heard = answer.Type != ZType::Silence;
    if (!heard) ZSendBinaryHeader(ZType::ZFIN);
  }
  Com->ClearInbound();
}
