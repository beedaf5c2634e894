/*
 * Puts echomail through the mail processor within the test and reads the outcome back from message
 * bases and packets. PackedEcho and InboundPacket make the bytes, Toss places them in the inbound
 * and imports them, and Subjects and PacketSubjects show what arrived where. RunStation does the
 * work in the real program instead, which knows only what has been saved.
 */
#include "tests/support/tossing_system.h"

#include <stdexcept>

#include "mailstore/packet.h"
#include "tests/support/archiver.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"

TPackedMessage PackedEcho(std::string_view tag, std::string_view subject, std::string_view trail) {
  // Each line ends in \r, and \001 opens a control line. The trail comes last, after the origin
  // line, so a test can replace SEEN-BY and PATH alone.
  return {.Subject = std::string(subject),
          .Text = Format("AREA:%s\r\001MSGID: 2:100/2 %s\rText\r * Origin: Up (2:100/2)\r%s", tag, subject, trail)};
}

std::string InboundPacket(const std::vector<TPackedMessage> &messages, std::string_view from,
                          std::string_view password) {
  std::string bytes = PacketHeaderBytes(from, "2:100/1", password);
  for (const TPackedMessage &message : messages) bytes += message.Bytes();
  return bytes + PacketEnd;
}

TTossingSystem::TTossingSystem() {
  Config.HudsonBase = "hudson/";
  AddZipPacker();
  Processor.Cfg = &Config;
  Processor.Log = &Log;
  Processor.Inbound = Config.NormalInbound;
}

MESSAGE TTossingSystem::Area(std::string_view tag) const {
  TMsgData area;
  // Throws, so that a misspelt tag stops the test instead of passing for an empty area.
  if (!area.ReadEcho(tag)) throw std::runtime_error(Format("no area %s", tag));
  return area;
}

void TTossingSystem::AddNode(std::string_view address, std::string_view password, const NODES &settings) {
  System.AddNode(address, [&](NODES &node) {
    // Copied first, because it overwrites the whole node; the address and passwords would be lost
    // if they were set before it.
    node = settings;
    node.Address = address;
    node.InPacketPwd = node.OutPacketPwd = password;
  });
}

std::vector<std::string> TTossingSystem::Subjects(std::string_view tag) const {
  const auto base = Base(tag);
  std::vector<std::string> subjects = SubjectsIn(*base);
  // The mark is message 1, so nothing is dropped when the base starts at a higher number.
  if (Area(tag).Storage == StorageFido && base->Lowest() == 1) subjects.erase(subjects.begin());
  return subjects;
}

std::vector<std::string> TTossingSystem::Subjects(SpecialBase base) const { return SubjectsIn(*Base(base)); }

std::vector<std::string> TTossingSystem::PacketSubjects(std::string_view path) const {
  PACKET packet;
  std::vector<std::string> subjects;
  if (!packet.OpenToRead(path)) return subjects;
  // Stops at the first message that cannot be read, and the subjects before it are still returned.
  for (uint32_t number = 0; packet.Next(number) && packet.Read(number, Unwrapped);) {
    subjects.push_back(packet.Subject.Str());
  }
  return subjects;
}

void TTossingSystem::Toss(const std::vector<TPackedMessage> &messages) {
  if (!messages.empty()) System.Write("inbound/00000001.pkt", InboundPacket(messages));
  while (Processor.IsArcmail()) Processor.UnpackArcmail();
  // Comes after the unpacking, so that packets out of the archives are imported in the same toss.
  Processor.Import();
}

void TTossingSystem::Route(std::string_view rules) {
  System.Write("route.cfg", rules);
  Processor.Pack("route.cfg");
}

bool TTossingSystem::RunStation(std::string_view words) const {
  // If the save fails, the program is not run and the result is false.
  return Config.Save() && Shell(Format("%s %s", ShellQuote(ProgramPath("station")), words)).Status == 0;
}
