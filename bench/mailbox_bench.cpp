// The mail check at logon, at its worst: a large mailbox with nothing in it for the caller.
#include <benchmark/benchmark.h>

#include "bbs/messages/email.h"
#include "tests/support/messages.h"
#include "tests/support/test_caller.h"
#include "vesk_api/storage.h"

namespace {

void MailCheck(benchmark::State &state, uint16_t storage) {
  TTestCaller caller;
  caller.Cfg.EMailStorage = storage;
  const auto mailbox = OpenMailboxBase(caller.Context());
  mailbox->BeginBatch();
  bool filled = true;
  for (int64_t i = 0; filled && i < state.range(0); i++) filled = AddMessage(*mailbox, "Hi", {std::string(1000, 'x')});
  if (!filled || !mailbox->EndBatch()) return state.SkipWithError("the mailbox could not be filled");

  for (auto _ : state) {
    TEMail(caller.Context()).CheckUnread();
    caller.TakeOutput();
  }
}

BENCHMARK_CAPTURE(MailCheck, Jam, StorageJam)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MailCheck, Squish, StorageSquish)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
