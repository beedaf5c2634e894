// All that areafix and raid differ in: their words, and where their echoes and links are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "station/mail/addressing.h"

struct TEcho {
  std::string Tag;
  std::string Display;
};

struct TEchoService {
  std::string_view LogName;
  std::string_view Name;
  std::string_view Signature;  // the From name of its replies
  std::string_view Topology;
  std::string_view ReportSubject;
  std::string_view Areas;  // "List of linked ... areas"
  std::string_view HelpSubject;
  std::string_view HelpFile;
  bool EchoMail;  // only that is bundled, and listed in AREAS.BBS

  std::vector<TEcho> (*Echoes)(const TConfig &config);  // in the order of the area file
  bool (*HasArea)(const TConfig &config, std::string_view tag);
  TLinkList (*OpenLinks)(const TConfig &config);
};

extern const TEchoService AreafixService;
extern const TEchoService RaidService;

inline bool IsEcho(const MESSAGE &area) { return area.EchoMail && !area.EchoTag.empty(); }
