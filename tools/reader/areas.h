// The areas that the reader offers, how much is new in each, and where the sysop stopped reading.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mailstore/factory.h"

struct TReaderArea {
  std::string Key;
  std::string Description;
  std::optional<SpecialBase> Special;  // none for a message area
  std::string EchoTag;
  TBaseLocation Location;  // of a message area
  uint32_t Messages = 0;
  uint32_t New = 0;

  static TReaderArea NetMail();

  // Null when the area keeps no messages.
  std::unique_ptr<TMailStore> Open(const TConfig &config) const;
  void Count(TMailStore &base, uint32_t lastRead);
  // A message area may have the key of a special one.
  bool Is(const TReaderArea &other) const;
};

// The last-read numbers are the tags of the sysop's user record. Without such a record they are 0 and are not kept.
uint32_t LoadLastRead(const TConfig &config, const TReaderArea &area);
[[nodiscard]] bool StoreLastRead(const TConfig &config, const TReaderArea &area, uint32_t number);

// The area list. It is counted when it is first shown, and again once mail has been tossed.
class TScan {
 public:
  explicit TScan(const TConfig &config) : Cfg(config) {}

  // The area that the sysop chooses, as it is defined now.
  std::optional<TReaderArea> Choose(const TReaderArea &current);
  // Takes over the area's counts.
  void Update(const TReaderArea &area);

 private:
  // False when the sysop cut it short.
  bool CScanDlg();

  const TConfig &Cfg;
  std::vector<TReaderArea> List;
  bool DoRescan = true;
};
