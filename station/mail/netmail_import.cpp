#include "station/mail/netmail_import.h"

#include <algorithm>

#include "mailstore/dupes.h"
#include "mailstore/factory.h"
#include "station/mail/addressing.h"
#include "station/mail/toss_base.h"
#include "station/mail/toss_mark.h"

bool TNetMailImport::Import(const TMailStore &message, uint32_t position) {
  const bool empty =
      std::ranges::all_of(message.Text, [](const std::string &line) { return line.empty() || IsKludge(line); });
  Run.Note(empty ? "*Netmail: %s -> %s (Empty)" : "*Netmail: %s -> %s", message.From, message.To);
  Run.Note("*         %s -> %s", message.FromAddress, message.ToAddress);

  const bool forUs = IsOurAddress(message.ToAddress, *Run.Cfg);
  // A request may be all in its subject.
  const bool request = forUs && RobotNamed(message.To) != Robot::None;
  if (empty && !Run.Cfg->ImportEmpty && !request) {
    if (Run.List) Run.List->Add(Format("%6lu %-32.32s %-12.12s Empty, skipped", position, "NetMail", ""));
    return true;
  }
  if (HeldLately(message)) return true;
  // It holds a password too, and any caller may take the robot's name.
  return Store(message, position) && (!forUs || request || CopyToUser(message));
}

// Stored, and copied, by a toss that was cut short.
bool TNetMailImport::HeldLately(const TMailStore &message) {
  if (!Resuming) return false;
  if (!NetMail) NetMail = OpenMailStore(SpecialBase::NetMail, *Run.Cfg);
  if (!NetMail) return false;
  if (!Lately) Lately = LastIds(*NetMail, TossBatch);
  return Lately->contains(TDupes::GetEID(&message));
}

bool TNetMailImport::Store(const TMailStore &message, uint32_t position) {
  if (!NetMail) NetMail = OpenMailStore(SpecialBase::NetMail, *Run.Cfg);
  if (!NetMail || !NetMail->Add(&message)) {
    Run.Note("!Cannot store mail in %s", Run.Cfg->NetMailPath);
    return false;
  }
  Run.NetmailCount++;
  if (Run.List) {
    Run.List->Add(Format("%6lu %-32.32s %-12.12s %6lu", position, "NetMail", StorageName(Run.Cfg->NetMailStorage),
                         NetMail->UidToMsgn(NetMail->Highest())));
  }
  return true;
}

bool TNetMailImport::CopyToUser(const TMailStore &message) {
  if (!Users.GetData(message.To, /*alsoRealName=*/true)) return true;
  if (!EMail) EMail = OpenMailStore(SpecialBase::EMail, *Run.Cfg);
  if (!EMail || EMail->Add(&message)) return true;
  Run.Note("!Cannot store mail in %s", Run.Cfg->EMailPath);
  return false;
}
