// A TEchoSystem with zip and a mail processor, for tossing, scanning and packing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mailstore/factory.h"
#include "station/mail/processor.h"
#include "tests/support/echo_system.h"
#include "tests/support/packet_bytes.h"

// An echomail message from 100/2, whose subject is also its MSGID.
TPackedMessage PackedEcho(std::string_view tag, std::string_view subject,
                          std::string_view trail = "SEEN-BY: 100/1 2\r\001PATH: 100/2\r");
std::string InboundPacket(const std::vector<TPackedMessage> &messages, std::string_view from = "2:100/2",
                          std::string_view password = {});

class TTossingSystem {
 public:
  TTossingSystem();

  TEchoSystem System;
  TConfig &Config = System.Config;
  TRecordingLog &Log = System.Log;
  TMailProcessor Processor;

  MESSAGE Area(std::string_view tag) const;
  // The password is that of the packets both ways.
  void AddNode(std::string_view address, std::string_view password = {}, const NODES &settings = {});

  std::unique_ptr<TMailStore> Base(std::string_view tag) const { return OpenMailStore(Area(tag), Config); }
  std::unique_ptr<TMailStore> Base(SpecialBase base) const { return OpenMailStore(base, Config); }
  // Without the mark's message of a *.MSG base.
  std::vector<std::string> Subjects(std::string_view tag) const;
  std::vector<std::string> Subjects(SpecialBase base) const;
  // Of a packet; none when it cannot be opened.
  std::vector<std::string> PacketSubjects(std::string_view path) const;

  // Unpacks and tosses the inbound, after adding a packet from 2:100/2 when there are messages for one.
  void Toss(const std::vector<TPackedMessage> &messages = {});
  void Route(std::string_view rules);
  // Saves the settings and runs the program with these batch words.
  [[nodiscard]] bool RunStation(std::string_view words) const;
};
