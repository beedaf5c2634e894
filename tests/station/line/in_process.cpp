/*
 * Points the station's globals at the fixture's own members and plays the modem on the master side
 * of a pseudo terminal. The station opens the link "tty", so bytes written by Say reach it as
 * modem output, and Heard collects what it sent. The states advance only when a helper or a test
 * calls ModemTimer.
 */
#include "tests/station/line/in_process.h"

#include <fcntl.h>
#include <unistd.h>

#include "station/line/scheduler.h"
#include "station/line/settings.h"

InProcessStation::InProcessStation() {
  Clock.SetLocalTime(2024, 3, 6, 12, 0);
  Config.Default();
  Config.ModemPort = "tty";
  Config.Addresses.Add("2:250/1");
  Cfg = &Config;
  Log = &Logged;
  Events = &Schedule;
  Outbound = &Queue;
  Daemon = false;
  // These globals keep their values from one test to the next, so they are reset here.
  CallDelay = 0;
  EventsT = 0;
  PollNode.clear();
  OverridePort({}, 0);
  PlugIn();
}

InProcessStation::~InProcessStation() {
  // The modem goes first, while the log and configuration it may use are still in place. The
  // pointers are then cleared because the members die with the test.
  ReleaseModem();
  Cfg = nullptr;
  Log = nullptr;
  Events = nullptr;
  Outbound = nullptr;
}

void InProcessStation::PlugIn() {
  Device.emplace();
  // Without this, Heard would block in read once the station's output is used up.
  fcntl(Device->Master.Get(), F_SETFL, O_NONBLOCK);
  EXPECT_EQ(symlink(Device->Name.c_str(), "tty"), 0);
}

void InProcessStation::Unplug() {
  Device.reset();
  // The link has to go, or the symlink call in PlugIn would fail on the existing name.
  RemoveFile("tty");
}

std::string InProcessStation::Heard() {
  std::string heard;
  char block[256];
  for (ssize_t count; (count = read(Device->Master.Get(), block, sizeof block)) > 0;) heard.append(block, count);
  return heard;
}

void InProcessStation::Say(std::string_view bytes) {
  EXPECT_EQ(write(Device->Master.Get(), bytes.data(), bytes.size()), std::ssize(bytes));
}

void InProcessStation::Respond(std::string_view line) {
  Say(Format("\r\n%s\r", line));
  ModemTimer();
}

void InProcessStation::RunUntilIdle() {
  // The ten steps keep a station that never becomes idle from hanging the test; the check below
  // fails instead.
  for (int step = 0; step < 10 && Status != STATUS_IDLE; step++) Status == STATUS_WAITOK ? Respond("OK") : ModemTimer();
  EXPECT_EQ(Status, STATUS_IDLE);
  // Throws away the initialisation commands, so the next Heard returns later output only.
  Heard();
}

void InProcessStation::AddEvent(const EVENT &event) {
  // Assigns just the EVENT part of the schedule, its current record, which Add then stores.
  static_cast<EVENT &>(Schedule) = event;
  Schedule.Add();
}

void InProcessStation::AddNode(std::string_view address, std::string_view phone, std::string_view dialCommand) {
  TNodes nodes(Config.Nodelist);
  nodes.Address = address;
  nodes.SystemName = "Far End";
  nodes.SysopName = "Ann Other";
  nodes.Phone = phone;
  nodes.DialCommand = dialCommand;
  EXPECT_TRUE(nodes.Add());
}

std::string InProcessStation::TakeLog() {
  std::string text = Logged.Text();
  Logged.Messages.clear();
  return text;
}
