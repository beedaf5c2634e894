#include "station/mail/echo_import.h"

#include "station/mail/toss_mark.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/workers.h"

namespace {

std::string_view TagOf(const TMailStore &message) {
  return Trim(std::string_view(*message.Text.begin()).substr(AreaPrefix.size()));
}

}  // namespace

TEchoImport::TEchoImport(TMailRun &run)
    : Run(run), Areas(run), Dupes(run.Cfg->SystemPath), Echotoss(run.Cfg->SystemPath), Forwarder(run) {
  Echotoss.Load();
}

void TEchoImport::ImportEchoMail(TMailStore &message, uint32_t position, const ADDR &sender, bool sent) {
  if (!InOpenArea(message)) OpenArea(message, sender);
  if (TossCount++ == 0) ListTag();
  RebuildTrail(message, sender);

  if (const char *refusal = Refusal(sender)) {
    Run.BadCount++;
    StoreAside(BadBase, SpecialBase::Bad, message, position, refusal);
    return;
  }
  if (sent && Area->Record.Storage == StoragePassthrough) {
    // Its key may have been saved with the copies.
    const uint32_t id = TDupes::GetEID(&message);
    if (!Dupes.Check(AreaTag, id)) Dupes.Add(AreaTag, id);
  } else {
    StoreOnce(message, position);
  }
}

// Several links may have sent the message before its area was made, or one may have sent it again since.
bool TEchoImport::ImportAgain(TMailStore &message, uint32_t position) {
  if (!InOpenArea(message)) OpenArea(message, std::nullopt);
  if (!Area || LocationOf(Area->Record, *Run.Cfg) == LocationOf(SpecialBase::Bad, *Run.Cfg)) return false;
  if (TossCount++ == 0) ListTag();
  StoreOnce(message, position);
  return true;
}

void TEchoImport::StoreOnce(TMailStore &message, uint32_t position) {
  // Storing leaves the lines that make the identifier as they were.
  const uint32_t id = TDupes::GetEID(&message);
  if (Dupes.Check(AreaTag, id)) {
    Run.DupeCount++;
    StoreAside(DupeBase, SpecialBase::Dupes, message, position, "(Duplicate)");
  } else if (StoreInArea(message, position)) {
    Dupes.Add(AreaTag, id);
  }
}

// Most messages carry the "AREA:" line of the message before, byte for byte.
bool TEchoImport::InOpenArea(const TMailStore &message) const {
  if (TossCount == 0) return false;
  const std::string &line = *message.Text.begin();
  return line == OpenedBy || EqualsNoCase(TagOf(message), AreaTag);
}

void TEchoImport::OpenArea(const TMailStore &message, const std::optional<ADDR> &sender) {
  CloseArea();
  OpenedBy = *message.Text.begin();
  AreaTag = ToUpper(TagOf(message));
  Area = Areas.Find(AreaTag, sender);
  if (Area && !Areas.OpenBase(*Area)) Area = nullptr;
}

void TEchoImport::CloseArea() {
  if (TossCount == 0) return;
  Run.Note(":   %-20.20s (Toss=%04d)", AreaTag, std::exchange(TossCount, 0));
}

// Before any of its messages can reach the base, so that the scanner learns of them whatever stops the toss.
void TEchoImport::ListTag() {
  if (!HasControls(AreaTag) && Echotoss.Add(AreaTag)) TagsUnsaved = true;
}

const char *TEchoImport::Refusal(const ADDR &sender) const {
  if (!Area) return "(Bad area)";
  const TLink *link = FindLink(Area->Links, sender);
  if (!link) return Run.Cfg->SecureMail ? "(Bad origin)" : nullptr;
  return link->Settings.ReceiveOnly ? "(Receive only)" : nullptr;
}

void TEchoImport::RebuildTrail(TMailStore &message, const ADDR &sender) {
  // The sender goes in too, or it would get its own mail back when the message names another system.
  Trail.Rebuild(message.Text, message.FromAddress, sender, Area ? Area->OurAddress : Run.Cfg->Addresses.Main());
}

// The base takes the message without its "AREA:" line. The line returns behind the text afterwards, where the keys
// of the message do not see it, so that the next message read into the same lines fills it again.
bool TEchoImport::StoreInArea(TMailStore &message, uint32_t position) {
  if (!message.Text.Empty()) AreaLine.AddFrom(message.Text);
  const bool stored = StoreWithoutTag(message, position);
  if (!AreaLine.Empty()) message.Text.AddFrom(AreaLine);
  return stored;
}

