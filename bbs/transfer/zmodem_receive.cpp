#include <algorithm>
#include <tuple>

#include "bbs/transfer/zmodem.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int Tries = 10;
constexpr int HeadersBeforeFile = 100;  // however sensible they are
constexpr size_t LongestAttention = 32;
constexpr uint32_t AmpleFreeSpace = 0xFFFFFFFF;
constexpr uint32_t OurAbilities = (ZFullDuplex | ZOverlappedIo | ZCanCrc32) << ZHeader::FlagsShift;

}  // namespace

std::optional<TReceivedFile> TZModem::ReceiveZModem(std::string_view directory) {
  // Within a batch the waiting input may already be the sender's next header.
  if (State != Batch::Receiving) Com->ClearInbound();
  const ZType start = ZInitReceiver();
  auto received = start == ZType::ZFILE ? ZReceiveFile(directory) : std::nullopt;
  ReceiveFailed = !received && start != ZType::ZCOMPL;
  State = received ? Batch::Receiving : Batch::Closed;
  if (ReceiveFailed) Cancel();
  return received;
}

// ZFILE with the file's announcement in `DataBuffer`, ZCOMPL at the batch's end, anything else on failure.
ZType TZModem::ZInitReceiver() {
  UseCrc32 = true;
  int tries = 1;
  ZSendHexHeader(ZType::ZRINIT, OurAbilities);
  for (int headers = 0; headers < HeadersBeforeFile; ++headers) {
    const ZHeader header = ZGetHeader();
    const std::optional<ZType> outcome = AnswerSender(header);
    if (!outcome) continue;
    if (*outcome != ZType::ZRINIT) return *outcome;
    if (++tries > Tries) break;
    ZSendHexHeader(ZType::ZRINIT, OurAbilities);
  }
  return ZType::Silence;
}

// Deals with one header between files. Gives nothing when it is settled, ZRINIT when that is to be repeated, and else
// the result for `ZInitReceiver`.
std::optional<ZType> TZModem::AnswerSender(const ZHeader &header) {
  const ZType type = header.Type;
  if (type == ZType::ZSINIT || type == ZType::ZFILE || type == ZType::ZCOMMAND) {
    const ZEnd end = ZReceiveData(type == ZType::ZSINIT ? LongestAttention : LargestSubpacket);
    if (end == ZEnd::Cancelled) return ZType::ZCAN;
    if (end != ZEnd::ZCRCW) {
      ZSendHexHeader(ZType::ZNAK);
      return std::nullopt;
    }
  }
  switch (type) {
    case ZType::ZSINIT:
      Attention.assign(DataBuffer.begin(), std::find(DataBuffer.begin(), DataBuffer.begin() + RxCount, 0));
      ZSendHexHeader(ZType::ZACK, 1);
      return std::nullopt;
    case ZType::ZFREECNT: ZSendHexHeader(ZType::ZACK, AmpleFreeSpace); return std::nullopt;
    case ZType::ZCOMPL: return std::nullopt;
    case ZType::ZCOMMAND: DeclineCommand(); [[fallthrough]];
    case ZType::ZFIN: ZAckBiBi(); return ZType::ZCOMPL;
    default: return type == ZType::ZFILE || header.EndsTransfer() ? type : ZType::ZRINIT;
  }
}

// A sender's command is never run; it is only told that there is nothing to wait for.
void TZModem::DeclineCommand() {
  for (int tries = 0; tries < Tries; ++tries) {
    ZSendHexHeader(ZType::ZCOMPL);
    if (ZGetHeader().EndsTransfer()) return;
  }
}

void TZModem::ZAckBiBi() {
  constexpr int Farewells = 4;
  for (int tries = 0; tries < Farewells && !AbortSession(); ++tries) {
    ZSendHexHeader(ZType::ZFIN);
    const TDeadline deadline = TimerSet(Seconds(1));
    for (int byte = 0; byte != NoByte && !TimeUp(deadline);) {
      byte = TimedRead(Seconds(1));
      if (byte != 'O') continue;
      TimedRead(1);
      return;
    }
  }
}

