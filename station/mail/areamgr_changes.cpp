// What the area manager changes: a node's links and its settings.
#include "station/mail/areamgr.h"
#include "vesk_api/log.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/text.h"

// Loads the tag's links, whether or not the node is among them.
bool TAreaManager::MoveToLink(TLinkList &links, std::string_view address, std::string_view tag) const {
  links.Load(tag);
  const TLinks all = LinksOf(links, *Cfg);
  const TLink *link = FindLink(all, FullAddress(address, *Cfg));
  return link && links.Check(link->Settings.LinkAddress());
}

bool TAreaManager::Save(TLinkList &links, std::string_view tag) {
  if (links.Save()) return true;
  if (Log) Log->Write("!Cannot save the links of %s", ToUpper(tag));
  Text.Add(Format("Area %s could not be changed. Contact the Sysop.", ToUpper(tag)));
  return false;
}

TAreaManager::LinkResult TAreaManager::AddArea(std::string_view address, std::string_view tag) {
  TEchoLink links(Cfg->SystemPath);
  return Link(AreafixService, links, address, tag);
}

TAreaManager::LinkResult TAreaManager::Link(const TEchoService &service, TLinkList &links, std::string_view address,
                                            std::string_view tag) {
  if (MoveToLink(links, address, tag)) return AlreadyLinked;
  if (!links.First() && !service.HasArea(*Cfg, tag)) return NoSuchArea;

  ADDR node = ParseAddress(address);
  node.Zone = FullAddress(node, *Cfg).Zone;
  links.New();
  links.AddString(AddressText(node));
  return Save(links, tag) ? LinkAdded : LinkFailed;
}

bool TAreaManager::RemoveArea(std::string_view address, std::string_view tag) {
  TEchoLink links(Cfg->SystemPath);
  return Unlink(links, address, tag, BySysop);
}

bool TAreaManager::Unlink(TLinkList &links, std::string_view address, std::string_view tag, Actor actor) {
  if (!MoveToLink(links, address, tag)) {
    Text.Add(Format("Area %s never linked.", ToUpper(tag)));
    return false;
  }
  // Linked anew, the node would shed what the sysop set: a receive-only link could post.
  if (actor == ByNode && (links.SendOnly || links.ReceiveOnly || links.PersonalOnly)) {
    Text.Add(Format("Area %s cannot be removed. Contact the Sysop.", ToUpper(tag)));
    return false;
  }
  links.Delete();
  if (!Save(links, tag)) return false;
  Text.Add(Format("Area %s has been removed.", ToUpper(tag)));
  return true;
}

bool TAreaManager::UnlinkAll(const TEchoService &service, std::string_view address, Actor actor) {
  TLinkList links = service.OpenLinks(*Cfg);
  bool removed = false;
  for (const TEcho &echo : service.Echoes(*Cfg)) {
    if (MoveToLink(links, address, echo.Tag) && Unlink(links, address, echo.Tag, actor)) removed = true;
  }
  return removed;
}

bool TAreaManager::SetPassive(const TEchoService &service, std::string_view address, bool passive) {
  TLinkList links = service.OpenLinks(*Cfg);
  const std::string_view state = passive ? "passive" : "active";
  bool linked = false;
  for (const TEcho &echo : service.Echoes(*Cfg)) {
    if (!MoveToLink(links, address, echo.Tag)) continue;
    linked = true;
    if ((links.Passive != 0) == passive) {
      Text.Add(Format("Area %s already %s.", ToUpper(echo.Tag), state));
      continue;
    }
    links.Passive = passive;
    links.Update();
    if (Save(links, echo.Tag)) Text.Add(Format("Area %s is now %s.", ToUpper(echo.Tag), state));
  }
  return linked;
}

// A node listed in several domains is one node to us, and any of its records may hold the password it was let in
// with, so every one of them is changed.
template <typename Change>
bool TAreaManager::ChangeNode(std::string_view address, Change change) {
  const ADDR node = FullAddress(address, *Cfg);
  TNodes nodes(Cfg->Nodelist);
  bool found = false;
  bool saved = true;
  for (bool more = nodes.First(); more; more = nodes.Next()) {
    if (!SameAddress(FullAddress(nodes.Address, *Cfg), node)) continue;
    found = true;
    change(nodes);
    saved = nodes.Update() && saved;
  }
  if (!found || saved) return found;
  if (Log) Log->Write("!Cannot save the settings of %s", address);
  Text.Add("Your settings could not be changed. Contact the Sysop.");
  return false;
}

// A password that was cut would lock the node out without its knowing why.
template <typename Field>
bool TAreaManager::SetPassword(std::string_view address, std::string_view word,
                               std::initializer_list<Field NODES::*> fields) {
  if (word.size() > Field::MaxLength) {
    Text.Add(Format("A password longer than %u characters was refused; the old one stays.", Field::MaxLength));
    return false;
  }
  return ChangeNode(address, [&](NODES &node) {
    for (const auto field : fields) node.*field = word;
  });
}

bool TAreaManager::SetPwd(std::string_view address, std::string_view word) {
  return SetPassword(address, word, {&NODES::AreaMgrPwd});
}

bool TAreaManager::SetSessionPwd(std::string_view address, std::string_view word) {
  return SetPassword(address, word, {&NODES::SessionPwd});
}

bool TAreaManager::SetPacketPwd(std::string_view address, std::string_view word) {
  return SetPassword(address, word, {&NODES::InPacketPwd, &NODES::OutPacketPwd});
}

bool TAreaManager::SetInPacketPwd(std::string_view address, std::string_view word) {
  return SetPassword(address, word, {&NODES::OutPacketPwd});
}

bool TAreaManager::SetOutPacketPwd(std::string_view address, std::string_view word) {
  return SetPassword(address, word, {&NODES::InPacketPwd});
}

bool TAreaManager::SetPacker(std::string_view address, std::string_view name) {
  TPacker packer(Cfg->SystemPath);
  if (!packer.Read(name)) {
    Text.Add(Format("The compressor %s was not found.", ToUpper(name)));
    return false;
  }
  if (!ChangeNode(address, [&](NODES &node) { node.Compressor = name; })) return false;
  Text.Add(Format("Compressor set to %s (%s).", packer.Display, ToUpper(name)));
  return true;
}
