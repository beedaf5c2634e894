// Fetching from real servers over loopback: into our bases, and by a client that only takes the bytes.
#include <benchmark/benchmark.h>

#include "mailstore/server_link.h"
#include "station/mail/processor.h"
#include "tests/support/echo_system.h"
#include "tests/support/mail_servers.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// The servers are filled with this many, Drain asks for this many and Gate demands exactly this
// many, so both ways are timed over the same mail.
constexpr uint32_t Messages = 1000;

// Each line has 72 bytes with its CRLF. After 27 lines there are 1,944, still under 2,000, so the
// body ends at 28 lines and 2,016 bytes.
std::string Body() {
  std::string body;
  while (body.size() < 2000) body += std::string(70, 'x') + "\r\n";
  return body;
}

// Asks for each message as the gateway does, and looks at nothing but the end of the reply.
bool Drain(uint16_t port, const std::vector<std::string> &opening, const char *fetch, uint32_t first) {
  TTcpip server;
  // Sends one command and gathers the reply until it ends with the given text. If no input comes
  // within ReplyTime the loop stops, and the unfinished reply makes the answer false.
  const auto ask = [&](const std::string &command, std::string_view end) {
    server.SendBytes(command);
    std::string reply;
    while (!reply.ends_with(end) && server.WaitInput(ReplyTime)) {
      reply += server.PeekBytes();
      // The bytes are cleared only after they were copied, as peeking does not consume them.
      server.ClearInbound();
    }
    return reply.ends_with(end);
  };
  // The empty command sends nothing: it waits for the greeting, which the server speaks first.
  bool good = server.ConnectServer("localhost", port) && ask("", "\n");
  for (const std::string &command : opening) good = good && ask(command + "\r\n", "\n");
  // A reply of many lines ends with a dot on a line of its own. With first at 1 the numbers run
  // from 1 to 1000. A one-line refusal lacks that ending, so the wait runs out and the loop stops.
  for (uint32_t i = 0; good && i < Messages; i++) good = ask(Format("%s %lu\r\n", fetch, first + i), "\r\n.\r\n");
  return good && ask("QUIT\r\n", "\n");
}

// The caller picks the gateway by member pointer. Fetching fewer or more messages than were posted
// counts as failure.
bool Gate(TEchoSystem &system, void (TMailProcessor::*gateway)()) {
  TMailProcessor processor;
  processor.Cfg = &system.Config;
  (processor.*gateway)();
  return processor.MessageCount == Messages;
}

// The work is done in a fork, which leaves its time in a file.
void Record(const TEchoSystem &system, const std::function<bool()> &work) {
  const int64_t start = MonotonicMilliseconds();
  // The file is written only when the work succeeded, so its absence is what tells Fetch of a
  // failure.
  if (work()) system.Write("milliseconds", std::to_string(MonotonicMilliseconds() - start));
}

void News(TEchoSystem &system, bool gateway) {
  TNewsServer server(system);
  // The server is filled and the area set up before Record starts its clock, so neither is in the
  // measured time.
  server.Post(std::vector<std::string>(Messages, "Hello"), Body());
  TMsgData area(system.Config.SystemPath);
  area.Struct2Class(system.AddEcho("TEST"));
  area.Newsgroup = TNewsServer::Group;
  area.UpdateNewsgroup = 1;
  // Returning early leaves no time behind, and Fetch then reports the case as failed.
  if (!area.Update()) return;
  Record(system, [&] {
    return gateway ? Gate(system, &TMailProcessor::News)
                   : Drain(119, {Format("GROUP %s", TNewsServer::Group)}, "ARTICLE", TNewsServer::FirstArticle);
  });
}

void Mail(TEchoSystem &system, bool gateway) {
  TPop3Server server(system);
  for (uint32_t i = 0; i < Messages; i++) server.Deliver("ann", "From: e@x\r\nSubject: Hello\r\n\r\n" + Body());
  TUser user(system.Config.UsersFile);
  user.Name = "Ann";
  user.ImportEMail = 1;
  user.EMailAddress = "ann@localhost";
  user.Pop3Password = TPop3Server::Password;
  // As with the news area, a user who could not be stored leads to no time and so to a skipped
  // case.
  if (!user.Add()) return;
  Record(system, [&] {
    return gateway ? Gate(system, &TMailProcessor::Mail)
                   : Drain(110, {"USER ann", Format("PASS %s", TPop3Server::Password)}, "RETR", 1);
  });
}

void Fetch(benchmark::State &state, void (*run)(TEchoSystem &, bool), bool gateway) {
  for ([[maybe_unused]] auto pass : state) {
    // Each pass gets a new system, so the gateway never meets bases that already hold the mail,
    // nor a time left by an earlier pass.
    TEchoSystem system;
    InPrivateNetwork([&] { run(system, gateway); });
    const auto milliseconds = ParseNumber(system.Read("milliseconds"));
    if (!milliseconds) return state.SkipWithError("not every message was fetched");
    // The library wants seconds: 2,500 milliseconds are given as 2.5.
    state.SetIterationTime(*milliseconds / 1000.0);
  }
}

// Manual time is needed because the loop also covers set-up. With it the library counts only what
// SetIterationTime was given.
void Thrice(benchmark::internal::Benchmark *run) { run->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(Fetch, NewsBare, News, false)->Apply(Thrice);
BENCHMARK_CAPTURE(Fetch, NewsGateway, News, true)->Apply(Thrice);
BENCHMARK_CAPTURE(Fetch, MailBare, Mail, false)->Apply(Thrice);
BENCHMARK_CAPTURE(Fetch, MailGateway, Mail, true)->Apply(Thrice);

}  // namespace
