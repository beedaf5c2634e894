// Decides where each echomail message belongs (its area, the bad-message base or the duplicates) and stores it there.
#pragma once

#include <set>
#include <string>

#include "mailstore/dupes.h"
#include "station/mail/echo_areas.h"
#include "station/mail/forwarder.h"
#include "station/mail/toss_mark.h"
#include "vesk_api/echotoss.h"

inline bool IsEchoMail(const TMailStore &message) {
  return !message.Text.Empty() && message.Text.begin()->starts_with(AreaPrefix);
}

// Messages are gathered. Their source may go only when Commit has said that they are all stored.
class TEchoImport {
 public:
  explicit TEchoImport(TMailRun &run);

  // These take a loaded message that IsEchoMail, and change its text. `position` is its place in the source.

  // `sender` is the address of the packet, which the password covers; that of the message proves nothing. `sent`: a
  // toss that was cut short wrote its pass-through copies already.
  void ImportEchoMail(TMailStore &message, uint32_t position, const ADDR &sender, bool sent = false);
  // For a message of the bad-message base: of the checks, only that for duplicates is made. False when it has no area,
  // and was left alone.
  bool ImportAgain(TMailStore &message, uint32_t position);

  // While on, a message that its base held before this run is taken as stored: it comes from a packet whose toss was
  // cut short.
  void Resume(bool on) {
    Resuming = on;
    Forwarder.LookBack(on ? 2 * TossBatch : 0);
  }

  // Ends a run of messages with one tag, and logs it.
  void CloseArea();
  // Whether every message since the last Commit is in its base, or in the packets of a pass-through area's links, and
  // its tag in echotoss.log. False, before anything is flushed, when the tags cannot be written.
  [[nodiscard]] bool Commit();
  // Whether the last Commit wrote the pass-through copies since the one before, whatever else failed.
  bool CopiesWritten() const { return LastCopiesWritten; }
  // Leaves the area records and echotoss.log up to date.
  void Finish();

 private:
  bool InOpenArea(const TMailStore &message) const;
  void OpenArea(const TMailStore &message, const std::optional<ADDR> &sender);
  void ListTag();
  // Why the sender may not post in the open area; null when he may.
  const char *Refusal(const ADDR &sender) const;
  void RebuildTrail(TMailStore &message, const ADDR &sender);
  // Into the open area, or the duplicates when the area has had it.
  void StoreOnce(TMailStore &message, uint32_t position);
  bool StoreInArea(TMailStore &message, uint32_t position);
  bool StoreWithoutTag(TMailStore &message, uint32_t position);
  void StoreAside(TTossBase &base, SpecialBase which, const TMailStore &message, uint32_t position, const char *reason);
  void Show(uint32_t position, const char *status, TTossBase &base) const;
  void NoteFailure(std::string_view where);
  // Ends the area's part of a Commit; `forwarded` tells whether the copies for other links were written.
  void FlushArea(TEchoArea &area, bool forwarded);

  TMailRun &Run;
  TEchoAreas Areas;
  TDupes Dupes;
  TEchotoss Echotoss;
  TEchoForwarder Forwarder;
  TEchoTrail Trail;
  TTextLines AreaLine;  // of the message being stored, while the base takes it
  TTossBase BadBase;
  TTossBase DupeBase;

  std::string OpenedBy;       // the "AREA:" line that named it
  std::string AreaTag;        // in capitals
  TEchoArea *Area = nullptr;  // null when the tag has none
  uint32_t TossCount = 0;     // of the run of messages with that tag; 0 when there is no such run

  // Since the last Commit.
  std::set<TEchoArea *> Filled;
  std::set<std::string> Failures;
  bool TagsUnsaved = false;
  bool Resuming = false;
  bool CopiesLost = false;  // of a pass-through area, since the last Commit that flushed
  bool LastCopiesWritten = false;
};
