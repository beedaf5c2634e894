#pragma once

#include <gmock/gmock.h>

#include "bbs/files/home.h"
#include "bbs/files/library.h"
#include "tests/support/test_caller.h"
#include "tests/support/test_library.h"
#include "tests/support/transfer_peers.h"
#include "vesk_api/support/shell.h"

// Ann is in the area OPEN.
class TLibraryTest : public testing::Test, public TTestCaller {
 protected:
  TLibraryTest() {
    Cfg.DcdDropTimeout = 0;
    AddFileArea("OPEN");
  }

  // A fresh library for a caller who types this. What was shown before is forgotten.
  TLibrary &Typing(std::string_view keys) {
    TakeOutput();
    Type(keys);
    return Library.emplace(Context());
  }

  // The caller types `keys`, runs `program` in the directory "far", and hangs up when it ends.
  void WithProgram(std::string_view keys, std::string_view program, const std::function<void(TLibrary &)> &operation) {
    UseClock(nullptr);
    // A sender starts once the menu is off the line: it would take that for noise, or a "C" in it for the receiver.
    const char *wait = program.starts_with('s') ? "sed -un '/upload option/q';" : "";
    const std::string script = Format("printf %%s %s; %s exec %s", ShellQuote(keys), wait, program);
    TPeerProgram peer("sh -c " + ShellQuote(script), System.MakeDirectory("far"));
    Embedded.Com = &peer.Com();
    operation(Typing({}));
    EXPECT_NE(peer.Wait(), -1);
    Embedded.Com = &Com;
    UseClock(&Clock);
  }

  std::vector<std::string> Tags() {
    std::vector<std::string> tags;
    for (const FILETAG &tag : User.FileTag) tags.push_back(JoinPath(tag.Area, tag.Name));
    return tags;
  }

  void TagOwnFile(std::string_view name) {
    AddTag(User.FileTag, OwnFileTag(PersonalLibrary, System.Write(JoinPath("mine", name), "own"), 3));
  }

  static void ChangeArea(std::string_view key, const std::function<void(FILES &)> &change) {
    TFileData area;
    ASSERT_TRUE(area.Read(key));
    change(area);
    ASSERT_TRUE(area.Update());
  }

  std::optional<TLibrary> Library;
};
