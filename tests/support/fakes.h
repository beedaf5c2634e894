// Stand-ins for the clock and the log.
#pragma once

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"

// The system's clock while it lives. Time passes only by Advance, and by waits that find nothing ready: those return
// at once, with the clock moved to their end.
class TFakeClock : public TClock {
 public:
  TFakeClock() { UseClock(this); }
  ~TFakeClock() override { UseClock(nullptr); }

  void Advance(int64_t hundredths) { Elapsed += hundredths * 10; }
  void SetLocalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    tm local{second, minute, hour, day, month - 1, year - TmYearBase};
    local.tm_isdst = -1;
    WallStart = mktime(&local) - Elapsed / 1000;
  }

  int64_t Milliseconds() override { return Elapsed; }
  time_t WallTime() override { return WallStart + Elapsed / 1000; }
  int Poll(std::span<pollfd> descriptors, int milliseconds) override {
    const int ready = TClock::Poll(descriptors, 0);
    if (ready == 0) Elapsed += milliseconds;
    return ready;
  }

 private:
  std::atomic<int64_t> Elapsed = 1000;
  time_t WallStart = time(nullptr);
};

// A time zone for this process and the programs that it starts, while it lives. The zone set before comes back at
// the end.
class TZoneWhileAlive {
 public:
  explicit TZoneWhileAlive(const std::string &zone) {
    if (const char *before = getenv("TZ")) Before = before;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~TZoneWhileAlive() {
    if (Before) {
      setenv("TZ", Before->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TZoneWhileAlive(const TZoneWhileAlive &) = delete;
  TZoneWhileAlive &operator=(const TZoneWhileAlive &) = delete;

 private:
  std::optional<std::string> Before;
};

// Central European time, an hour east of UTC.
class TEastOfUtc : TZoneWhileAlive {
 public:
  TEastOfUtc() : TZoneWhileAlive("CET-1CEST,M3.5.0,M10.5.0/3") {}
};

// A zone of whole hours in which it is about midday now. A call then lies far from midnight, where an event that runs
// every day starts again and cuts it short. One made while another lives keeps that one's zone.
class TMiddayZone : TZoneWhileAlive {
 public:
  TMiddayZone() : TZoneWhileAlive(Choose()) {}

 private:
  static std::string Choose() {
    constexpr std::string_view Name = "MID";
    if (const char *zone = getenv("TZ"); zone != nullptr && std::string_view(zone).starts_with(Name)) return zone;
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    // POSIX counts the hours west of UTC.
    return std::string(Name) + std::to_string(utc.tm_hour - 12);
  }
};

// Keeps the messages, each with its class character.
class TRecordingLog : public TLog {
 public:
  std::vector<std::string> Messages;

  // One message to a line.
  std::string Text() const {
    std::string text;
    for (const std::string &message : Messages) text += message + '\n';
    return text;
  }

 protected:
  void Written() override { Messages.push_back(Message); }
};
