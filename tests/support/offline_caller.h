// A caller with message areas and an archiver, for tests of offline mail.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "bbs/session/menu_commands.h"
#include "mailstore/mailstore.h"
#include "tests/support/test_caller.h"
#include "vesk_api/msgdata.h"

// The files of an archive, by name.
using TMembers = std::map<std::string, std::string>;

// One message of a QWK reply file, which begins with QwkReplyStart. Lines of the text end in 0xE3.
struct TQwkReply {
  int Conference = 1;
  char Status = ' ';
  std::string To = "All";
  std::string From = "Ann Miller";
  std::string Subject = "Reply";
  std::string Reference;  // the number of the message answered
  std::string Text = "Text\xE3";

  std::string Bytes() const;
};
inline const std::string QwkReplyStart = Padded("OFFLINE", 128, ' ');

// A record of a Blue Wave .UPL file, from "Someone Else" to "Bob", which follows the file's header UplStart.
std::string BlueWaveReply(std::string_view area, std::string_view file, uint16_t attributes = 0, uint32_t replyTo = 0,
                          std::string_view subject = "Wave");
inline const std::string UplStart(256, '\0');

// A packet from the point 2:100/1.5 that holds one message of this text.
std::string PointPacket(std::string text);

// The system is 2:100/1, and it is Monday, 5 January 1998.
class TOfflineCaller : public TTestCaller {
 public:
  static constexpr std::string_view TagIt = "yZIP\rT";

  const std::string Home = "home/" + User.MailBox.Str() + "/";
  uint32_t Speed = 57600;
  TCom *Line = &Com;  // may be changed for a real peer

  TOfflineCaller();

  // A JAM area, tagged.
  void AddArea(std::string_view key, const std::function<void(MESSAGE &)> &adjust = {});
  void ChangeArea(std::string_view key, const std::function<void(MESSAGE &)> &change);
  std::unique_ptr<TMailStore> Open(std::string_view key);
  // As ComposeMessage makes it.
  void Post(std::string_view key, const std::function<void(TMailStore &)> &adjust = {}, int copies = 1);
  uint32_t StoredLastRead(std::string_view key) const;

  // Runs the menu command with these keys, and gives its text.
  std::string Choose(MenuCommand command, std::string_view keys = {});
  // Runs it for that user on that line, who answers from the line's script.
  void RunOnLine(uint16_t task, TCom &line, TUser &user, MenuCommand command);
  // What is in that archive of the home directory, which is then deleted.
  TMembers Take(std::string_view name) const;
  void PutInHome(std::string_view name, const TMembers &members) const;
  // Runs the upload command on a waiting "offline.rep".
  std::string Upload(const TMembers &members);
};
