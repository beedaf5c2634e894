// The connection to a mail or news server: commands, replies, and messages that end in a "." line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/line_reader.h"
#include "comm/tcpip.h"

// The lines of a message as they travel, without the doubling of leading dots.
using TWireLines = std::vector<std::string>;

// An answer that does not come whole and in time closes the connection, so that its rest is never taken for the next
// one. From then on everything fails at once.
class TServerLink {
 public:
  std::string LastLine;  // of the latest reply; empty when none came

  explicit TServerLink(std::function<bool()> abandoned = {});

  [[nodiscard]] bool Connect(std::string_view host, uint16_t port);
  void Drop();
  bool Up() const { return Connected; }

  // The code of the next SMTP or NNTP reply; 0 for none.
  uint16_t GetResponse();
  // Whether the next POP3 reply is a yes.
  bool GetStatus();
  // A command with its reply. One that holds a control byte is not sent, and fails.
  uint16_t Ask(std::string_view command) { return Send(command) ? GetResponse() : 0; }
  bool AskStatus(std::string_view command) { return Send(command) && GetStatus(); }
  // The number that is that word of the latest reply, counting from 0; 0 when it is none.
  uint32_t NumberInReply(size_t word) const;

  // Nothing when the message broke off, or is too large to hold; the latter alone may leave the connection up.
  [[nodiscard]] std::optional<TWireLines> ReceiveMessage();
  // Gives the code of the reply.
  uint16_t SendMessage(const TWireLines &lines);

 private:
  bool Send(std::string_view command);

  TTcpip Channel;
  TLineReader Reader;
  bool Connected = false;
};