std::optional<TReceivedFile> TZModem::ZReceiveFile(std::string_view directory) {
  const TAnnouncement announced({DataBuffer.data(), RxCount});
  LogStart("Receiving", announced.Name, announced.Size);
  TIncomingFile file(*Log, AcceptName);
  const Arrival outcome = file.Open(directory, announced);
  if (outcome == Arrival::Failed) return std::nullopt;
  if (outcome != Arrival::Stored) {
    ZSendHexHeader(ZType::ZSKIP, OurAbilities);
    return TReceivedFile{file.Path(), uint32_t(announced.Size), outcome, announced.Name};
  }

  const TStopwatch stopwatch;
  const uint32_t start = file.Position();
  BeginReceiving(announced.Name, announced.Size, start);
  const bool complete = ReceiveFrames(file);
  EndProgress();
  if (!complete || !file.Finish()) return std::nullopt;
  LogRate(stopwatch.Rate(file.Position() - start), file.Position());
  Log->Write("+Received-Z/32 %s", ToUpper(file.Path()));
  return TReceivedFile{file.Path(), file.Position(), outcome, announced.Name};
}

// True once the sender's ZEOF agrees with what has been stored.
bool TZModem::ReceiveFrames(TIncomingFile &file) {
  ZSendHexHeader(ZType::ZRPOS, file.Position());
  for (int allowance = Tries; allowance >= 0;) {
    const uint32_t before = file.Position();
    const ZHeader header = AwaitFrame(file);
    if (header.EndsTransfer()) return false;
    if (header.Type == ZType::ZEOF) return true;

    ZEnd end = ZEnd::Garbled;
    if (header.Type == ZType::ZDATA && header.Position == before) end = ReceiveSubpackets(file);
    if (end == ZEnd::Cancelled) return false;
    if (header.Type == ZType::ZFILE) std::ignore = ZReceiveData();  // our ZRPOS was lost
    allowance = file.Position() > before ? Tries : allowance - 1;
    if (end != ZEnd::Garbled) continue;
    if (header.Type == ZType::ZDATA || header.Type == ZType::Garbled) Send(Attention);
    ZSendHexHeader(ZType::ZRPOS, file.Position());
  }
  return false;
}

// After a ZRPOS all that was already on its way still arrives, a ZEOF perhaps among it. Asking again because of that
// would make the sender rewind twice, so it is passed over for a while.
ZHeader TZModem::AwaitFrame(const TIncomingFile &file) {
  const TDeadline deadline = TimerSet(Seconds(10));
  do {
    const ZHeader header = ZGetHeader();
    const bool early = header.Type == ZType::ZEOF && header.Position != file.Position();
    if (header.Type != ZType::Noise && !early) return header;
  } while (!TimeUp(deadline));
  return {ZType::Garbled};
}

// Stores the subpackets of one data frame and tells how it ended; `Cancelled` also when they cannot be stored.
ZEnd TZModem::ReceiveSubpackets(TIncomingFile &file) {
  for (int emptyOnes = 0; emptyOnes <= Tries;) {
    const ZEnd end = ZReceiveData();
    if (end == ZEnd::Garbled || end == ZEnd::Cancelled) return end;
    if (Aborted || Cancelled || !file.Append({DataBuffer.data(), RxCount})) return ZEnd::Cancelled;
    ShowReceived(file.Position(), RxCount);
    if (end == ZEnd::ZCRCQ || end == ZEnd::ZCRCW) ZSendHexHeader(ZType::ZACK, file.Position());
    if (end == ZEnd::ZCRCE || end == ZEnd::ZCRCW) return end;
    emptyOnes = RxCount == 0 ? emptyOnes + 1 : 0;
  }
  return ZEnd::Garbled;
}
