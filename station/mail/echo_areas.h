// The echomail areas of one toss. Each is looked up once and then kept, with its links and its base. The bases used
// last hold their files and buffers; the others rest, with their files still open while the descriptors allow.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "station/mail/area_creator.h"
#include "station/mail/areas_bbs.h"
#include "station/mail/toss_base.h"

struct TEchoArea {
  MESSAGE Record;  // made up for an area of AREAS.BBS
  bool InAreaFile = false;
  TLinks Links;
  ADDR OurAddress;
  TTossBase Base;
  bool HoldsFiles = false;  // the base is among those in use, which keep their files and buffers
  bool KeepsFiles = false;  // it rests, with its files open
};

class TEchoAreas {
 public:
  explicit TEchoAreas(const TMailRun &run);

  // The area of a tag in capitals: from the area file, else from AREAS.BBS, else newly made for a sender who may do so.
  // Null when there is none. The area lives as long as this object.
  TEchoArea *Find(const std::string &tag, const std::optional<ADDR> &sender);
  // False when the area has no kind of base. May let the base of another area rest.
  bool OpenBase(TEchoArea &area);

  // Stores the counters of every area that was found in its record, and closes the bases.
  void Finish();

 private:
  std::optional<MESSAGE> FromAreasBbs(const std::string &tag);
  void StoreCounters(const std::vector<TEchoArea *> &areas);

  const TMailRun &Run;
  TMsgData MsgData;
  TEchoLink EchoLink;
  TAreaCreator Creator;
  std::unordered_map<std::string, TAreasBbsEntry> AreasBbs;  // by tag in capitals
  std::unordered_map<std::string, TEchoArea> Found;
  std::vector<TEchoArea *> HoldingFiles;
  size_t MaxBasesWithFiles;  // held or resting
  size_t RestingWithFiles = 0;
};
