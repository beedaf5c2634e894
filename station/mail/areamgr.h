// The area manager, through which linked systems choose their echoes by netmail: areafix for echomail, raid for files.
#pragma once

#include <initializer_list>
#include <string_view>

#include "mailstore/lines.h"
#include "station/mail/areas_bbs.h"
#include "station/mail/echo_service.h"

class TLog;
class TMailStore;

// Addresses are texts; zone 0 means our main zone. Every change is saved at once, and one that cannot be is logged.
class TAreaManager {
 public:
  enum LinkResult { LinkFailed, LinkAdded, AlreadyLinked, NoSuchArea };

  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;        // may be null
  TMailStore *Msg = nullptr;  // the netmail base, with the request's header and text loaded
  TTextLines Text;            // the reply being composed

  // Serve the request in Msg and add the replies to the same base, as unsent local netmail. Msg no longer holds the
  // request afterwards. False when a reply could not be stored. No other operation needs Msg.
  bool ProcessAreafix() { return Serve(AreafixService); }
  bool ProcessRaid() { return Serve(RaidService); }

  LinkResult AddArea(std::string_view address, std::string_view tag);

  // These add a line to Text for each echo that they look at. Those that remove are true when a link went, the others
  // when the node has any link. The three that remove are the sysop's and remove any link; a node's own request keeps
  // the links that the sysop restricted.
  bool RemoveArea(std::string_view address, std::string_view tag);
  bool RemoveAll(std::string_view address) { return UnlinkAll(AreafixService, address, BySysop); }
  bool FileRemoveAll(std::string_view address) { return UnlinkAll(RaidService, address, BySysop); }
  bool Passive(std::string_view address, bool passive) { return SetPassive(AreafixService, address, passive); }
  bool FilePassive(std::string_view address, bool passive) { return SetPassive(RaidService, address, passive); }

  // False when the node has no record. A password that does not fit is refused with a line in Text; an empty one
  // clears. "In" and "Out" are as the node sees them.
  bool SetPwd(std::string_view address, std::string_view word);
  bool SetSessionPwd(std::string_view address, std::string_view word);
  bool SetPacketPwd(std::string_view address, std::string_view word = {});
  bool SetInPacketPwd(std::string_view address, std::string_view word = {});
  bool SetOutPacketPwd(std::string_view address, std::string_view word = {});
  bool SetPacker(std::string_view address, std::string_view name);

  bool UpdateAreasBBS() const { return WriteAreasBbs(*Cfg); }

  // Puts every message of the area into the node's pending packet, which the next packing run bundles.
  bool Rescan(std::string_view tag, std::string_view address) const;

 private:
  struct TRequest;
  enum class Listing { Available, Linked, Unlinked };
  enum Actor { BySysop, ByNode };

  // areamgr.cpp: the request and its replies
  bool Serve(const TEchoService &service);
  bool Authorised(std::string_view address, std::string_view password) const;
  void TurnHeader(const TEchoService &service);
  void Obey(TRequest &request, std::string_view line);
  bool Command(TRequest &request, std::string_view command, std::string_view argument);
  bool SendList(const TRequest &request, Listing listing);
  bool SendHelp(const TEchoService &service);
  bool SendReport(const TEchoService &service);
  bool Send(std::string_view subject);
  void MsgHeader();
  void MsgFooter();

  // areamgr_changes.cpp: links and node settings
  LinkResult Link(const TEchoService &service, TLinkList &links, std::string_view address, std::string_view tag);
  bool Unlink(TLinkList &links, std::string_view address, std::string_view tag, Actor actor);
  bool UnlinkAll(const TEchoService &service, std::string_view address, Actor actor);
  bool SetPassive(const TEchoService &service, std::string_view address, bool passive);
  bool MoveToLink(TLinkList &links, std::string_view address, std::string_view tag) const;
  bool Save(TLinkList &links, std::string_view tag);
  template <typename Field>
  bool SetPassword(std::string_view address, std::string_view word, std::initializer_list<Field NODES::*> fields);
  template <typename Change>
  bool ChangeNode(std::string_view address, Change change);
};
