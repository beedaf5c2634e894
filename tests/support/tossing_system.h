// A system at 2:100/1 with the default settings and zip, laid out for tossing, scanning and packing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mailstore/factory.h"
#include "station/mail/processor.h"
#include "tests/support/fakes.h"
#include "tests/support/packet_bytes.h"
#include "tests/support/test_system.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/nodes.h"

// An echomail message from 100/2, whose subject is also its MSGID.
TPackedMessage PackedEcho(std::string_view tag, std::string_view subject,
                          std::string_view trail = "SEEN-BY: 100/1 2\r\001PATH: 100/2\r");
std::string InboundPacket(const std::vector<TPackedMessage> &messages, std::string_view from = "2:100/2",
                          std::string_view password = {});

class TTossingSystem {
 public:
  TTossingSystem();

  TTestSystem System;
  TConfig Config;
  TRecordingLog Log;
  TMailProcessor Processor;

  // The base is msg/<tag>, or the next free board of hudson/.
  void AddArea(std::string_view tag, std::string_view links, uint16_t storage = StorageJam);
  MESSAGE Area(std::string_view tag) const;
  // The password is that of the packets both ways.
  void AddNode(std::string_view address, std::string_view password = {}, NODES settings = {}) const;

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

 private:
  uint16_t Boards = 0;
};
