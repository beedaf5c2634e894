// An XModem block:  SOH or STX  number  ~number  128 or 1024 bytes  CRC-16 or 8-bit sum
// YModem puts a block 0 with the file's name before them, and closes the batch with an empty one.
#include <algorithm>
#include <numeric>

#include "bbs/transfer/transfer.h"
#include "vesk_api/support/crc.h"

namespace {

constexpr char Padding = 0x1A;

}  // namespace

bool TTransfer::SendXModem(std::string_view path) { return SendXFile(path, ShortBlock); }
bool TTransfer::Send1kXModem(std::string_view path) { return SendXFile(path, LongBlock); }
bool TTransfer::SendYModem(std::string_view path) { return SendYFile(path, false); }
bool TTransfer::SendYModemG(std::string_view path) { return SendYFile(path, true); }

bool TTransfer::SendXFile(std::string_view path, size_t blockSize) {
  TOutgoingFile file(*Log);
  // Nothing but a block tells the receiver that there is a file, so an empty one takes one too.
  return file.Open(path) && SendBlocks(file, std::max(file.Size(), 1U), blockSize, false);
}

bool TTransfer::SendYFile(std::string_view path, bool mayStream) {
  TOutgoingFile file(*Log);
  if (!file.Open(path)) return false;
  std::string header = std::string(FileNameOf(file.Path())) + '\0' + Format("%lu %lo", file.Size(), file.Time());
  header.resize(header.size() < ShortBlock ? ShortBlock : LongBlock);
  XBlockNumber = 0;
  if (!AwaitRequest(mayStream) || !DeliverPacket(header, !mayStream)) return false;
  if (!SendBlocks(file, file.Size(), LongBlock, mayStream)) return false;

  // The file has arrived, whatever becomes of the batch's end.
  XBlockNumber = 0;
  if (AwaitRequest(mayStream)) DeliverPacket(std::string(ShortBlock, '\0'));
  return true;
}

// Sends as many blocks as `length` bytes need, and then EOT.
bool TTransfer::SendBlocks(TOutgoingFile &file, uint32_t length, size_t blockSize, bool mayStream) {
  BeginSending(file.Path(), file.Size(), blockSize);
  XBlockNumber = 1;
  bool going = AwaitRequest(mayStream);
  for (uint32_t position = 0; going && position < length; position += blockSize, ++XBlockNumber) {
    const auto data = file.Read(position, blockSize);
    if (!data) Cancel();
    going = data && DeliverPacket(std::string(*data).append(blockSize - data->size(), Padding));
    if (going) ShowSent(position + blockSize, blockSize);
  }
  going = going && DeliverEnd();
  EndProgress();
  return going;
}

// Waits for the receiver to ask for a first block, and notes in which form.
bool TTransfer::AwaitRequest(bool mayStream) {
  const TDeadline deadline = TimerSet((XTries + 1) * XPatience);
  while (!TimeUp(deadline) && !AbortSession()) {
    const int byte = TimedRead(XPatience);
    if (byte == CAN && CancelFollows()) return false;
    if (byte != WantCrc && byte != NAK && (byte != WantStream || !mayStream)) continue;
    XUseCrc = byte != NAK;
    XStreaming = byte == WantStream;
    // A receiver that was started early has asked several times. Only its last request counts: answering each would
    // bring several ACKs for one block.
    const bool askedAgain = Com->BytesReady() && (Com->PeekBytes()[0] == WantCrc || Com->PeekBytes()[0] == NAK);
    if (!askedAgain) return true;
  }
  Cancel();
  return false;
}

std::string TTransfer::BlockCheck(std::string_view data) const {
  if (!XUseCrc) return {char(std::accumulate(data.begin(), data.end(), 0))};
  return Crc16Bytes(StringCrc16(data));
}

// Called after a CAN: one alone may be noise.
bool TTransfer::CancelFollows() {
  if (TimedRead(Seconds(1)) != CAN) return false;
  DiscardInput();
  return true;
}

void TTransfer::SendPacket(std::string_view data) {
  std::string packet = {char(data.size() == ShortBlock ? SOH : STX), char(XBlockNumber), char(~XBlockNumber)};
  Send(packet.append(data).append(BlockCheck(data)));
}

// Sends a block until it is acknowledged.
bool TTransfer::DeliverPacket(std::string_view data, bool mayRepeat) {
  for (int repeats = 0; repeats <= XTries && !AbortSession(); ++repeats) {
    SendPacket(data);
    if (XStreaming) return !Com->BytesReady() || Com->PeekBytes()[0] != CAN || AwaitAnswer(Seconds(1)) != CAN;
    const int answer = AwaitAnswer(XPatience);
    if (answer == ACK || answer == CAN) return answer == ACK;
    if (answer != NoByte && !mayRepeat) break;
    if (answer == WantCrc && XBlockNumber <= 1) XUseCrc = true;
  }
  Cancel();
  return false;
}

// ACK, NAK, a request for CRC, CAN for a cancel, or `NoByte`.
int TTransfer::AwaitAnswer(int64_t patience) {
  const TDeadline deadline = TimerSet(patience);
  do {
    const int byte = TimedRead(TimeLeft(deadline));
    if (byte == ACK || byte == NAK || byte == WantCrc || byte == NoByte) return byte;
    if (byte == CAN && CancelFollows()) return CAN;
  } while (!TimeUp(deadline));
  return NoByte;
}

bool TTransfer::DeliverEnd() {
  int silences = 0;
  Com->SendByte(EOT);
  for (int repeats = 0; !AbortSession();) {
    const int answer = AwaitAnswer(Seconds(1));
    if (answer == ACK || answer == CAN) return answer == ACK;
    if (answer == NoByte && ++silences <= XTries) continue;
    if (answer != NoByte && ++repeats > XTries) break;
    Com->SendByte(EOT);
    if (silences > XTries) break;
  }
  Cancel();
  return false;
}
