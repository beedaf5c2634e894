// Channels for tests: one that follows a script, and one over any descriptor.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "comm/stream.h"
#include "vesk_api/support/file.h"

// An in-memory peer. Its steps run in the order given, each when the one before is over:
//
//   TFakeClock clock;  // pauses and time-outs then cost no real time
//   TScriptedCom com;
//   com.Expect("Name? ").Say("Ann\r").Pause(Seconds(5)).HangUp();
//
// The carrier outlasts the last `Say` until those bytes were read. When the script is over the peer stays silent.
class TScriptedCom : public TCom {
 public:
  std::string Sent;       // everything that has left the send queue while the carrier was up
  bool CarrierUp = true;  // may be changed at any time
  // Optional: sees each write, and may answer by adding steps.
  std::function<void(std::string_view)> OnSent;

  TScriptedCom() = default;
  explicit TScriptedCom(std::string_view input) { Say(input); }

  TScriptedCom &Say(std::string_view bytes);
  // Waits until `bytes` appear in `Sent`, after what the previous `Expect` found.
  TScriptedCom &Expect(std::string_view bytes);
  TScriptedCom &Pause(int64_t hundredths);
  TScriptedCom &HangUp();

  // Whether every step has run.
  bool Finished();
  // Flushes, and gives `Sent`, which starts afresh.
  std::string TakeSent();

 protected:
  bool Connected() override;
  void Fetch() override { Advance(); }
  void Transmit(std::string_view bytes) override;

 private:
  std::deque<std::function<bool()>> Steps;  // each tells whether it is over
  size_t Matched = 0;

  void Advance();
};

// A channel over a socket or terminal, which it makes non-blocking and closes. The carrier is up
// until a read or write finds the other end closed.
class TDescriptorCom : public TStreamCom {
 public:
  explicit TDescriptorCom(TDescriptor descriptor);

  // Hangs up. After a fork, each process closes the end that it does not use.
  void Close();

 protected:
  ssize_t Write(std::string_view bytes) override;

 private:
  TDescriptor Owned;
  bool IsSocket = false;
};

using TComPair = std::pair<std::unique_ptr<TDescriptorCom>, std::unique_ptr<TDescriptorCom>>;

// Two channels joined back to back, for two threads or processes.
TComPair MakeSocketPair();
TComPair MakeTerminalPair();  // the master and the slave of a raw pseudo-terminal

// Both read nothing past their goal, and give what they have when the carrier goes or nothing comes for `patience`.
std::string ReadUntil(TCom &com, std::string_view end, int64_t patience = Seconds(20));
std::string ReadCount(TCom &com, size_t count, int64_t patience = Seconds(20));

// Waits for the prompt and then types the keys; gives what came up to the prompt. Once the test has failed it does
// neither, so that one missed prompt does not cost a wait at each of the next.
std::string Answer(TCom &com, std::string_view prompt, std::string_view keys = {});
