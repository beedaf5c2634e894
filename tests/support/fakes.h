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

// Central European time, an hour east of UTC, for this process and the programs that it starts, while it lives.
class TEastOfUtc {
 public:
  TEastOfUtc() {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  ~TEastOfUtc() {
    unsetenv("TZ");
    tzset();
  }
  TEastOfUtc(const TEastOfUtc &) = delete;
  TEastOfUtc &operator=(const TEastOfUtc &) = delete;
};

// A zone of whole hours in which it is about midday now, for this process and the programs that it starts, while it
// lives. A call then lies far from midnight, where an event that runs every day starts again and cuts it short. One
// made while another lives keeps that one's zone, and the zone that was set before comes back at the end.
class TMiddayZone {
 public:
  TMiddayZone() {
    const char *zone = getenv("TZ");
    if (zone != nullptr && std::string_view(zone).starts_with(Name)) return;
    Before = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    // POSIX counts the hours west of UTC.
    setenv("TZ", (std::string(Name) + std::to_string(utc.tm_hour - 12)).c_str(), 1);
    tzset();
    Set = true;
  }
  ~TMiddayZone() {
    if (!Set) return;
    if (Before) {
      setenv("TZ", Before->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TMiddayZone(const TMiddayZone &) = delete;
  TMiddayZone &operator=(const TMiddayZone &) = delete;

 private:
  static constexpr std::string_view Name = "MID";
  bool Set = false;
  std::optional<std::string> Before;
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
