/*
 * Sends a file as it is, in pieces of up to 64 bytes, and looks for typed keys before each piece.
 * A key holds the dump until the typed text is erased.
 */
#include "bbs/transfer/transfer.h"

namespace {

constexpr int64_t LongestPause = Seconds(300);
constexpr size_t BytesBetweenKeys = 64;

}  // namespace

bool TTransfer::SendASCIIDump(std::string_view path) {
  TOutgoingFile file(*Log);
  if (!file.Open(path)) return false;
  Com->BufferBytes("\r\n");
  uint32_t position = 0;
  while (position < file.Size() && !AbortSession() && SitOutPause()) {
    const auto piece = file.Read(position, BytesBetweenKeys);
    if (!piece) break;
    Com->BufferBytes(*piece);
    position += piece->size();
  }
  Com->UnbufferBytes();
  return position == file.Size();
}

// Echoes what the caller types until it is all erased again. False when the dump is to stop.
bool TTransfer::SitOutPause() {
  if (!Com->BytesReady()) return true;
  const TDeadline deadline = TimerSet(LongestPause);
  int typed = 0;
  do {
    const int key = TimedRead(TimeLeft(deadline));
    // Enter and other control keys stop the dump, as does the end of the pause; backspace alone is
    // exempt, since it edits the text.
    if (TimeUp(deadline) || (key < ' ' && key != '\b')) return false;
    if (key != '\b') {
      Send(std::string(1, char(key)));
      ++typed;
    } else if (typed > 0) {
      Send("\b \b");
      --typed;
    }
  } while (typed > 0);
  return true;
}
