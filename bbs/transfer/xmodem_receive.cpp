#include <unistd.h>

#include "bbs/transfer/transfer.h"

namespace {

constexpr int CrcRequests = 4;  // silences answered with "C" before we settle for checksums

}  // namespace

// XModem tells neither name nor size, so nothing could be resumed: the file grows hidden, and only a whole one takes
// its name, where another line or the sysop's update of the file base may find it.
bool TTransfer::ReceiveXModem(std::string_view path) {
  const std::string target = AdjustPath(path);
  TFile file;
  if (FileInfo(target, Links::DontFollow) || !CreateHiddenBeside(file, target, "xmodem")) return false;
  // The sender takes the last acknowledgement for leave to delete its copy.
  if (ReceiveXFile(file) && fdatasync(file.Descriptor()) == 0 && file.Close() && RenameToNew(file.Path(), target)) {
    Com->SendByte(ACK);
    return true;
  }
  RemoveFile(file.Path());
  Cancel();
  return false;
}

// True at the sender's EOT, which is left to be acknowledged.
bool TTransfer::ReceiveXFile(TFile &file) {
  XUseCrc = true;
  XBlockNumber = 1;
  uint32_t length = 0;
  Com->SendByte(WantCrc);
  for (int errors = 0; !AbortSession();) {
    const int start = AwaitBlockStart(length != 0);
    if (start == EOT || start == CAN) return start == EOT;

    const size_t size = start == SOH ? ShortBlock : LongBlock;
    const XBlock block = start == SOH || start == STX ? ReceivePacket(size) : XBlock::Bad;
    if (block == XBlock::New) {
      if (size > LargestTransfer - length || !file.Write({DataBuffer.data(), size})) return false;
      length += size;
      ++XBlockNumber;
      errors = 0;
    } else if (++errors == XTries) {
      return false;
    }

    if (block != XBlock::Bad) {
      Com->SendByte(ACK);
    } else if (start == NoByte && length == 0) {
      XUseCrc = XUseCrc && errors <= CrcRequests;
      Com->SendByte(XUseCrc ? WantCrc : uint8_t{NAK});
    } else {
      if (start != NoByte) DiscardInput(Seconds(1));  // the rest of the block must not be taken for commands
      Com->SendByte(NAK);
    }
  }
  return false;
}

// SOH, STX, EOT, CAN for a cancel, `NoByte`, or what has become of a block's first byte on the way.
int TTransfer::AwaitBlockStart(bool started) {
  const TDeadline deadline = TimerSet(XPatience);
  do {
    const int byte = TimedRead(TimeLeft(deadline));
    if (byte == CAN) {
      if (CancelFollows()) return CAN;
      if (started) return 0;
    } else if (byte == EOT && XBlockNumber == EOT && Com->WaitInput(Seconds(1) / 5)) {
      return 0;  // the number of a block that has lost its first byte
    } else if (started || byte == SOH || byte == STX || byte == EOT || byte == NoByte) {
      return byte;
    }
  } while (!TimeUp(deadline));
  return NoByte;
}

// Reads what follows a block's first byte, and leaves its data in `DataBuffer`.
TTransfer::XBlock TTransfer::ReceivePacket(size_t size) {
  const int number = TimedRead(Seconds(1));
  const bool repeated = number == uint8_t(XBlockNumber - 1);
  if ((number != XBlockNumber && !repeated) || TimedRead(Seconds(1)) != uint8_t(~number)) return XBlock::Bad;
  for (size_t i = 0; i < size; ++i) {
    const int byte = TimedRead(Seconds(1));
    if (byte == NoByte) return XBlock::Bad;
    DataBuffer[i] = char(byte);
  }
  for (const uint8_t expected : BlockCheck({DataBuffer.data(), size})) {
    if (TimedRead(Seconds(1)) != expected) return XBlock::Bad;
  }
  return repeated ? XBlock::Repeated : XBlock::New;
}
