// Real mail and news servers on their usual ports, for use in a private network. Their files lie in the test system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/network.h"
#include "tests/support/test_system.h"

// aiosmtpd, which accepts everything.
class TSmtpServer {
 public:
  explicit TSmtpServer(const TTestSystem &system);

  // In no order. Lines end in LF, and the envelope is added as X-MailFrom and X-RcptTo.
  std::vector<std::string> Received() const;

 private:
  const TTestSystem &System;
  TServerProcess Server;
};

// Dovecot, where every mailbox has the same password.
class TPop3Server {
 public:
  static constexpr char Password[] = "s3cret-word";

  explicit TPop3Server(const TTestSystem &system);

  void Deliver(std::string_view mailbox, std::string_view message);
  size_t Waiting(std::string_view mailbox) const;

 private:
  const TTestSystem &System;
  TServerProcess Server;
  int Delivered = 0;
};

// sn, with one group. Its first article gets the number `FirstArticle`.
class TNewsServer {
 public:
  static constexpr char Group[] = "local.test";
  static constexpr uint32_t FirstArticle = 10;

  explicit TNewsServer(const TTestSystem &system);

  // One article for each subject.
  void Post(const std::vector<std::string> &subjects, std::string_view body = "Text\r\n");
  void Cancel(uint32_t article) const;

 private:
  std::string Tool(std::string_view command) const;

  const TTestSystem &System;
  TServerProcess Server;
  int Posted = 0;
};
