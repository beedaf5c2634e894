#include "station/mail/scanner.h"

#include "mailstore/factory.h"
#include "mailstore/fidosdm.h"
#include "station/mail/echo_service.h"
#include "vesk_api/echotoss.h"
#include "vesk_api/support/format.h"

TScanner::TScanner(TMailRun &run)
    : Run(run), Area(run.Cfg->SystemPath), EchoLink(run.Cfg->SystemPath), Dupes(run.Cfg->SystemPath), Forwarder(run) {}

namespace {

// While it is there a scan is on, or was cut short: the next one sees every area, as the tags it took are gone, and
// passes over the copies that are in the packets already.
constexpr std::string_view ScanningMarker = "scanning";

std::string ScanningMarkerPath(const TConfig &config) {
  return Format("%s%s%s", config.SystemPath, HousekeepingPrefix, ScanningMarker);
}

}  // namespace

bool ScanWasCutShort(const TConfig &config) { return FileExists(ScanningMarkerPath(config)); }

void TScanner::Export() {
  Run.ClearList();
  Run.ClearStatus();
  Run.Note("#Scanning messages");
  Run.SentCount = 0;

  const std::string marker = ScanningMarkerPath(*Run.Cfg);
  const bool cutShort = ScanWasCutShort(*Run.Cfg);
  if (cutShort) Forwarder.LookBack(2 * ScanBatch);
  if (TFile file; !file.Open(marker, FileMode::Create)) Run.Note("!Cannot write %s", marker);
  if (TEchotoss tags(Run.Cfg->SystemPath); tags.Take() && tags.First() && !cutShort) {
    do {
      if (Area.ReadEcho(tags.Tag)) ScanArea();
    } while (tags.Next());
  } else {
    for (bool found = Area.First(); found; found = Area.Next()) {
      if (IsEcho(Area)) ScanArea();
    }
  }
  if (!WriteFailed) RemoveFile(marker);

  Run.Note(Run.SentCount == 0 ? "+No ECHOmail messages forwarded" : "+%lu ECHOmail message(s) forwarded",
           Run.SentCount);
  Run.ClearStatus();
}

void TScanner::ScanArea() {
  if (Area.Storage == StoragePassthrough) return;
  Run.ShowStatus(TMailRun::StepLine, "Scanning %s", Area.EchoTag);
  const auto base = OpenMailStore(Area, *Run.Cfg);
  if (!base) return;
  // What is out of reach looks empty. That would pull the mark down and send the area again, or pass unsent mail.
  const bool linked = EchoLink.Load(Area.EchoTag);
  if (!base->Readable() || !EchoLink.Readable()) {
    Run.Note("!Cannot scan %s", Area.EchoTag);
    return;
  }

  base->Lock();
  uint32_t mark = MarkOf(*base);
  if (Run.Status) Run.ShowProgress(base->UidToMsgn(mark), base->Number());
  if (uint32_t next = mark; base->Next(next)) {
    mark = linked ? SendAbove(mark, *base, LinksOf(EchoLink, *Run.Cfg)) : base->Highest();
  }
  (void)SetMark(*base, mark);
  base->UnLock();
}

// A mark that stays behind sends its copies again, so the next scan has to pass over them as after a kill. A base that
// keeps a mark of its own tells only when asked whether it could write it.
bool TScanner::SetMark(TMailStore &base, uint32_t mark) {
  base.SetHWM(mark);
  Area.HighWaterMark = mark;
  uint32_t kept = mark;
  if (Area.Update() && (!base.GetHWM(kept) || kept == mark)) return true;
  Run.Note("!Cannot update area %s", Area.Key);
  WriteFailed = true;
  return false;
}

uint32_t TScanner::MarkOf(TMailStore &base) const {
  uint32_t mark = 0;
  if (!base.GetHWM(mark)) mark = Area.HighWaterMark;
  const uint32_t highest = base.Highest();
  const bool neverScanned = Area.Storage == StorageFido && mark == FIDOSDM::MarkNumber;
  if (mark <= highest || neverScanned) return mark;
  Run.Note("!Found HWM error: %lu / %lu (%s)", mark, highest, Area.Path);
  return highest;
}

// The mark follows the copies that are written, a batch at a time, so that a kill sends no more than a batch again.
uint32_t TScanner::SendAbove(uint32_t mark, TMailStore &base, const TLinks &links) {
  const uint32_t total = base.Number();
  uint32_t sentUpTo = mark;
  uint32_t copies = 0;
  uint32_t batch = 0;
  for (uint32_t number = mark; base.Next(number); sentUpTo = number) {
    Run.ShowProgress(number, total);
    const auto sent = Send(number, base, links);
    if (!sent) break;
    copies += *sent;
    if (++batch < ScanBatch) continue;
    if (!Written() || !SetMark(base, number)) return mark;
    mark = number;
    batch = 0;
  }
  if (copies != 0) Run.Note(":   %-20.20s (Sent=%04lu)", Area.EchoTag, copies);
  if (!Written()) return mark;
  Run.SentCount += copies;
  return sentUpTo;
}

bool TScanner::Written() {
  if (!Dupes.Save()) Run.Note("!Cannot save the duplicate database");
  if (Forwarder.Flush()) return true;
  WriteFailed = true;
  return false;
}

std::optional<size_t> TScanner::Send(uint32_t number, TMailStore &base, const TLinks &links) {
  if (Area.Storage == StorageFido && number == FIDOSDM::MarkNumber) return 0;
  if (!base.Read(number, Unwrapped)) {
    Run.Note("!Cannot read message %lu of %s", number, Area.EchoTag);
    // A damaged message is passed, or it would hold up the area for ever. A base that has gone will be back.
    return base.Readable() ? std::optional<size_t>(0) : std::nullopt;
  }
  const auto copies = Forwarder.ExportEchoMail(base, Run.List ? base.UidToMsgn(number) : 0, Area, links);
  // So that our own message is known when a link sends it back.
  if (copies && base.Local) {
    const uint32_t id = TDupes::GetEID(&base);
    if (!Dupes.Check(Area.EchoTag, id)) Dupes.Add(Area.EchoTag, id);
  }
  return copies;
}
