// The starter board as a member of a network.
#pragma once

#include "bbs/terminal/context.h"
#include "bbs/terminal/embedded.h"
#include "bench/fuzz/harness.h"
#include "vesk_api/language.h"
#include "vesk_api/user.h"

// We are 2:100/1. The node 2:100/2 has the password "pw" for everything, and is linked with 2:100/3 to an echo in each
// format (JAM, SQUISH, FIDO, ADEPT, HUDSON and PASS) and to the file echo UTILS. "Ann Miller" is a member with the
// password "pass", who has tagged GENERAL and TEST; those areas and her mailbox hold messages, one of them private to
// another; and the file area holds "readme.txt".
class TBoardTarget : public TFuzzTarget {
 public:
  static constexpr char Member[] = "Ann Miller";

  TBoardTarget();

 protected:
  // Each base that exists can be read from end to end.
  void DemandSoundBases();

 private:
  void LayOutStarter();
  void JoinNetwork();
  void AddMembers();
  void AddMessages();
  void AddFile();
};

// The member after her logon, for a target that goes straight to one feature.
class TMemberOnline : public TSessionContext {
 public:
  TMemberOnline(TBoardTarget &board, TCom &com);

 private:
  TUser Account;
  TLanguage Texts;
  TEmbedded Terminal;
};

// For the dictionary: the control lines of messages.
TTexts MessageWords();
