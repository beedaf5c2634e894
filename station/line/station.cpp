#include "station/line/station.h"

#include <unistd.h>

#include <cstdio>

#include "common/version.h"
#include "station/console/displays.h"
#include "station/console/screen.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/line/calls.h"
#include "station/line/line.h"
#include "station/line/poll_loop.h"
#include "station/line/settings.h"
#include "station/mail/driver.h"
#include "station/mail/nodelist_compiler.h"
#include "vesk_api/config.h"
#include "vesk_api/support/lock.h"

namespace {

// Lends an object to one of the globals for as long as it lives.
template <typename Object, auto &Global>
struct TOwned : Object {
  template <typename... Arguments>
  explicit TOwned(const Arguments &...arguments) : Object(arguments...) {
    Global = this;
  }
  ~TOwned() { Global = nullptr; }  // NOLINT(modernize-use-override): not every Object has a virtual one
};

void RunBatch(const TCommandLine &commandLine) {
  if (commandLine.Nodelist) CompileNodelist(true);
  if (commandLine.MailFlags != 0) MailProcessorThread(commandLine.MailFlags | MP_BATCH | MP_INTERNAL);
}

void RunMode(const TCommandLine &commandLine) {
  if (commandLine.Batch()) return RunBatch(commandLine);
  if (commandLine.Local) return LocalThread();
  commandLine.Poll ? PollOnce(*commandLine.Poll) : ServeLine();
}

void RunLogged(const TCommandLine &commandLine) {
  TOwned<TPMLog, Log> log;
  log.Open(FormatSetting(Cfg->LogFile.empty() ? "vesk%u.log" : Cfg->LogFile.View(), {Cfg->TaskNumber}));
  log.Write("+Begin, v%s (Linux)", SystemVersion);
  log.Write("+Message-base sharing is enabled");
  const TLockWaitReport lockWaits([&](std::string_view sentence) { log.Write("!%s", sentence); });
  RunMode(commandLine);
  ReleaseModem();
  log.Write(":End");
  log.WriteBlank();
}

}  // namespace

bool RunStation(const TCommandLine &commandLine) {
  TOwned<TConfig, Cfg> config;
  config.TaskNumber = commandLine.Task;
  config.LoadOrDefault(commandLine.ConfigName, commandLine.ChannelName);
  if (const std::string *unreadable = config.UnreadableFile()) {
    fprintf(stderr, "station: cannot read %s\n", unreadable->c_str());
    return false;
  }
  if (!config.EnterSystemDirectory()) {
    perror(Format("station: cannot enter the system directory %s", config.SystemPath).c_str());
    return false;
  }
  OverridePort(commandLine.Device, commandLine.Speed);

  TOwned<TEvents, Events> events(config.EventsFile);
  events.Load();
  TOwned<TOutbound, Outbound> outbound(config.Outbound, ConfiguredOutbound().DefaultZone);

  Daemon = commandLine.Daemon || !isatty(STDOUT_FILENO);
  const bool needsScreen = !Daemon || (commandLine.Local && !commandLine.Batch());
  TConsoleClock clock;
  if (needsScreen) DisplayScreen();
  RunLogged(commandLine);
  if (needsScreen) ClearScreen();
  return true;
}
