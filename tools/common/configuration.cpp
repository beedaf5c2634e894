#include "tools/common/configuration.h"

#include <cstdlib>

#include "vesk_api/support/path.h"

namespace {

std::string_view OrVariable(std::string_view name, const char *variable) {
  const char *value = getenv(variable);
  return name.empty() && value ? value : name;
}

}  // namespace

bool LoadConfiguration(TConfig &config, std::string_view configName, std::string_view channelName) {
  configName = OrVariable(configName, "VESK_CONFIG");
  if (config.LoadOrDefault(configName, OrVariable(channelName, "VESK_CHANNEL"))) return true;
  return configName.empty() && !FileInfo(config.ConfigName, Links::DontFollow);
}