bool TEchoImport::StoreWithoutTag(TMailStore &message, uint32_t position) {
  Filled.insert(Area);
  if (Resuming && Area->Base.HeldLately(message, TossBatch)) return true;

  bool stored = Area->Base.Add(message);
  if (stored && Area->Record.Storage == StoragePassthrough) {
    stored = Forwarder.ExportEchoMail(*Area->Base.Store(), position, Area->Record, Area->Links).has_value();
  } else if (stored) {
    Show(position, StorageName(Area->Record.Storage), Area->Base);
  }
  if (!stored) {
    if (Area->Record.Storage == StoragePassthrough) CopiesLost = true;
    Run.BadCount++;  // it stays in the packet, which is kept
    NoteFailure(AreaTag);
  }
  return stored;
}

// The message keeps its "AREA:" line, so that it can be tossed again.
void TEchoImport::StoreAside(TTossBase &base, SpecialBase which, const TMailStore &message, uint32_t position,
                             const char *reason) {
  if (!base.Store()) base.Open(OpenMailStore(which, *Run.Cfg));
  if (Resuming && base.HeldLately(message, TossBatch)) return;
  const bool keepsNoDupes = which == SpecialBase::Dupes && !base.Store();
  if (base.Add(message) || keepsNoDupes) {
    Show(position, reason, base);
  } else {
    NoteFailure(LocationOf(which, *Run.Cfg).Path);
  }
}

void TEchoImport::Show(uint32_t position, const char *status, TTossBase &base) const {
  if (Run.List) Run.List->Add(Format("%6lu %-32.32s %-12.12s %6lu", position, AreaTag, status, base.LastPosition()));
}

void TEchoImport::NoteFailure(std::string_view where) {
  if (Failures.emplace(where).second) Run.Note("!Cannot store mail in %s", where);
}

void TEchoImport::FlushArea(TEchoArea &area, bool forwarded) {
  const bool flushed = area.Base.Flush();
  Run.BadCount += area.Base.TakeUnwritten();
  if (flushed && (forwarded || area.Record.Storage != StoragePassthrough)) return;
  NoteFailure(ToUpper(area.Record.EchoTag));
  // When the packet is tossed again, what was lost must not pass for duplicates.
  Dupes.Discard(area.Record.EchoTag);
}

bool TEchoImport::Commit() {
  LastCopiesWritten = false;
  if (TagsUnsaved && !Echotoss.Save()) {
    Run.Note("!Cannot write echotoss.log");
    return false;
  }
  TagsUnsaved = false;
  const bool forwarded = Forwarder.Flush();
  LastCopiesWritten = forwarded && !std::exchange(CopiesLost, false);
  // The bases are written side by side, each under its own lock. Those that ran so end first, so that none of their
  // locks is held while another base waits for its own.
  const std::vector<TEchoArea *> areas(Filled.begin(), Filled.end());
  Filled.clear();
  std::vector<std::function<void()>> writes;
  for (TEchoArea *area : areas) writes.push_back(area->Base.BeginFlush());
  writes.push_back(BadBase.BeginFlush());
  writes.push_back(DupeBase.BeginFlush());
  RunTogether(writes);
  for (const bool begun : {true, false}) {
    for (size_t area = 0; area < areas.size(); area++) {
      if (static_cast<bool>(writes[area]) == begun) FlushArea(*areas[area], forwarded);
    }
    if (static_cast<bool>(writes[areas.size()]) == begun && !BadBase.Flush()) {
      NoteFailure(LocationOf(SpecialBase::Bad, *Run.Cfg).Path);
    }
    if (static_cast<bool>(writes[areas.size() + 1]) == begun && !DupeBase.Flush()) {
      NoteFailure(LocationOf(SpecialBase::Dupes, *Run.Cfg).Path);
    }
  }
  if (!Dupes.Save()) Run.Note("!Cannot save the duplicate database");
  return std::exchange(Failures, {}).empty();
}

void TEchoImport::Finish() {
  CloseArea();
  Areas.Finish();
  BadBase.Close();
  DupeBase.Close();
  if (Echotoss.First() && !Echotoss.Save()) Run.Note("!Cannot write echotoss.log");
}
