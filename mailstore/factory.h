// The one place that turns a storage code into a message base.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mailstore/mailstore.h"
#include "vesk_api/storage.h"

class TConfig;
struct MESSAGE;

struct TBaseLocation {
  uint16_t Storage = StorageJam;
  std::string Path;        // without extension; the directory for *.MSG and Hudson
  uint16_t Board = 0;      // Hudson only
  std::string NewsServer;  // newsgroups only
  std::string Newsgroup;
  std::string HostName;  // ours, in what is posted

  bool operator==(const TBaseLocation &) const = default;
};

// The bases that the configuration names. They are never newsgroups or pass-through.
enum class SpecialBase { NetMail, EMail, Bad, Dupes };
inline constexpr SpecialBase SpecialBases[] = {SpecialBase::NetMail, SpecialBase::EMail, SpecialBase::Bad,
                                               SpecialBase::Dupes};

// What stands for an area's key in the last-read pointers of such a base.
const char *AreaKeyOf(SpecialBase base);

// Null when the storage code names no format. A base whose files cannot be opened has no messages and takes none.
// A newsgroup stops waiting for its server once `abandoned` is true: in a caller's session, pass whether it has ended.
std::unique_ptr<TMailStore> OpenMailStore(const TBaseLocation &location, std::function<bool()> abandoned = {});
std::unique_ptr<TMailStore> OpenMailStore(const MESSAGE &area, const TConfig &config,
                                          std::function<bool()> abandoned = {});
std::unique_ptr<TMailStore> OpenMailStore(SpecialBase base, const TConfig &config);

// Counts the messages of the area's base into its record.
void CountMessages(MESSAGE &area, TMailStore &base);

// For a caller that must know the storage code, or whether two bases are the same.
TBaseLocation LocationOf(const MESSAGE &area, const TConfig &config);
TBaseLocation LocationOf(SpecialBase base, const TConfig &config);
