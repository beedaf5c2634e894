// The steps of MBUTIL. Each reports what it cannot do and goes on with the next area.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "mailstore/mailstore.h"
#include "tools/common/report.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"

class HUDSON;

using TAreaChoice = std::optional<std::string_view>;  // one area's key, or all areas

class TMessageMaintenance {
 public:
  TMessageMaintenance(const TConfig &config, TReport &report) : Cfg(config), Report(report), Area(config.SystemPath) {}

  // Reports an area file that is out of reach or has lost its index.
  [[nodiscard]] bool CheckAreas();
  void ReindexMessages();
  void PurgeMessages(TAreaChoice key, bool byWrittenDate);
  void PackMessages(TAreaChoice key);
  void LinkMessages(TAreaChoice key);

 private:
  using TNumbers = std::vector<uint32_t>;  // of messages, rising

  // `visit` finds the area in Area. Mail processing waits meanwhile, so the scanner's mark stands still.
  void ForEachArea(TAreaChoice key, const std::function<void()> &visit);
  // The same for the areas that have a base to themselves, each with a line that names it in `width` columns.
  void ForEachBase(TAreaChoice key, int width, const std::function<void(TMailStore &)> &visit);
  bool HasOwnBase() const;
  void VisitBase(int width, const std::function<void(TMailStore &)> &visit);

  // Without the message that holds a *.MSG area's high-water mark.
  TNumbers NumbersIn(TMailStore &base) const;
  // Loads each header that can be read and shows the progress.
  void ForEachHeader(TMailStore &base, const TNumbers &numbers, const std::function<void(uint32_t)> &visit);
  void ShowProgress(size_t done, size_t total);
  void StoreCounts(const TNumbers &numbers);
  void UpdateLastread(std::string_view key, const std::function<uint32_t(uint32_t)> &renumber);

  void Purge(TMailStore &base, bool byWrittenDate);
  TNumbers BeyondLimits(TMailStore &base, const TNumbers &numbers, bool byWrittenDate);
  void PackHudson(HUDSON &base);
  void Link(TMailStore &base);

  const TConfig &Cfg;
  TReport &Report;
  TMsgData Area;
};
