/*
 * Assembles lines from whatever pieces the channel delivers and finds the end of a numbered reply
 * among them. ReadLine waits for input and lets TakeHeldBytes move it into Partial, which survives
 * a timeout; ReadReply calls ReadLine until a closing line appears.
 */
#include "comm/line_reader.h"

#include <algorithm>
#include <utility>

#include "vesk_api/support/text.h"

namespace {

constexpr size_t CodeLength = 3;

// A line of just three characters counts as followed by a blank, so "250" and "250 OK" both give
// 250 for ' ', and "250-OK" gives 250 for '-'.
uint16_t CodeBefore(char separator, std::string_view line) {
  if (line.size() < CodeLength || (line.size() > CodeLength ? line[CodeLength] : ' ') != separator) return 0;
  return static_cast<uint16_t>(ParseNumber(line.substr(0, CodeLength)).value_or(0));
}

}  // namespace

uint16_t ReplyCode(std::string_view line) { return CodeBefore(' ', line); }

bool SendCommand(TCom &channel, std::string_view line) {
  // A CR or LF inside the line would end the command early and start another.
  if (HasControls(line)) return false;
  channel.SendBytes(std::string(line) + "\r\n");
  return true;
}

std::optional<std::string> TLineReader::ReadLine(TDeadline deadline) {
  while (Channel.RxBytes != 0 || Channel.WaitInputUntil(deadline)) {
    if (TakeHeldBytes()) {
      // With a limit of 5, "ABCDE" CR is kept whole and loses its CR, while "ABCDEFGH" was kept as
      // "ABCDEF" and loses the F; both give "ABCDE".
      if (Partial.ends_with('\r') || Partial.size() > Limit) Partial.pop_back();
      return std::exchange(Partial, {});
    }
    // The wait succeeds whenever input comes, so a peer that sends bytes without LF would
    // otherwise hold the loop past the deadline.
    if (TimeUp(deadline) || !Channel.Carrier()) break;
  }
  return std::nullopt;
}

// True when the line is complete. One byte beyond the limit is kept, as it may be the CR.
bool TLineReader::TakeHeldBytes() {
  const std::string_view held = Channel.PeekBytes();
  const size_t end = held.find('\n');
  Partial += held.substr(0, std::min(end, Limit + 1 - Partial.size()));
  // Bytes beyond the limit are consumed as well, so the rest of a long line does not pass for the
  // next one.
  Channel.SkipBytes(end == held.npos ? held.size() : end + 1);
  return end != held.npos;
}

TReply TLineReader::ReadReply(const std::function<void(std::string_view)> &show, TDeadline deadline) {
  uint16_t opened = 0;
  while (std::optional<std::string> line = ReadLine(deadline)) {
    if (show) show(*line);
    const uint16_t code = ReplyCode(*line);
    // After "220-Hello", a line "331 x" is passed over and "220 Ready" ends the reply.
    if (code != 0 && (opened == 0 || code == opened)) return {code, std::move(*line)};
    if (opened == 0) opened = CodeBefore('-', *line);
    if (Channel.RxBytes == 0 && !Channel.Carrier()) break;
    // ReadLine still gives lines that are already held after the deadline, so the time is tested
    // here too.
    if (TimeUp(deadline)) break;
  }
  return {};
}
