// What the station was asked to do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct TCommandLine {
  uint16_t Task = 1;
  std::string ConfigName;  // these two are empty for the built-in names
  std::string ChannelName;
  std::string Device;  // empty, and 0, for what is configured
  uint32_t Speed = 0;

  uint16_t MailFlags = 0;
  bool Nodelist = false;
  std::optional<std::string> Poll;
  bool Local = false;
  bool Daemon = false;
  bool Help = false;  // nothing else is done

  bool Batch() const { return MailFlags != 0 || Nodelist; }
};

// The words after the program's name, completed from the environment. Nothing when a word lacks its value, or
// begins with '-' and is no option: a misspelt option would otherwise be taken for a file name.
std::optional<TCommandLine> ParseCommandLine(std::span<const char *const> words);

inline constexpr char StationUsage[] =
    "Usage: station [/LINE n | -nN] [-pDEVICE] [-bSPEED] [-l] [-daemon] [POLL address]\n"
    "               [TOSS] [SCAN] [PACK] [NEWS] [MAIL] [TIC] [NODELIST] [config [channel]]\n"
    "       station -h | --help\n"
    "One line of the system: modem, mailer, BBS and mail processor. See station(1).\n";
