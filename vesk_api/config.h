// The configuration of one line: config.dat, its own record of channel.dat, and the system's addresses.
#pragma once

#include <string>
#include <string_view>

#include "vesk_api/address.h"
#include "vesk_api/config_records.h"

// A plain value: a copy is a snapshot that can be assigned back. A program starts with
//
//   Cfg->TaskNumber = line;
//   Cfg->LoadOrDefault(configName, channelName);
//   if (!Cfg->EnterSystemDirectory()) ...
//
// and from then on uses every configured path, `SystemPath` included, just as it stands.
class TConfig : public CONFIG, public ANSWERSETTINGS {
 public:
  uint16_t TaskNumber = 1;
  TFixedText<64> NewsgroupsCommand;  // never saved
  TAddress Addresses;                // the first is the main address
  std::string ConfigName = "config.dat";
  std::string ChannelName = "channel.dat";

  // An empty name keeps the one held. False when the configuration file could not be read: its settings are then
  // unchanged, and the line's record and the addresses are loaded all the same.
  bool Load(std::string_view config = {}, std::string_view channel = {});
  bool Reload();
  // As Load, and without a configuration file the defaults. Either way nothing unsaved is left.
  bool LoadOrDefault(std::string_view config = {}, std::string_view channel = {});
  // The configuration or channel file if it is there but cannot be read (it belongs to another user, say), else null.
  // Such a file is no first run: the defaults would hide it, and a save would replace it.
  [[nodiscard]] const std::string *UnreadableFile() const;
  // Tries all three files, and is true when all were written. A name given is used this once.
  // In config.dat, which all lines share, a setting not changed here since the last load or save keeps what is there.
  [[nodiscard]] bool Save(std::string_view config = {}, std::string_view channel = {}) const;

  // Sets the settings that have a built-in value and leaves the others.
  void Default();
  // Makes every setting of config.dat zero or empty.
  void New();
  void NewChannel();
  void Struct2Class(const CONFIG &record);

  // Makes the system directory the working directory, and `SystemPath` "./" for the rest of the run. Loading and
  // saving still reach the same files. On failure, and when called again, nothing changes.
  [[nodiscard]] bool EnterSystemDirectory();
  // The system directory as the sysop wrote it: what is edited and saved. A change takes effect at the next start.
  TFixedText<64> &SystemPathSetting() { return Entered() ? ConfiguredSystemPath : SystemPath; }
  const TFixedText<64> &SystemPathSetting() const { return Entered() ? ConfiguredSystemPath : SystemPath; }

  // Gives every directory and file setting the form that it has after loading.
  void ConvertPaths();
  // A directory with slashes and a final one; an empty one stays empty.
  [[nodiscard]] static std::string FixPath(std::string_view value);
  // A file with slashes and without a final one.
  [[nodiscard]] static std::string AdjustPath(std::string_view value);

 private:
  bool Entered() const { return !StartDirectory.empty(); }
  void SetSystemPath(std::string_view setting);
  std::string AddressDirectory() const;
  void LoadChannel();
  // config.dat as Save writes it from the settings held.
  CONFIG Record() const;
  bool SaveRecord(std::string_view path) const;
  bool SaveChannel(std::string_view path) const;

  std::string StartDirectory;  // what a relative system directory is relative to, once it has been entered
  TFixedText<64> ConfiguredSystemPath;
  // The record as this process last read or wrote it: a setting that still has that value was not changed here, so a
  // save keeps what another line may have saved for it meanwhile.
  mutable CONFIG Loaded{};
};
