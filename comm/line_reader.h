// The lines and numbered replies of the Internet's text protocols: SMTP, POP3, NNTP, FTP and IRC.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "comm/com.h"

// How long a server may take over one line, or over all the lines of one reply.
inline constexpr int64_t ReplyTime = Seconds(60);

struct TReply {
  uint16_t Code = 0;  // 0: no whole reply came, and the connection is of no further use
  std::string Line;   // the last one
};

// The code of a line that is three digits, alone or followed by a blank; 0 for any other line.
uint16_t ReplyCode(std::string_view line);

// Sends the line and CR LF at once. False, with nothing sent, when it holds a control byte.
[[nodiscard]] bool SendCommand(TCom &channel, std::string_view line);

// Borrows the channel, and takes nothing from it beyond the line that it gives. Every wait sleeps, and ends with the
// carrier (see `TTcpip::Abandoned`) or at the deadline, however much the peer sends.
class TLineReader {
 public:
  // What a line has beyond `limit` bytes is dropped.
  explicit TLineReader(TCom &channel, size_t limit = 1023) : Channel(channel), Limit(limit) {}

  // The next line. Only LF ends one; it is left off, with the CR before it. Nothing when no whole line has come by
  // the deadline: what there is of it is kept for the next call, so a deadline of 0 polls.
  [[nodiscard]] std::optional<std::string> ReadLine(TDeadline deadline = TimerSet(ReplyTime));
  // A whole reply: up to the first line with a code, but after "NNN-" only up to the same "NNN ". `show` sees every
  // line.
  [[nodiscard]] TReply ReadReply(const std::function<void(std::string_view)> &show = {},
                                 TDeadline deadline = TimerSet(ReplyTime));
  // Forgets the unfinished line, for a channel that has been connected anew.
  void Reset() { Partial.clear(); }

 private:
  bool TakeHeldBytes();

  TCom &Channel;
  size_t Limit;
  std::string Partial;
};
