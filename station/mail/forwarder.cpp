/*
 * Picks the links that still need a message, opens a packet for each, then adds one shared packed
 * form to them all. Accepted copies stay pending until Flush reports them written. Receivers
 * points into the caller's links, so it is good only during the call that filled it.
 */
#include "station/mail/forwarder.h"

#include "vesk_api/support/text.h"

std::optional<size_t> TEchoForwarder::ExportEchoMail(TMailStore &message, uint32_t position, const MESSAGE &area,
                                                     const TLinks &links) {
  Trail.TakeFrom(message.Text);
  Receivers.clear();
  for (const TLink &link : links) {
    // Add comes first, so the trail also names links that Wants then turns down.
    if (Trail.SeenBy.Add(link.Address) && Wants(link, message)) Receivers.push_back(&link);
  }
  // Zero is a success, unlike the empty result: nobody needed a copy, and the message is not
  // prepared.
  if (Receivers.empty()) return 0;

  // All packets are opened before any is written, so that trying the message again sends nobody a second copy.
  for (const TLink *link : Receivers) {
    if (Pending.Open(link->Address, area)) continue;
    Run.Note("!Cannot open the packet for %s", link->Text);
    return std::nullopt;
  }
  PrepareForExport(message, Trail, area, OurAddressIn(area, links, *Run.Cfg), *Run.Cfg);
  const TPackedEchoMail packed = PACKET::PackEchoMail(message);
  for (const TLink *link : Receivers) {
    if (Pending.Add(link->Address, area, message, packed)) continue;
    Run.Note("!Cannot write the packet for %s", link->Text);
    return std::nullopt;
  }
  if (Run.List) Show(position, area);
  return Receivers.size();
}

bool TEchoForwarder::Flush() {
  if (Pending.Flush()) return true;
  Run.Note("!Cannot write the packets in %s", Run.Cfg->Outbound);
  return false;
}

bool TEchoForwarder::Wants(const TLink &link, const TMailStore &message) {
  if (link.Settings.SendOnly) return false;
  if (!link.Settings.PersonalOnly && !link.Settings.Passive) return true;
  // A link missing from the nodelist gets everything; SysopName is read only after FindNode has
  // filled Nodes.
  return !FindNode(Nodes, link.Address, *Run.Cfg) || EqualsNoCase(Nodes.SysopName, message.To);
}

void TEchoForwarder::Show(uint32_t position, const MESSAGE &area) const {
  constexpr size_t LineLength = 68;
  std::string line;
  for (const TLink *link : Receivers) {
    // The space is not counted: a line of 60 takes a text of 8 and becomes 69 long.
    if (!line.empty() && line.size() + link->ShortText.size() <= LineLength) {
      Run.List->Update(line.append(" ").append(link->ShortText));
      continue;
    }
    line = line.empty()
               ? Format("%6lu %-22.22s %-12.12s %s", position, area.EchoTag, StorageName(area.Storage), link->Text)
               : Format("       %-22.22s %-12.12s %s", "", "", link->Text);
    Run.List->Add(line);
  }
}
