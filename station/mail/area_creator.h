// Creates an echomail area for a tag that we do not carry yet, when the node that sent it may do so.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "mailstore/factory.h"
#include "station/mail/addressing.h"
#include "station/mail/run.h"

class TAreaCreator {
 public:
  TAreaCreator(const TMailRun &run, TMsgData &areas, TEchoLink &links)
      : Run(run), Cfg(*run.Cfg), Areas(areas), EchoLink(links), Nodes(run.Cfg->Nodelist) {}

  // The tag is in capitals. On success the new area is the current one, and the sender is its link. The base is always
  // a new one: a tag must not open our netmail, or another area, to the sender.
  bool Create(std::string_view tag, const ADDR &sender);

 private:
  // What the configuration, the areas and AREAS.BBS name, whether or not it exists yet; and what exists.
  struct TTaken {
    std::set<std::string> Names;  // in the directory for new areas; in lower case, without extensions
    std::set<uint16_t> Boards;
  };

  bool MayCreate(std::string_view tag, const ADDR &sender);
  TTaken FindTaken();
  std::optional<TBaseLocation> NewBase(std::string_view tag);
  std::optional<TBaseLocation> NewBoard();
  std::string FreeKey(std::string_view tag);
  bool AddRecord(std::string_view tag, const TBaseLocation &base);

  const TMailRun &Run;
  const TConfig &Cfg;
  TMsgData &Areas;
  TEchoLink &EchoLink;
  TNodes Nodes;
  std::optional<TTaken> Taken;
};
