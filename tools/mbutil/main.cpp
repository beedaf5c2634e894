// MBUTIL: recounts, purges, packs and links the message bases.
#include "tools/common/utility.h"
#include "tools/mbutil/maintenance.h"
#include "vesk_api/msgdata.h"

namespace {

constexpr std::string_view Usage[] = {
    "-A<key>   Process the area <key> only",
    "-I        Recreate index files",
    "-P[K]     Pack (compress) message base",
    "          K=Purge",
    "-K[W]     Purge messages from info in MSG.DAT",
    "          W=Use write date",
    "-L        Link messages by subject",
};

bool RunSteps(const TOptions &options, TReport &report) {
  TConfig config;
  if (!EnterSystem(config, options, report)) return false;

  TMessageMaintenance maintenance(config, report);
  const TAreaChoice key = options.Text('A');
  // A mistyped key would otherwise pass for an area that needed nothing.
  if (key && key->empty()) {
    report.Fail("The option -A needs the key of an area");
    return true;
  }
  if (key && !TMsgData(config.SystemPath).Read(*key)) {
    // An area file that cannot be read says so instead.
    if (maintenance.CheckAreas()) report.Fail("There is no message area %s", *key);
    return true;
  }
  const bool purge = options.Has("K") || options.Has("PK");
  if (options.Has("I")) maintenance.ReindexMessages();
  if (purge) maintenance.PurgeMessages(key, options.Has("KW"));
  if (options.Has("P")) maintenance.PackMessages(key);
  if (options.Has("L")) maintenance.LinkMessages(key);
  return options.Has("I") || purge || options.Has("P") || options.Has("L");
}

}  // namespace

int main(int argc, char **argv) {
  return RunUtility({"MBUTIL", "Message", "\n", Usage, "AIPKL", RunSteps}, argc, argv);
}
