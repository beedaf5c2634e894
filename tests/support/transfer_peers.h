// The two ends of a file transfer in a test.
#pragma once

#include <vector>

#include "bbs/transfer/transfer.h"
#include "tests/support/channels.h"
#include "tests/support/fakes.h"
#include "tests/support/process.h"

// One of our engines, wired to a channel and a log.
template <typename Engine>
struct TWired : Engine {
  TWired(TCom &com, TLog &log) {
    this->Com = &com;
    this->Log = &log;
  }
};

// A program such as `rz` at the far end of a line.
class TPeerProgram {
 public:
  TPeerProgram(std::string_view command, std::string_view directory, TComPair line = MakeSocketPair());

  TCom &Com() { return *Line.first; }
  void Signal(int number) const { Process.Signal(number); }
  int Wait() { return Process.Wait(); }

 private:
  TComPair Line;
  TProcess Process;
};

std::vector<TReceivedFile> ReceiveBatch(TTransfer &transfer, std::string_view directory);
