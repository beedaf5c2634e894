// UBUTIL: deletes idle users and packs the user file of the current directory.
#include "tools/common/utility.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"
#include "vesk_api/useron.h"

namespace {

constexpr char UserFile[] = "users";

constexpr std::string_view Usage[] = {
    "-P        Pack (compress) user file",
    "-D[n]     Delete users who haven't called in [n] days",
    "-M[s]     Only purge users with security level less than [s]",
};

std::string CallTime(time_t moment) {
  const tm local = LocalTime(moment);
  char text[64];
  return {text, strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local)};
}

// A line stores the time of a call only when the caller leaves, so one who is online may look long away.
bool IsOnline(std::string_view name) {
  TUseron line;
  for (bool more = line.First(); more; more = line.Next()) {
    if (!line.Hidden && EqualsNoCase(line.Name, name)) return true;
  }
  return false;
}

void PurgeUsers(uint16_t days, uint16_t level, TReport &report) {
  report.Print(" * Purging Users\n");
  if (!CheckDatabase<USER, USERIDX>(UserFile, report)) return;
  TUser user(UserFile);
  for (bool more = user.First(); more; more = user.Next()) {
    const auto age = Saturate<uint16_t>((Now() - user.LastCall) / SecondsPerDay);
    if (age < days || (level != 0 && user.Level >= level) || IsOnline(user.Name)) continue;
    report.Print(" +-- %-30.30s Last: %s (%u days)\n", user.Name, CallTime(user.LastCall), age);
    if (!user.Delete()) report.Fail("Cannot delete the user %s", user.Name);
  }
}

void PackUsers(TReport &report) {
  report.Print(" * Pack (Compressing) Users\n");
  if (!TUser(UserFile).Pack()) report.Fail("Cannot pack %s.dat", UserFile);
}

// A system that no caller has reached yet has none. Elsewhere, a step would only leave an empty user file behind.
bool FindUserFile(TReport &report) {
  const std::string name = Format("%s.dat", UserFile);
  if (FileExists(name)) return true;
  report.Warn("There is no %s in this directory", name);
  return false;
}

bool RunSteps(const TOptions &options, TReport &report) {
  const uint16_t days = options.Number('D').value_or(0);
  const bool pack = options.Has("P");
  if ((days == 0 && !pack) || !FindUserFile(report)) return false;
  if (days != 0) PurgeUsers(days, options.Number('M').value_or(0), report);
  if (pack) PackUsers(report);
  return true;
}

}  // namespace

int main(int argc, char **argv) { return RunUtility({"UBUTIL", "User", "\n", Usage, "PDM", RunSteps}, argc, argv); }
