// TMessageMaintenance: packing, and following the new numbers that packing gives a Hudson base.
#include <algorithm>
#include <csignal>
#include <map>
#include <set>

#include "mailstore/factory.h"
#include "mailstore/hudson.h"
#include "tools/mbutil/maintenance.h"
#include "vesk_api/support/text.h"

namespace {

// While it lives, a request to end the program waits.
class TUninterrupted {
 public:
  TUninterrupted() {
    sigset_t held;
    sigemptyset(&held);
    for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, number);
    sigprocmask(SIG_BLOCK, &held, &Before);
  }
  TUninterrupted(const TUninterrupted &) = delete;
  TUninterrupted &operator=(const TUninterrupted &) = delete;
  ~TUninterrupted() { sigprocmask(SIG_SETMASK, &Before, nullptr); }

 private:
  sigset_t Before{};
};

}  // namespace

void TMessageMaintenance::PackMessages(TAreaChoice key) {
  Report.Print(" * Pack (Compressing) Messages\n");
  std::vector<std::string> hudsonDirectories;
  const auto isNewHudsonBase = [&] {
    const auto holdsArea = [&](const std::string &directory) { return SameDirectory(directory, Area.Path); };
    return HasBoards(Area.Storage) && std::ranges::none_of(hudsonDirectories, holdsArea);
  };
  const auto pack = [&](TMailStore &base) {
    if (auto *hudson = dynamic_cast<HUDSON *>(&base)) {
      hudsonDirectories.push_back(Area.Path.Str());
      PackHudson(*hudson);
    } else if (base.Pack()) {
      StoreCounts(NumbersIn(base));
    } else {
      Report.Fail("Cannot pack the message base %s", Area.Path);
    }
    Report.Print("\r\n");
  };
  ForEachArea(key, [&] {
    if (HasOwnBase() || isNewHudsonBase()) VisitBase(49, pack);
  });
}

// Every board of the directory gets new numbers. The scanner's marks go down first: if the program is killed in
// between, a mark that is too low sends some mail twice, where one that is too high would skip mail.
void TMessageMaintenance::PackHudson(HUDSON &base) {
  const TUninterrupted uninterrupted;
  const auto wasPacked = [&](const TBaseLocation &location) {
    return HasBoards(location.Storage) && SameDirectory(location.Path, Area.Path);
  };
  std::map<std::string, uint32_t> oldMarks;  // by key
  const auto moveMarks = [&] {
    TMsgData board(Cfg.SystemPath);
    for (bool more = board.First(); more; more = board.Next()) {
      if (!wasPacked(LocationOf(board, Cfg))) continue;
      const auto old = oldMarks.emplace(ToUpper(board.Key), uint32_t{board.HighWaterMark}).first;
      board.HighWaterMark = base.Renumbered(old->second);
      if (!board.Update()) Report.Fail("Cannot update the area %s", board.Key);
    }
  };

  base.PlanPack();
  moveMarks();
  const bool packed = base.Pack();
  moveMarks();  // a caller may have deleted more meanwhile, and after a failure this puts them back
  if (!packed) {
    Report.Fail("Cannot pack the message base %s", Area.Path);
    return;
  }

  std::set<std::string> keys;
  for (const auto &[key, mark] : oldMarks) keys.insert(key);
  for (const SpecialBase special : SpecialBases) {
    if (wasPacked(LocationOf(special, Cfg))) keys.insert(ToUpper(AreaKeyOf(special)));
  }
  for (const std::string &key : keys) UpdateLastread(key, [&](uint32_t number) { return base.Renumbered(number); });
}
