/*
 * Builds reply records by hand, and runs the offline mail commands for a test user with message
 * areas. An upload goes through PutInHome, which zips the members into the home directory, and
 * then Choose, which types the keys and has RunOnLine run the command. Take goes the other way and
 * unpacks an archive that a command has left. Both use the scratch directory `members` and remove
 * it before they return, so files of one archive do not turn up in the next.
 */
#include "tests/support/offline_caller.h"

#include <gtest/gtest.h>

#include <tuple>

#include "bbs/session/commands/commands.h"
#include "mailstore/factory.h"
#include "tests/support/archiver.h"
#include "tests/support/messages.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/process.h"

std::string TQwkReply::Bytes() const {
  // Rounds up to whole blocks of 128 bytes: the default text of 5 characters gives (5 + 127) / 128
  // = 1, and 129 characters give 2. The header fields fill one more block, which the stored count
  // includes.
  const size_t blocks = (Text.size() + 127) / 128;
  return Format("%c%-7d01-15-0309:41%-25s%-25s%-25s%12s%-8s%-6d\xE1     ", Status, Conference, To, From, Subject, "",
                Reference, blocks + 1) +
         Padded(Text, blocks * 128, ' ');
}

std::string BlueWaveReply(std::string_view area, std::string_view file, uint16_t attributes, uint32_t replyTo,
                          std::string_view subject) {
  // The field widths make a record of 36 + 36 + 80 + 3 * 4 + 13 + 143 = 320 bytes.
  return Padded("Someone Else", 36) + Padded("Bob", 36) + Padded(subject, 80) + Le32(attributes) +
         Le32(MDATE{2, 1, 1998, 8, 9, 10}.UnixTime()) + Le32(replyTo) + Padded(file, 13) + Padded(area, 143);
}

std::string PointPacket(std::string text) {
  return PacketHeaderBytes("2:100/1.5", "2:100/1") + TPackedMessage{.Text = std::move(text)}.Bytes() + PacketEnd;
}

TOfflineCaller::TOfflineCaller() {
  Clock.SetLocalTime(1998, 1, 5);
  Cfg.SystemName = "The Board";
  Cfg.Sysop = "Sam Sysop";
  Cfg.Addresses.Clear();
  Cfg.Addresses.Add("2:100/1");
  AddZipPacker();
}

void TOfflineCaller::AddArea(std::string_view key, const std::function<void(MESSAGE &)> &adjust) {
  TMsgData area;
  area.Key = key;
  area.Display = Format("About %s", key);
  area.Path = Format("msgs/%s", key);
  // Runs after the defaults and before the record is stored, so it may replace any of them. The
  // tag below still uses `key`.
  if (adjust) adjust(area);
  EXPECT_TRUE(area.Add());
  User.MsgTag.New();
  User.MsgTag.Area = key;
  User.MsgTag.Tagged = 1;
  User.MsgTag.Add();
}

void TOfflineCaller::ChangeArea(std::string_view key, const std::function<void(MESSAGE &)> &change) {
  TMsgData area;
  EXPECT_TRUE(area.Read(key));
  change(area);
  EXPECT_TRUE(area.Update());
}

std::unique_ptr<TMailStore> TOfflineCaller::Open(std::string_view key) {
  TMsgData area;
  EXPECT_TRUE(area.Read(key));
  return OpenMailStore(area, Cfg);
}

void TOfflineCaller::Post(std::string_view key, const std::function<void(TMailStore &)> &adjust, int copies) {
  const auto base = Open(key);
  base->BeginBatch();
  for (int i = 0; i < copies; i++) {
    ComposeMessage(*base);
    // Comes after ComposeMessage, so it can override what that has set, and runs anew for each
    // copy.
    if (adjust) adjust(*base);
    EXPECT_TRUE(base->Add());
  }
  EXPECT_TRUE(base->EndBatch());
}

uint32_t TOfflineCaller::StoredLastRead(std::string_view key) const {
  // Looks the user up afresh, so the answer is what was stored and not what `User` holds in
  // memory. A user or tag that is not found gives 0 as well.
  TUser stored;
  return stored.Find(User.Name) && stored.MsgTag.Read(key) ? stored.MsgTag.LastRead : 0;
}

std::string TOfflineCaller::Choose(MenuCommand command, std::string_view keys) {
  Type(keys);
  RunOnLine(1, *Line, User, command);
  return TakeText();
}

void TOfflineCaller::RunOnLine(uint16_t task, TCom &line, TUser &user, MenuCommand command) {
  TBbs bbs;
  bbs.Cfg = &Cfg;
  bbs.Log = &Log;
  bbs.Speed = Speed;
  bbs.Task = task;
  // The user is only lent. `bbs.User` is an owning pointer, so it has to be released at the end,
  // or the caller's object would be deleted along with `bbs`.
  bbs.User.reset(&user);
  TEmbedded &terminal = *bbs.Embedded;
  terminal.Com = &line;
  terminal.Cfg = &Cfg;
  terminal.User = &user;
  terminal.Language = &Language;
  terminal.StartTime = Now();
  // Taken from the fixture's own terminal, so a test changes the limit there before it runs a
  // command.
  terminal.TimeLimit = Embedded.TimeLimit;
  terminal.FollowUser();

  for (const TCommand &entry : OfflineCommands()) {
    if (entry.Code == command) entry.Run(bbs, {});
  }
  std::ignore = bbs.User.release();
}

TMembers TOfflineCaller::Take(std::string_view name) const {
  const std::string archive = Home + std::string(name);
  // With -q a successful unzip prints nothing, so any output, errors included, fails the test.
  EXPECT_EQ(Shell(Format("unzip -q %s -d members", archive)).Output, "");
  TMembers members;
  for (const std::string &member : System.List("members")) members[member] = System.Read("members/" + member);
  RemoveTree("members");
  RemoveFile(archive);
  return members;
}

void TOfflineCaller::PutInHome(std::string_view name, const TMembers &members) const {
  for (const auto &[member, bytes] : members) System.Write("members/" + member, bytes);
  System.MakeDirectory(Home);
  // -j stores bare names without the `members/` in front.
  EXPECT_EQ(Shell(Format("zip -jq %s members/*", ShellQuote(Home + std::string(name)))).Output, "");
  RemoveTree("members");
}

std::string TOfflineCaller::Upload(const TMembers &members) {
  PutInHome("offline.rep", members);
  return Choose(MenuCommand::UploadReplies);
}
