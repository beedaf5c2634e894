#include "tests/support/channels.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "comm/pseudo_terminal.h"

TScriptedCom &TScriptedCom::Say(std::string_view bytes) {
  Steps.emplace_back([this, text = std::string(bytes)] {
    Hold(text);
    return true;
  });
  return *this;
}

TScriptedCom &TScriptedCom::Expect(std::string_view bytes) {
  Steps.emplace_back([this, text = std::string(bytes)] {
    const size_t found = Sent.find(text, Matched);
    if (found != std::string::npos) Matched = found + text.size();
    return found != std::string::npos;
  });
  return *this;
}

TScriptedCom &TScriptedCom::Pause(int64_t hundredths) {
  Steps.emplace_back([hundredths, end = TDeadline{}]() mutable {
    if (end == 0) end = TimerSet(hundredths);
    return TimeUp(end);
  });
  return *this;
}

TScriptedCom &TScriptedCom::HangUp() {
  Steps.emplace_back([this] {
    if (RxBytes == 0) CarrierUp = false;
    return !CarrierUp;
  });
  return *this;
}

bool TScriptedCom::Finished() {
  Advance();
  return Steps.empty();
}

std::string TScriptedCom::TakeSent() {
  UnbufferBytes();
  Matched = 0;
  return std::exchange(Sent, {});
}

bool TScriptedCom::Connected() {
  Advance();
  return CarrierUp;
}

void TScriptedCom::Transmit(std::string_view bytes) {
  if (!CarrierUp) return;
  Sent += bytes;
  if (OnSent) OnSent(bytes);
  Advance();
}

void TScriptedCom::Advance() {
  while (!Steps.empty() && Steps.front()()) Steps.pop_front();
}

TDescriptorCom::TDescriptorCom(TDescriptor descriptor) : Owned(std::move(descriptor)) {
  Handle = Owned.Get();
  struct stat status {};
  IsSocket = fstat(Handle, &status) == 0 && S_ISSOCK(status.st_mode);
  fcntl(Handle, F_SETFL, fcntl(Handle, F_GETFL) | O_NONBLOCK);
}

void TDescriptorCom::Close() {
  Owned.Close();
  Handle = -1;
}

// A closed socket must not kill the test with SIGPIPE.
ssize_t TDescriptorCom::Write(std::string_view bytes) {
  if (IsSocket) return send(Handle, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  return TStreamCom::Write(bytes);
}

TComPair MakeSocketPair() {
  int ends[2] = {-1, -1};
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
  return {std::make_unique<TDescriptorCom>(TDescriptor(ends[0])),
          std::make_unique<TDescriptorCom>(TDescriptor(ends[1]))};
}

TComPair MakeTerminalPair() {
  TPseudoTerminal terminal;
  return {std::make_unique<TDescriptorCom>(std::move(terminal.Master)),
          std::make_unique<TDescriptorCom>(std::move(terminal.Slave))};
}

std::string ReadUntil(TCom &com, std::string_view end, int64_t patience) {
  std::string text;
  while (!text.ends_with(end) && com.WaitInput(patience)) text += static_cast<char>(com.ReadByte());
  return text;
}

std::string Answer(TCom &com, std::string_view prompt, std::string_view keys) {
  if (testing::Test::HasFailure()) return {};
  std::string text = ReadUntil(com, prompt);
  EXPECT_THAT(text, testing::EndsWith(std::string(prompt)));
  com.SendBytes(keys);
  return text;
}

std::string ReadCount(TCom &com, size_t count, int64_t patience) {
  std::string bytes(count, '\0');
  size_t have = 0;
  while (have < count && com.WaitInput(patience)) have += com.ReadBytes(bytes.data() + have, count - have);
  bytes.resize(have);
  return bytes;
}
