// Sending a whole echomail area to one system again.
#include "mailstore/factory.h"
#include "mailstore/fidosdm.h"
#include "station/mail/areamgr.h"
#include "station/mail/pending.h"
#include "vesk_api/log.h"

// Packs messages from the start of the area for one link; the high-water mark is neither asked nor
// moved.
bool TAreaManager::Rescan(std::string_view tag, std::string_view address) const {
  TMsgData area(Cfg->SystemPath);
  if (!area.ReadEcho(tag) || !KeepsFiles(area.Storage)) return false;
  const auto base = OpenMailStore(area, *Cfg);
  if (!base) return false;

  const ADDR link = FullAddress(address, *Cfg);
  TEchoLink links(Cfg->SystemPath);
  links.Load(area.EchoTag);
  const ADDR ours = OurAddressIn(area, LinksOf(links, *Cfg), *Cfg);
  TPendingPackets pending(*Cfg);
  TEchoTrail trail;
  bool written = pending.Open(link, area);
  // Next gives the number after the one it gets, so a Fido area starts behind MarkNumber, for
  // which the scanner sends nothing either.
  for (uint32_t number = area.Storage == StorageFido ? FIDOSDM::MarkNumber : 0; written && base->Next(number);) {
    // An unreadable message is passed over and does not fail the rescan.
    if (!base->Read(number, Unwrapped)) continue;
    trail.TakeFrom(base->Text);
    trail.SeenBy.Add(link);
    PrepareForExport(*base, trail, area, ours, *Cfg);
    written = pending.Add(link, area, *base, PACKET::PackEchoMail(*base));
  }
  // Flush stands first, so that it runs even after a failed Open or Add.
  if (pending.Flush() && written) return true;
  if (Log) Log->Write("!Cannot write the rescan of %s for %s", area.EchoTag, address);
  return false;
}
