/*
 * Gives network tests a private network in a child process, and servers to talk to inside it. Real
 * servers run as programs and count as ready once the kernel lists their port as listening.
 * Scripted servers run on a thread that serves one client after another and records what it hears.
 * Every wait on that thread is cut into short polls, so that the destructor can stop it.
 */
#include "tests/support/network.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "comm/socket.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int StopCheckMilliseconds = 10;

bool WriteSetting(const char *path, const std::string &value) {
  // The flush comes before the test of the stream, because the kernel accepts or refuses a setting
  // only when it is written.
  return static_cast<bool>(std::ofstream(path) << value << std::flush);
}

bool EnterNamespaces() {
  // The outside IDs are read before unshare, since afterwards the process has no mapped ID until
  // the maps are written.
  const std::string user = Format("%d %u 1", PrivateNetworkUser, geteuid());
  const std::string group = Format("%d %u 1", PrivateNetworkUser, getegid());
  // The order counts: without privileges outside, a process may write gid_map only after setgroups
  // is set to "deny".
  return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && WriteSetting("/proc/self/setgroups", "deny") &&
         WriteSetting("/proc/self/uid_map", user) && WriteSetting("/proc/self/gid_map", group);
}

bool RaiseLoopback() {
  const TDescriptor control(socket(AF_INET, SOCK_DGRAM, 0));
  ifreq request{.ifr_ifrn = {"lo"}};
  request.ifr_flags = IFF_UP;
  return ioctl(control.Get(), SIOCSIFFLAGS, &request) == 0;
}

// Gives up every privilege but that of binding low ports, which is handed down to the programs that are started.
bool KeepLowPorts() {
  constexpr uint32_t Bind = CAP_TO_MASK(CAP_NET_BIND_SERVICE);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // The first element covers capabilities 0 to 31, and the second stays zero, which drops the
  // rest.
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{{Bind, Bind, Bind}};
  // Raising an ambient capability works only if it is already permitted and inheritable, so capset
  // goes first.
  return syscall(SYS_capset, &header, sets) == 0 &&
         prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_NET_BIND_SERVICE, 0, 0) == 0;
}

bool Listens(uint16_t port) {
  constexpr std::string_view Listening = "0A";
  for (const char *path : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream table(path);
    for (std::string row; std::getline(table, row);) {
      const auto words = SplitWords(row);
      // The words are the row number, local address, remote address and state, with ports in hex.
      // Port 25 is looked for as ":0019".
      if (words.size() > 3 && words[1].ends_with(Format(":%04X", port)) && words[3] == Listening) return true;
    }
  }
  return false;
}

}  // namespace

// Raising the loopback needs a privilege that KeepLowPorts gives up, so that comes last.
bool EnterPrivateNetwork() { return EnterNamespaces() && RaiseLoopback() && KeepLowPorts(); }

void InPrivateNetwork(const std::function<void()> &body) {
  TProcess fork([&] {
    if (EnterPrivateNetwork()) {
      body();
    } else {
      ADD_FAILURE() << "This test needs user and network namespaces: " << strerror(errno);
    }
    // Failures noted in the child do not reach the parent's test, so they travel as the exit
    // status.
    return !testing::Test::HasFailure();
  });
  EXPECT_EQ(fork.Wait(4 * PatienceSeconds), 0) << "in the private network";
}

bool AwaitListener(uint16_t port) {
  return WaitUntil([&] { return Listens(port); });
}

TServerProcess::TServerProcess(std::string_view command, uint16_t port) : TProcess(command) {
  // The wait also ends when the program exits, which saves waiting in vain, so Running is asked
  // once more to tell the two cases apart.
  EXPECT_TRUE(WaitUntil([&] { return Listens(port) || !Running(); }) && Running()) << command;
}

void TServedClient::Say(std::string_view bytes) const {
  while (!bytes.empty() && !Server.Stopping) {
    const ssize_t count = send(Socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // EAGAIN means that the socket's buffer is full, and the poll below then waits for room. Other
    // errors end the sending without a report.
    if (count < 0 && errno != EAGAIN) return;
    if (count > 0) bytes.remove_prefix(static_cast<size_t>(count));
    pollfd room{Socket.Get(), POLLOUT, 0};
    if (!bytes.empty()) poll(&room, 1, StopCheckMilliseconds);
  }
}

std::optional<std::string> TServedClient::HearUntil(std::string_view end) {
  // An empty `end` is never found, so the client is heard until it hangs up or the server stops,
  // and the result is empty.
  while (end.empty() || !Contains(Unread, end)) {
    char block[4096];
    const ssize_t count = Server.AwaitInput(Socket.Get()) ? read(Socket.Get(), block, sizeof block) : 0;
    if (count <= 0) return std::nullopt;
    Unread.append(block, static_cast<size_t>(count));
    const std::lock_guard lock(Server.Guard);
    Server.Transcript.append(block, static_cast<size_t>(count));
  }
  // What follows `end` is kept for the next call. With "A\nB" unread and "\n" as the end, this
  // returns "A\n" and leaves "B".
  const std::string heard = Unread.substr(0, Unread.find(end) + end.size());
  Unread.erase(0, heard.size());
  return heard;
}

void TServedClient::Answer(const std::vector<std::string> &replies) {
  std::string_view end;
  for (const std::string &reply : replies) {
    if (!end.empty() && !HearUntil(end)) return;
    Say(reply);
    // Codes 340 in NNTP and 354 in SMTP ask for a message, which ends with a dot on its own line.
    // Any other reply is followed by a single line.
    end = reply.starts_with("340") || reply.starts_with("354") ? "\r\n.\r\n" : "\n";
  }
}

TScriptedServer::TScriptedServer(uint16_t port, TScript script) : Listener(ListenOn({INADDR_LOOPBACK, port})) {
  EXPECT_TRUE(Listener.IsOpen()) << "port " << port;
  // The listener is open before the thread starts, so clients can connect as soon as the
  // constructor returns.
  Thread = std::thread([this, script = std::move(script)] {
    while (AwaitInput(Listener.Get())) {
      TServedClient client(*this, AcceptFrom(Listener.Get()));
      if (client.Socket.IsOpen()) script(client);
    }
  });
}

TScriptedServer::TScriptedServer(uint16_t port, std::initializer_list<std::string> replies)
    : TScriptedServer(port, [all = std::vector(replies)](TServedClient &client) { client.Answer(all); }) {}

TScriptedServer::~TScriptedServer() {
  // Must be set before the join, since the thread leaves its loops only when it sees this.
  Stopping = true;
  Thread.join();
}

uint16_t TScriptedServer::Port() const { return LocalEndpoint(Listener.Get()).Port; }

std::string TScriptedServer::Heard() {
  const std::lock_guard lock(Guard);
  return Transcript;
}

bool TScriptedServer::AwaitInput(int descriptor) const {
  pollfd input{descriptor, POLLIN, 0};
  while (!Stopping) {
    if (poll(&input, 1, StopCheckMilliseconds) > 0) return true;
  }
  return false;
}

int THurriedClock::Poll(std::span<pollfd> descriptors, int milliseconds) {
  if (!Hurried) return TClock::Poll(descriptors, milliseconds);
  const int ready = TClock::Poll(descriptors, 0);
  // Once hurried, a wait of 30000 ms with nothing ready returns at once and adds 30000 to Skipped.
  if (ready == 0) Skipped += milliseconds;
  return ready;
}
