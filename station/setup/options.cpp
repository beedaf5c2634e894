#include "station/setup/options.h"

bool RunOptions(const TDialog &dialog) {
  if (!RunOnRecord(*Cfg, dialog)) return false;
  Cfg->ConvertPaths();
  Cfg->HudsonBase = TConfig::FixPath(Cfg->HudsonBase);
  return true;
}
