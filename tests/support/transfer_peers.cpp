/*
 * Connects an outside transfer program to one end of a line, and collects the files of a batch.
 */
#include "tests/support/transfer_peers.h"

#include <fcntl.h>

#include "vesk_api/support/shell.h"

namespace {

int Blocking(int descriptor) {
  // The program gets this descriptor and may not expect a read to return without data.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

}  // namespace

TPeerProgram::TPeerProgram(std::string_view command, std::string_view directory, TComPair line)
    : Line(std::move(line)),
      Process(Format("env -C %s %s 2>/dev/null", ShellQuote(directory), command), Blocking(Line.second->Handle)) {
  // Were this copy left open, the near end would not notice the program's exit.
  Line.second->Close();
}

std::vector<TReceivedFile> ReceiveBatch(TTransfer &transfer, std::string_view directory) {
  std::vector<TReceivedFile> files;
  while (auto file = transfer.ReceiveZModem(directory)) files.push_back(std::move(*file));
  return files;
}
