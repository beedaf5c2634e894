// The nightly maintenance of docs/maintenance.md, run while callers are on.
#include <gmock/gmock.h>

#include "tests/support/new_caller.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/user.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Two users get a last call of 400 days ago, and one of them is online again when the user file is
// purged and packed. The idle one has to go, and the other has to keep his record and be able to
// store his changes. AgeLastCall writes straight to the user file, so it has to wait until the
// station has logged the end of the call.
class NightlyMaintenance : public testing::Test {
 protected:
  void AgeLastCall(std::string_view name, int days) const {
    TUser user(Station.Path("users"));
    ASSERT_TRUE(user.Find(name));
    user.LastCall = Now() - days * SecondsPerDay;
    ASSERT_TRUE(user.Update());
  }

  TTestSystem System;
  TTestStation Station{"station", "2:250/1", TTestStation::Layout::Starter};
};

// A call is stored when the caller leaves, so until then the one before counts, however long ago it was.
TEST_F(NightlyMaintenance, PurgingIdleUsersSparesTheOneWhoIsOnline) {
  ASSERT_TRUE(Station.Start());
  TNewCaller gone(Station, "gone away");
  gone.Answer("min left", "gy");
  TNewCaller jo(Station, "jo bloggs");
  jo.Answer("min left", "gy");
  ASSERT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=1"));
  AgeLastCall("Gone Away", 400);
  // Both are past the 365 days given to UBUTIL, so only being online can save Jo.
  AgeLastCall("Jo Bloggs", 400);

  jo.CallAgain();
  jo.Answer("min left");
  const TShellResult run =
      Shell(Format("cd %s && %s -D365 -P", ShellQuote(Station.Directory), ShellQuote(ProgramPath("UBUTIL"))));
  EXPECT_THAT(run.Output, testing::AllOf(HasSubstr("Gone Away"), Not(HasSubstr("Jo Bloggs"))));
  // The change is made after the packing, which has taken out the record of a user who signed up
  // before him.
  jo.Answer("", "sw");
  jo.Answer("location", "York\rgy");
  ASSERT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=2"));

  EXPECT_EQ(Station.Count("Can't update user's record"), 0U) << Station.Messages();
  TUser user(Station.Path("users"));
  EXPECT_FALSE(user.Find("Gone Away"));
  ASSERT_TRUE(user.Find("Jo Bloggs"));
  EXPECT_EQ(user.Calls, 2U);
  EXPECT_EQ(user.City.View(), "York");
}

}  // namespace
