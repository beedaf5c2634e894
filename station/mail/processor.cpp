/*
 * Wraps mail tasks in a lock and hands the work to the classes that do it. Import, export, packing
 * and the naming of bundles share the mail processing lock through RunLocked, while each gateway
 * has a lock of its own. A task that does not get its lock is skipped with a note.
 */
#include "station/mail/processor.h"

#include "station/mail/mail_gateway.h"
#include "station/mail/netmail_export.h"
#include "station/mail/news_gateway.h"
#include "station/mail/outbound_bundle.h"
#include "station/mail/router.h"
#include "station/mail/scanner.h"
#include "station/mail/tosser.h"

namespace {

template <typename Step>
void RunLocked(const TMailRun &run, Step step) {
  // Made before the lock is sought, so that it is there to report while this line waits.
  const TLockWaitReport lockWaits([&](std::string_view sentence) { run.Note("!%s", sentence); });
  if (const TFileLock lock = LockMailProcessing(*run.Cfg)) {
    step();
  } else {
    run.Note("!Cannot lock mail processing in %s", run.Cfg->SystemPath);
  }
}

// Two lines at once would send and fetch everything twice. But a gateway waits for servers, so nobody waits for it.
template <typename Gateway>
void RunGateway(TMailRun &run, std::string_view name) {
  // Reset before the lock is tried, so a skipped run shows 0 and not the counts of an earlier one.
  run.SentCount = run.MessageCount = 0;
  if (const TFileLock lock(JoinPath(run.Cfg->SystemPath, name), TFileLock::Wait::No); lock) {
    Gateway(run).Exchange();
  } else {
    run.Note("!Cannot lock the %s: another line may be running it", name);
  }
}

}  // namespace

bool TMailProcessor::IsArcmail() { return Bundles.AnyWaiting(TConfig::FixPath(Inbound)); }

bool TMailProcessor::UnpackArcmail() { return Bundles.UnpackNext(*this, TConfig::FixPath(Inbound)); }

void TMailProcessor::Import() {
  Inbound = TConfig::FixPath(Inbound);
  RunLocked(*this, [this] { TTosser(*this).Import(Inbound); });
}

void TMailProcessor::ImportBad() {
  RunLocked(*this, [this] { TTosser(*this).ImportBad(); });
}

void TMailProcessor::Export() {
  RunLocked(*this, [this] { TScanner(*this).Export(); });
}

void TMailProcessor::ExportNetMail() {
  RunLocked(*this, [this] { TNetMailExport(*this).ExportNetMail(); });
}

void TMailProcessor::Pack(std::string_view path) {
  RunLocked(*this, [&] { TRouter(*this).Pack(path); });
}

void TMailProcessor::News() { RunGateway<TNewsGateway>(*this, "news gateway"); }

void TMailProcessor::Mail() { RunGateway<TMailGateway>(*this, "mail gateway"); }

void TMailProcessor::MakeArcMailName(std::string_view address, char flavour) {
  // Cleared first, so it stays empty when the lock cannot be had.
  BundlePath.clear();
  // The bundle is a temporary: its claim ends with this statement, and only the name is kept.
  RunLocked(*this, [&] { BundlePath = TOutboundBundle(*this, ParseAddress(address), flavour).Path(); });
}
