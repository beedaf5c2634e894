// Servers for the tests of Internet clients: a network of the test's own, real servers in it, and scripted ones.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/file.h"

// Runs the body in a fork that has a loopback network to itself: every port of 127.x.x.x is free, and may be bound by
// it and by the programs it starts. Whoever runs the tests, the fork is user and group `PrivateNetworkUser` and owns
// their files. Its failed expectations fail the test; of what else it does only files are left afterwards.
void InPrivateNetwork(const std::function<void()> &body);
inline constexpr int PrivateNetworkUser = 65534;  // nobody and nogroup: servers want names for their ids
// The same for this process, for good. It must not have started a thread.
[[nodiscard]] bool EnterPrivateNetwork();

// Waits until something listens on the TCP port, without calling it.
[[nodiscard]] bool AwaitListener(uint16_t port);

// A real server, which listens once the object is made and is killed with it.
class TServerProcess : public TProcess {
 public:
  TServerProcess(std::string_view command, uint16_t port);
};

// One connection to a scripted server, which is closed when the script returns. All waiting is in real time.
class TServedClient {
 public:
  void Say(std::string_view bytes) const;
  // Up to and including `end`; nothing when the client leaves first or the server is being stopped.
  std::optional<std::string> HearUntil(std::string_view end);
  std::optional<std::string> HearLine() { return HearUntil("\n"); }
  void HearAll() { HearUntil({}); }
  // Says the first text at once and each other after one more line, or after the "." line where a 340 or 354 has asked
  // for a message.
  void Answer(const std::vector<std::string> &replies);
  int Descriptor() const { return Socket.Get(); }

 private:
  friend class TScriptedServer;
  TServedClient(class TScriptedServer &server, TDescriptor socket) : Server(server), Socket(std::move(socket)) {}

  class TScriptedServer &Server;
  TDescriptor Socket;
  std::string Unread;
};

// Runs the script in a thread, for one connection after the other:
//
//   TScriptedServer server(110, {"+OK\r\n", "-ERR no such user\r\n"});
class TScriptedServer {
 public:
  using TScript = std::function<void(TServedClient &)>;

  // Port 0 is any free one, which needs no private network.
  TScriptedServer(uint16_t port, TScript script);
  TScriptedServer(uint16_t port, std::initializer_list<std::string> replies);  // as `Answer`
  ~TScriptedServer();

  uint16_t Port() const;
  // All that the scripts have received so far.
  std::string Heard();

 private:
  friend class TServedClient;
  bool AwaitInput(int descriptor) const;

  TDescriptor Listener;
  std::atomic<bool> Stopping = false;
  std::mutex Guard;
  std::string Transcript;
  std::thread Thread;
};

// The system's clock while it lives, for time-outs against a server that answers in real time. It is the real one
// until a script that falls silent calls Hurry; from then on waits that find nothing ready cost no time.
class THurriedClock : public TClock {
 public:
  THurriedClock() { UseClock(this); }
  ~THurriedClock() override { UseClock(nullptr); }

  void Hurry() { Hurried = true; }
  int64_t Milliseconds() override { return TClock::Milliseconds() + Skipped; }
  int Poll(std::span<pollfd> descriptors, int milliseconds) override;

 private:
  std::atomic<bool> Hurried = false;
  std::atomic<int64_t> Skipped = 0;
};
