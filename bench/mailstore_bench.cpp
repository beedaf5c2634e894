// How the cost of using a message base grows with its size. Each case runs at two sizes, ten times apart.
#include <benchmark/benchmark.h>

#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"

namespace {

struct TFormat {
  const char *Name;
  TBaseLocation Location;
  // Each case also runs at a tenth of this.
  int64_t Messages;  // the larger size
};

// Each gives false when the base failed it.
using TWork = bool (*)(TMailStore &base, uint32_t messages);

// Sixteen lines of 63 characters make 1,008, or 1,024 with a line end each. The message is
// composed once and added again and again, so composing hardly weighs in the time. The first
// failed add ends the loop.
bool AddAll(TMailStore &base, uint32_t messages) {
  TTextLines kilobyte;
  for (int line = 0; line < 16; line++) kilobyte.Add(std::string(63, 'x'));
  ComposeMessage(base, "A subject of the usual length", kilobyte);
  bool added = true;
  while (added && messages-- > 0) added = base.Add();
  return added;
}

// The batch counts as good only when it also ends well. Measure uses this to fill the bases for
// the other cases too.
bool AddInBatch(TMailStore &base, uint32_t messages) {
  base.BeginBatch();
  return AddAll(base, messages) && base.EndBatch();
}

bool OpenAndReadLast(TMailStore &base, uint32_t /*messages*/) { return base.Read(base.Highest(), 79); }

// Next moves number on to the following message, starting from 0. The count must come out at
// exactly zero: a message too few leaves a rest, and one too many wraps the unsigned count round
// to a large number.
bool WalkHeaders(TMailStore &base, uint32_t messages) {
  for (uint32_t number = 0; base.Next(number) && base.ReadHeader(number);) messages--;
  return messages == 0;
}

bool Walk(TMailStore &base, uint32_t messages) {
  for (uint32_t number = 0; base.Next(number) && base.Read(number, 79);) messages--;
  return messages == 0;
}

// Goes from the last position down to 1, turning each into a UID and back. The first that does not
// return to itself stops the loop with a count above zero.
bool ConvertPositions(TMailStore &base, uint32_t messages) {
  while (messages > 0 && base.UidToMsgn(base.MsgnToUid(messages)) == messages) messages--;
  return messages == 0;
}

bool DeleteFromFront(TMailStore &base, uint32_t messages) {
  base.BeginBatch();
  for (uint32_t number = 0; base.Next(number) && base.Delete(number);) messages--;
  // EndBatch stands first, so the batch is closed even when the loop stopped early.
  return base.EndBatch() && messages == 0;
}

// One message is deleted first, so that there is something to pack away.
bool Pack(TMailStore &base, uint32_t /*messages*/) { return base.Delete(base.Lowest()) && base.Pack(); }

void Measure(benchmark::State &state, const TBaseLocation &location, TWork work) {
  const TTestSystem system;
  const auto messages = static_cast<uint32_t>(state.range(0));
  // The two adding cases must start with an empty base. For the others the base is filled here,
  // outside the timed loop, and the store is closed again at the end of the expression, so the
  // timed pass includes opening it.
  bool worked = work == AddAll || work == AddInBatch || AddInBatch(*OpenMailStore(location), messages);
  for ([[maybe_unused]] auto pass : state) worked = worked && work(*OpenMailStore(location), messages);
  if (!worked) state.SkipWithError("the base failed");
  state.SetItemsProcessed(messages);
}

// The initialiser runs before main, so the cases are registered by the time the library looks for
// them. Nothing reads the variable itself.
[[maybe_unused]] const bool Registered = [] {
  const TFormat formats[] = {
      {"Jam", {StorageJam, "area"}, 100'000},     {"Squish", {StorageSquish, "area"}, 100'000},
      {"Adept", {StorageAdept, "area"}, 100'000}, {"Hudson", {StorageHudson, "area/", 1}, 10'000},
      {"Msg", {StorageFido, "area/"}, 10'000},
  };
  const std::pair<const char *, TWork> works[] = {
      {"AddInBatch", AddInBatch},           {"AddSingly", AddAll}, {"OpenAndReadLast", OpenAndReadLast},
      {"WalkHeaders", WalkHeaders},         {"Walk", Walk},        {"ConvertPositions", ConvertPositions},
      {"DeleteFromFront", DeleteFromFront}, {"Pack", Pack},
  };
  for (const TFormat &format : formats) {
    for (const auto &[name, work] : works) {
      // Five formats and eight kinds of work give 40 names, such as MessageBase/Jam/Walk, each at
      // two sizes: 10,000 and 100,000 for Jam, 1,000 and 10,000 for Hudson. One iteration is a
      // must, since some of the work uses up the base: a second DeleteFromFront would find nothing
      // to delete.
      benchmark::RegisterBenchmark(Format("MessageBase/%s/%s", format.Name, name).c_str(), Measure, format.Location,
                                   work)
          ->Arg(format.Messages / 10)
          ->Arg(format.Messages)
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
