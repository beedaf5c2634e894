#include "bbs/transfer/outgoing_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "vesk_api/support/clock.h"

bool TOutgoingFile::Open(std::string_view path) {
  struct stat status {};
  if (!File.Open(AdjustPath(path), FileMode::Read) || fstat(File.Descriptor(), &status) != 0 ||
      !S_ISREG(status.st_mode)) {
    Log.Write("!Can't open %s", Path());
    return false;
  }
  if (status.st_size > LargestTransfer) {
    Log.Write("!%s is too large to send", Path());
    return false;
  }
  Length = status.st_size;
  Modified = std::max<time_t>(status.st_mtime, 0);
  Mode = status.st_mode;
  return true;
}

std::string TOutgoingFile::Announcement(std::string_view name) const {
  return std::string(name) + '\0' + Format("%lu %lo %o", Length, Modified, Mode) + '\0';
}

// Protocols ask for a block of 1 KB at a time, and a call of the kernel for each would cost more than the block.
std::optional<std::string_view> TOutgoingFile::Read(uint32_t position, size_t size) {
  const uint32_t rest = Length - std::min(position, Length);
  size = std::min<size_t>(size, rest);
  if (position < Start || position - Start + size > Block.size()) {
    Block.resize(std::min<size_t>(std::max(size, ReadAhead), rest));
    Start = position;
    if (!File.ReadAt(position, Block.data(), Block.size())) {
      Block.clear();
      Log.Write("!Can't read %s", Path());
      return std::nullopt;
    }
  }
  return std::string_view(Block).substr(position - Start, size);
}

std::string NextPacketName(uint32_t &lastPacketTime) {
  lastPacketTime = std::max(static_cast<uint32_t>(Now()), lastPacketTime + 1);
  return Format("%08lx.pkt", lastPacketTime);
}
