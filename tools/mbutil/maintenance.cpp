// TMessageMaintenance: walking the areas and their messages, and counting.
#include "tools/mbutil/maintenance.h"

#include "mailstore/factory.h"
#include "mailstore/fidosdm.h"
#include "tools/common/utility.h"
#include "vesk_api/mail_lock.h"
#include "vesk_api/tags.h"

namespace {

// The counter is drawn at every tenth message and at the last: for 25 messages at 10, 20 and 25.
constexpr size_t ProgressStep = 10;

}  // namespace

bool TMessageMaintenance::CheckAreas() {
  return CheckDatabase<MESSAGE, AREAIDX>(JoinPath(Cfg.SystemPath, "msg"), Report);
}

void TMessageMaintenance::ForEachArea(TAreaChoice key, const std::function<void()> &visit) {
  if (!CheckAreas()) return;
  // With a key there is one round at most, because the step to the next area is taken only when no
  // key was given.
  for (bool more = key ? Area.Read(*key, false) : Area.First(); more; more = !key && Area.Next()) {
    // The lock is taken anew for each area and released at the end of its round, so mail
    // processing can run in between. The record was read before the lock was held, hence ReRead:
    // writing back an older copy would undo what changed meanwhile.
    const TFileLock lock = LockMailProcessing(Cfg);
    if (lock && Area.ReRead()) {
      visit();
    } else {
      Report.Fail("Cannot lock the area %s", Area.Key);
    }
  }
}

void TMessageMaintenance::ForEachBase(TAreaChoice key, int width, const std::function<void(TMailStore &)> &visit) {
  ForEachArea(key, [&] {
    if (HasOwnBase()) VisitBase(width, visit);
  });
}

bool TMessageMaintenance::HasOwnBase() const { return HasOwnFiles(Area.Storage); }

// The store is open only for the length of the visit, so `visit` must not keep a reference to it.
void TMessageMaintenance::VisitBase(int width, const std::function<void(TMailStore &)> &visit) {
  Report.PrintArea(Area.Key, Area.Display, width);
  const auto base = OpenMailStore(Area, Cfg);
  if (base->Readable()) {
    visit(*base);
  } else {
    Report.Fail("Cannot read the message base %s", Area.Path);
    Report.Print("Error\n");
  }
}

TMessageMaintenance::TNumbers TMessageMaintenance::NumbersIn(TMailStore &base) const {
  const auto *fido = dynamic_cast<const FIDOSDM *>(&base);
  // Only a *.MSG base can have the mark. In one without it, in an area that is not echomail, the
  // walk starts at 0, so that a real message under that number is not lost.
  const bool marked = fido && (Area.EchoMail || fido->HasMarkMessage());
  TNumbers numbers;
  for (uint32_t number = marked ? FIDOSDM::MarkNumber : 0; base.Next(number);) numbers.push_back(number);
  return numbers;
}

void TMessageMaintenance::ForEachHeader(TMailStore &base, const TNumbers &numbers,
                                        const std::function<void(uint32_t)> &visit) {
  size_t done = 0;
  for (const uint32_t number : numbers) {
    // A message that cannot be read is not visited but still counts as progress, so the counter
    // reaches its total.
    if (base.ReadHeader(number)) visit(number);
    ShowProgress(++done, numbers.size());
  }
}

void TMessageMaintenance::ShowProgress(size_t done, size_t total) {
  if (done % ProgressStep != 0 && done != total) return;
  const std::string counter = Format("%6lu / %6lu", done, total);
  // The backspaces return the cursor to the start of the counter, and whatever is printed next
  // overwrites it.
  Report.Print("%s%s", counter, std::string(counter.size(), '\b'));
}

// The numbers must be rising, since the first and last are taken as the lowest and highest. An
// empty base stores 0 for both.
void TMessageMaintenance::StoreCounts(const TNumbers &numbers) {
  Area.ActiveMsgs = numbers.size();
  Area.FirstMessage = numbers.empty() ? 0 : numbers.front();
  Area.LastMessage = numbers.empty() ? 0 : numbers.back();
  if (!Area.Update()) Report.Fail("Cannot update the area %s", Area.Key);
}

// `renumber` is given an old last-read number and returns the one to keep in its place.
void TMessageMaintenance::UpdateLastread(std::string_view key, const std::function<uint32_t(uint32_t)> &renumber) {
  if (!TMsgTag(Cfg.UsersFile).ChangeLastRead(key, renumber)) {
    Report.Fail("Cannot update the last-read pointers of %s", key);
  }
}

void TMessageMaintenance::ReindexMessages() {
  Report.Print(" * Indexing Messages\n");
  ForEachBase(std::nullopt, 29, [&](TMailStore &base) {
    // StoreCounts fills the fields of Area that the next line prints, so it has to come first.
    StoreCounts(NumbersIn(base));
    Report.Print("Total: %5lu, First: %5u\n", Area.ActiveMsgs, Area.FirstMessage);
  });
}
