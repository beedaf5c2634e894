// Exchanges message areas with their newsgroups.
#pragma once

#include "mailstore/usenet.h"
#include "station/mail/run.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/user.h"

// What is posted is deleted from its area, and comes back as an article with the server's header.
class TNewsGateway {
 public:
  explicit TNewsGateway(TMailRun &run) : Run(run), Cfg(*run.Cfg), Area(Cfg.SystemPath), Users(Cfg.UsersFile) {}

  void Exchange();

 private:
  void ExchangeArea(TMailStore &base);
  void Connect(USENET &group);
  uint32_t PostAll(TMailStore &base, USENET &group);
  bool Post(uint32_t number, TMailStore &base, USENET &group);
  uint32_t FetchAll(TMailStore &base, USENET &group);
  bool Store(uint32_t article, TMailStore &base, USENET &group);
  void ListForScanner();

  TMailRun &Run;
  const TConfig &Cfg;
  TMsgData Area;
  TUser Users;
  bool ServerDown = false;
};
