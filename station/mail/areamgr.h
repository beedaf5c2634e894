// The area manager, through which linked systems choose their echoes by netmail: areafix for echomail, raid for files.
#pragma once

#include <string_view>

#include "mailstore/lines.h"

class TConfig;
class TLog;
class TMailStore;
struct TEchoService;

// Addresses are texts; zone 0 means our main zone. Every change is saved at once.
class TAreaManager {
 public:
  enum LinkResult { LinkFailed, LinkAdded, AlreadyLinked, NoSuchArea };

  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;        // may be null
  TMailStore *Msg = nullptr;  // the netmail base, with the request's header and text loaded
  TTextLines Text;            // the reply being composed

  // Serve the request in Msg and add the replies to the same base, as unsent local netmail. Msg no longer holds the
  // request afterwards. False when a reply could not be stored, which is logged.
  bool ProcessAreafix();
  bool ProcessRaid();

  // From here to Rescan, Msg is not needed.
  LinkResult AddArea(std::string_view address, std::string_view tag);
  bool RemoveArea(std::string_view address, std::string_view tag);

  // These add a line to Text for each echo of the node, and are true when they added any.
  bool RemoveAll(std::string_view address);
  bool FileRemoveAll(std::string_view address);
  bool Passive(std::string_view address, bool passive);
  bool FilePassive(std::string_view address, bool passive);

  // False when the node has no record. A password that does not fit is refused with a line in Text; an empty one
  // clears. "In" and "Out" are as the node sees them.
  bool SetPwd(std::string_view address, std::string_view word);
  bool SetSessionPwd(std::string_view address, std::string_view word);
  bool SetPacketPwd(std::string_view address, std::string_view word = {});
  bool SetInPacketPwd(std::string_view address, std::string_view word = {});
  bool SetOutPacketPwd(std::string_view address, std::string_view word = {});

  // Writes the echomail areas and their links to AREAS.BBS. Lines for tags that have no area record stay.
  bool UpdateAreasBBS();

  // Puts every message of the area into the node's pending packet, which the next packing run bundles.
  bool Rescan(std::string_view tag, std::string_view address);
};
