#include "station/mail/echo_areas.h"

#include <sys/resource.h>

#include <algorithm>
#include <utility>

#include "mailstore/factory.h"
#include "vesk_api/support/text.h"

namespace {

// The bases that keep their gather buffers between uses.
constexpr size_t MaxOpenBases = 150;
// A base keeps up to five files open, and the pending packets, the log and the databases take the rest: at the usual
// limit of descriptors, the bases that keep their files are those that keep their buffers.
constexpr size_t FilesPerBase = 5;
constexpr rlim_t UsualFileLimit = 1024;
constexpr rlim_t OtherFiles = UsualFileLimit - FilesPerBase * MaxOpenBases;
constexpr rlim_t MostFilesUsed = 65536;
// Other lines wait no longer for the area file than a hundred changes take.
constexpr size_t AreasStoredUnderOneLock = 100;

// Opening a base again costs more than keeping its files, so as many keep them as the descriptors allow.
size_t BasesThatMayKeepFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return MaxOpenBases;
  const rlim_t files = std::min(limit.rlim_cur, MostFilesUsed);
  return std::max<size_t>(MaxOpenBases, files > OtherFiles ? (files - OtherFiles) / FilesPerBase : 0);
}

}  // namespace

TEchoAreas::TEchoAreas(const TMailRun &run)
    : Run(run),
      MsgData(run.Cfg->SystemPath),
      EchoLink(run.Cfg->SystemPath),
      Creator(run, MsgData, EchoLink),
      MaxBasesWithFiles(BasesThatMayKeepFiles()) {
  if (!Run.Cfg->UseAreasBbs) return;
  for (const TAreasBbsEntry &entry : ReadAreasBbs(*Run.Cfg)) AreasBbs[ToUpper(entry.Tag)] = entry;
}

TEchoArea *TEchoAreas::Find(const std::string &tag, const std::optional<ADDR> &sender) {
  if (const auto known = Found.find(tag); known != Found.end()) return &known->second;

  TEchoArea area;
  if (MsgData.ReadEcho(tag)) {
    EchoLink.Load(tag);
    if (!EchoLink.Readable()) return nullptr;  // a pass-through area would forward to nobody
    area = {.Record = MsgData, .InAreaFile = true};
  } else if (const auto listed = FromAreasBbs(tag)) {
    area = {.Record = *listed};
  } else if (sender && Creator.Create(tag, *sender)) {
    area = {.Record = MsgData, .InAreaFile = true};
  } else {
    return nullptr;
  }
  area.Links = LinksOf(EchoLink, *Run.Cfg);
  area.OurAddress = OurAddressIn(area.Record, area.Links, *Run.Cfg);
  return &Found.emplace(tag, std::move(area)).first->second;
}

// Loads the area's links too.
std::optional<MESSAGE> TEchoAreas::FromAreasBbs(const std::string &tag) {
  const auto listed = AreasBbs.find(tag);
  if (listed == AreasBbs.end()) return std::nullopt;
  const TAreasBbsEntry &entry = listed->second;
  EchoLink.Clear();
  EchoLink.AddString(entry.Links);

  MESSAGE area{.Storage = entry.Base.Storage, .Board = entry.Base.Board};
  area.Path = entry.Base.Path;
  area.EchoTag = tag;
  return area;
}

bool TEchoAreas::OpenBase(TEchoArea &area) {
  if (area.HoldsFiles) return true;
  // Areas come round in turn, so letting the newest rest keeps the most open that will be needed again. A resting
  // base keeps what it knows of its files, which spares reading them again when it is counted.
  if (HoldingFiles.size() >= MaxOpenBases) {
    TEchoArea &resting = *HoldingFiles.back();
    // One that rests with its files takes the place of one that comes back with its own.
    const bool keepFiles = area.KeepsFiles || HoldingFiles.size() + RestingWithFiles < MaxBasesWithFiles;
    resting.Base.Rest(keepFiles);
    resting.HoldsFiles = false;
    resting.KeepsFiles = keepFiles && resting.Base.Store();
    RestingWithFiles += resting.KeepsFiles;
    HoldingFiles.pop_back();
  }
  if (area.KeepsFiles) {
    area.KeepsFiles = false;
    RestingWithFiles--;
  }
  if (!area.Base.Store()) area.Base.Open(OpenMailStore(area.Record, *Run.Cfg));
  if (!area.Base.Store()) return false;
  area.HoldsFiles = true;
  HoldingFiles.push_back(&area);
  return true;
}

void TEchoAreas::Finish() {
  std::vector<TEchoArea *> counted;
  for (auto &[tag, area] : Found) {
    if (!area.InAreaFile) continue;
    counted.push_back(&area);
    if (counted.size() == AreasStoredUnderOneLock) StoreCounters(std::exchange(counted, {}));
  }
  StoreCounters(counted);
  for (auto &[tag, area] : Found) {
    area.Base.Close();
    area.HoldsFiles = area.KeepsFiles = false;
  }
  HoldingFiles.clear();
  RestingWithFiles = 0;
}

// Counted before the records are locked, so that no base is locked while the area file is.
void TEchoAreas::StoreCounters(const std::vector<TEchoArea *> &areas) {
  std::vector<MESSAGE> counts;
  std::vector<std::string_view> tags;
  for (TEchoArea *area : areas) {
    if (!OpenBase(*area)) continue;
    CountMessages(counts.emplace_back(), *area->Base.Store());
    tags.push_back(area->Record.EchoTag);
  }
  const auto takeCounters = [&](size_t which, MESSAGE &record) {
    record.ActiveMsgs = counts[which].ActiveMsgs;
    record.FirstMessage = counts[which].FirstMessage;
    record.LastMessage = counts[which].LastMessage;
  };
  MsgData.UpdateEchoes(tags, takeCounters, [&](size_t, TMsgData::TEchoUpdate result) {
    if (result == TMsgData::TEchoUpdate::Failed) Run.Note("!Cannot update area %s", MsgData.Key);
  });
}
