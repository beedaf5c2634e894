// CrashMail, an independent tosser, as the other end of a link.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_system.h"

struct TPeerMessage {
  std::string Area{};  // empty for netmail
  std::string From = "Peer Sysop";
  std::string FromAddress{};  // empty for the peer's own
  std::string To = "All";
  std::string ToAddress = "2:100/1";
  std::string Subject = "Hello";
  std::string Text = "Hello from the peer.\n";
  std::string Password{};  // of the packet
  std::string Options{};   // further words for crashwrite, such as "PKTTOADDR 2:100/1"
};

// One system in a directory of its own. All paths, given and returned, are relative to the test system, because the
// program's path fields are short. Its netmail and bad areas are *.MSG directories.
//
//   TCrashMail peer(system, "2:100/2");
//   peer.AddNode("2:100/1", "SECRET");
//   peer.AddArea("TEST", "JAM", "msg/test", "2:100/1");
//   ... put a packet or bundle into peer.Inbound() ...
//   ASSERT_TRUE(peer.Toss()) << peer.Log();
class TCrashMail {
 public:
  TCrashMail(const TTestSystem &system, std::string_view address, std::string_view directory = "peer");

  // Mail for the node is bundled when the packer is "ZIP". Flags are those of a NODE line, such as "PACKNETMAIL".
  void AddNode(std::string_view address, std::string_view password = {}, std::string_view packer = {},
               std::string_view flags = {});
  // The format is "JAM", "MSG" or empty for pass-through; the links are addresses separated by blanks.
  void AddArea(std::string_view tag, std::string_view format, std::string_view path, std::string_view links);
  // Any other line of the settings file, such as a ROUTE. It follows those given before.
  void Configure(std::string_view line);

  // True when the program ran well and took no packet or message for bad or for a duplicate.
  [[nodiscard]] bool Toss() const;
  [[nodiscard]] bool Scan() const;
  TShellResult Run(std::string_view arguments) const;

  // Makes a packet of one message, with a MSGID of its own, in the directory. Returns its path; empty on failure.
  std::string WritePacket(const TPeerMessage &message, std::string_view directory);

  // These end in a separator.
  std::string Inbound() const { return Home + "in/"; }
  std::string Outbound() const { return Home + "out/"; }     // flow files and netmail packets
  std::string Packets() const { return Home + "packets/"; }  // the echomail packets and bundles that those name
  std::string NetMail() const { return Home + "netmail/"; }
  std::string Bad() const { return Home + "bad/"; }

  // The paths of the packets and bundles that wait to be sent, to whichever node.
  std::vector<std::string> WaitingMail() const;
  std::string Log() const { return System.Read(Home + "log"); }

 private:
  bool RunsCleanly(std::string_view arguments) const;

  const TTestSystem &System;
  std::string Address;
  std::string Home;
  std::string Settings;
  unsigned PacketsWritten = 0;
};
