// The questions that the clients share, and Finger (RFC 1288), which is little more than a question.
#include "bbs/internet/internet.h"

#include "bbs/internet/host_link.h"
#include "bbs/terminal/embedded.h"
#include "comm/line_reader.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestAnswer = 31;
constexpr size_t LongestFingerQuery = 23;

}  // namespace

// Only a typed answer is held to LongestAnswer; a given one is not cut. Either is trimmed, so one
// of nothing but blanks comes back empty, and the clients take that as a wish to stop.
std::string TInternet::GivenOrAsked(std::string_view given, const char *prompt) {
  std::string answer(given);
  if (answer.empty()) {
    Embedded->Printf(prompt);
    answer = Embedded->Input(LongestAnswer);
  }
  return std::string(Embedded->AbortSession() ? "" : Trim(answer));
}

std::string TInternet::AskHost(std::string_view given) { return GivenOrAsked(given, "\n" WHITE "Host name? "); }

void TInternet::Finger(std::string_view host, uint16_t port) {
  const std::string name = AskHost(host);
  THostLink control(*this);
  // The name is tested first, so that no connection is tried without one.
  if (name.empty() || !control.Open(name, port)) return;
  Log->Write("+Finger => %s", name);

  Embedded->Printf("\n" WHITE "User name? ");
  const std::string query = Embedded->Input(LongestFingerQuery);
  // An empty query is not refused: in Finger it asks who is logged in.
  if (Embedded->AbortSession() || !SendCommand(control, query)) return;
  Embedded->Printf("\n" GREY);
  control.ReadToEnd([this](std::string_view block) { Embedded->BufferBytes(block); });
}
