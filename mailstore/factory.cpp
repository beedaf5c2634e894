/*
 * Opens a message base in two steps: LocationOf reduces an area or one of the configured bases to
 * a TBaseLocation, and OpenMailStore picks the class for its storage code. The overloads that take
 * an area or a SpecialBase end in the one that takes a location, so a new format needs its case
 * only there. The caller owns the base it gets.
 */
#include "mailstore/factory.h"

#include "mailstore/adept.h"
#include "mailstore/fidosdm.h"
#include "mailstore/hudson.h"
#include "mailstore/jam.h"
#include "mailstore/passthr.h"
#include "mailstore/squish.h"
#include "mailstore/usenet.h"
#include "vesk_api/config.h"
#include "vesk_api/msgdata.h"

namespace {

std::unique_ptr<TMailStore> OpenNewsgroup(const TBaseLocation &location, std::function<bool()> abandoned) {
  auto group = std::make_unique<USENET>(location.NewsServer, location.Newsgroup, std::move(abandoned));
  // With no host name configured, the group keeps the one it was constructed with.
  if (!location.HostName.empty()) group->HostName = location.HostName;
  return group;
}

}  // namespace

std::unique_ptr<TMailStore> OpenMailStore(const TBaseLocation &location, std::function<bool()> abandoned) {
  switch (location.Storage) {
    case StorageJam: return std::make_unique<JAM>(location.Path);
    case StorageSquish: return std::make_unique<SQUISH>(location.Path);
    case StorageAdept: return std::make_unique<ADEPT>(location.Path);
    case StorageFido: return std::make_unique<FIDOSDM>(location.Path);
    case StorageHudson: return std::make_unique<HUDSON>(location.Path, location.Board);
    case StoragePassthrough: return std::make_unique<PASSTHR>();
    // Only a newsgroup takes the callback; for the other formats it is dropped unused.
    case StorageUsenet: return OpenNewsgroup(location, std::move(abandoned));
    default: return nullptr;
  }
}

std::unique_ptr<TMailStore> OpenMailStore(const MESSAGE &area, const TConfig &config, std::function<bool()> abandoned) {
  return OpenMailStore(LocationOf(area, config), std::move(abandoned));
}

std::unique_ptr<TMailStore> OpenMailStore(SpecialBase base, const TConfig &config) {
  const TBaseLocation location = LocationOf(base, config);
  // A storage code that KeepsFiles turns down gives null here, so callers must check the result
  // even when the code names a format.
  if (!KeepsFiles(location.Storage)) return nullptr;
  return OpenMailStore(location);
}

const char *AreaKeyOf(SpecialBase base) {
  // Indexed by the enumerator's value, so the order must be that of SpecialBase.
  constexpr const char *Keys[] = {"NetMail", "EMail", "BadMsgs", "Dupes"};
  return Keys[static_cast<size_t>(base)];
}

void CountMessages(MESSAGE &area, TMailStore &base) {
  // Changes only the record in memory; storing it is left to the caller.
  area.ActiveMsgs = base.Number();
  area.FirstMessage = base.Lowest();
  area.LastMessage = base.Highest();
}

TBaseLocation LocationOf(const MESSAGE &area, const TConfig &config) {
  if (area.Storage == StorageUsenet) {
    return {.Storage = area.Storage,
            .NewsServer = config.NewsServer.Str(),
            .Newsgroup = area.Newsgroup.Str(),
            .HostName = config.HostName.Str()};
  }
  // The board is zeroed for other formats, so that a leftover number does not make two locations
  // of the same base compare unequal.
  return {area.Storage, area.Path.Str(), area.Storage == StorageHudson ? area.Board : uint16_t{0}};
}

TBaseLocation LocationOf(SpecialBase base, const TConfig &config) {
  const auto at = [&](uint16_t storage, std::string_view path, uint16_t board) {
    // On Hudson storage these bases share the one configured directory and differ by board alone;
    // their own paths are then ignored, the "email" fallback included.
    return storage == StorageHudson ? TBaseLocation{storage, config.HudsonBase.Str(), board}
                                    : TBaseLocation{storage, std::string(path)};
  };
  switch (base) {
    case SpecialBase::NetMail: return at(config.NetMailStorage, config.NetMailPath, config.NetMailBoard);
    case SpecialBase::EMail:
      return at(config.EMailStorage, config.EMailPath.empty() ? "email" : config.EMailPath.View(), config.EMailBoard);
    case SpecialBase::Bad: return at(config.BadStorage, config.BadPath, config.BadBoard);
    case SpecialBase::Dupes: break;
  }
  return at(config.DupesStorage, config.DupesPath, config.DupesBoard);
}
