// Sends e-mail and netmail for Internet addresses by SMTP, and empties the POP3 mailboxes of users and nodes.
#pragma once

#include <functional>

#include "mailstore/factory.h"
#include "mailstore/inetmail.h"
#include "station/mail/run.h"
#include "vesk_api/nodes.h"
#include "vesk_api/user.h"

class TMailGateway {
 public:
  explicit TMailGateway(TMailRun &run);

  void Exchange();

 private:
  // Whose mailbox it is, and how its messages are addressed here.
  struct TMailbox {
    std::string Owner;
    std::string Address;
    std::string Password;
    std::function<void(TMessageHeader &)> Readdress;
  };

  void SendAll(SpecialBase which);
  void Send(TMailStore &base, uint32_t number, SpecialBase which);
  std::string LocalSender(const TMailStore &message);
  std::string RemoteSender(TMailStore &message, SpecialBase which);

  void FetchForUsers();
  void FetchForNodes();
  void Fetch(const TMailbox &mailbox, TMailStore &base);
  bool Store(INETMAIL &source, uint32_t number, const TMailbox &mailbox, TMailStore &base);

  TMailRun &Run;
  const TConfig &Cfg;
  TUser Users;
  TNodes Nodes;
  INETMAIL Smtp;
};
