// The Internet clients, through which a caller reaches other hosts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/terminal/context.h"

// Each client runs until the caller leaves it, the server closes or the session ends. It asks for the host, or the
// nickname, that it was not given.
class TInternet : public TSessionContext {
 public:
  static constexpr uint16_t FtpPort = 21;
  static constexpr uint16_t TelnetPort = 23;
  static constexpr uint16_t FingerPort = 79;
  static constexpr uint16_t IrcPort = 6667;

  explicit TInternet(const TSessionContext &context) : TSessionContext(context) {}

  void Telnet(std::string_view host, uint16_t port = TelnetPort);
  void Finger(std::string_view host, uint16_t port = FingerPort);
  void FTP(std::string_view host, uint16_t port = FtpPort);
  // A host written as "name:port" brings its own port.
  void IRC(std::string_view host, std::string_view nickname = {}, uint16_t port = IrcPort);

 private:
  // Both are empty when the caller gives no answer or is gone.
  std::string GivenOrAsked(std::string_view given, const char *prompt);
  std::string AskHost(std::string_view given);
};
