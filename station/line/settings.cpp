#include "station/line/settings.h"

#include "station/globals.h"
#include "vesk_api/config.h"

namespace {

struct TPortSettings {
  decltype(TConfig::ModemPort) Device;
  uint32_t Speed = 0;
};

TPortSettings given, configured;

void ApplyOverrides() {
  configured = {Cfg->ModemPort, Cfg->BaudRate};
  if (!given.Device.empty()) Cfg->ModemPort = given.Device;
  if (given.Speed != 0) Cfg->BaudRate = given.Speed;
}

}  // namespace

void OverridePort(std::string_view device, uint32_t speed) {
  given.Device = device;
  given.Speed = speed;
  ApplyOverrides();
}

void ReloadSettings() {
  Cfg->LoadOrDefault();
  ApplyOverrides();
}

bool SaveSettings() {
  const bool deviceGiven = !given.Device.empty() && Cfg->ModemPort == given.Device;
  const bool speedGiven = given.Speed != 0 && Cfg->BaudRate == given.Speed;
  const TPortSettings running{Cfg->ModemPort, Cfg->BaudRate};
  if (deviceGiven) Cfg->ModemPort = configured.Device;
  if (speedGiven) Cfg->BaudRate = configured.Speed;
  const bool saved = Cfg->Save();
  Cfg->ModemPort = running.Device;
  Cfg->BaudRate = running.Speed;
  if (!saved) return false;
  if (!deviceGiven) given.Device.clear();
  if (!speedGiven) given.Speed = 0;
  return true;
}
