// What a caller types is only text: no key sequence ends it, no line of it speaks for the network, and a hang-up
// loses none of it.
#include <gmock/gmock.h>

#include "mailstore/factory.h"
#include "tests/support/crashmail.h"
#include "tests/support/messages.h"
#include "tests/support/new_caller.h"
#include "vesk_api/echolink.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// `System` must precede `Station`, whose directory is made below the working directory that
// `System` sets. Tests write through a real call and then open the message bases directly.
class CallersText : public testing::Test {
 protected:
  TTestSystem System;
  TTestStation Station{"station", "2:999/9999", TTestStation::Layout::Starter};

  // The areas are JAM bases; the mailbox and the netmail area are Squish ones.
  std::unique_ptr<TMailStore> Open(std::string_view name, StorageCode storage = StorageJam) const {
    return OpenMailStore({storage, Station.Path("msgs/" + std::string(name))});
  }

  // From the main menu, with the line editor.
  static void UseLineEditor(TNewCaller &caller) { caller.Answer("min left", "seq"); }
};

TEST_F(CallersText, NoKeySequenceEndsAnAnswerOrALineAndNoneOfItIsTyped) {
  ASSERT_TRUE(Station.Start());
  TNewCaller jo(Station, "jo bloggs");
  UseLineEditor(jo);
  const std::pair<const char *, const char *> dialogue[] = {
      {"min left", "mw"},
      {"To:", "Bob\x1B[2~ Baker\r"},              // Insert
      {"Subject:", "Sub\x1B[5~ject\x1B[6~\r"},    // PgUp, PgDn
      {"1:", "\x1B[2JLine\x1BOP one\x1B[31m\r"},  // F1, a colour
      {"2:", "\x1B[2J/SAVE\r"},
      {"WRITTEN", ""},
  };
  // Each step waits for its prompt before it sends its keys. The last one sends nothing: it holds
  // the line until the board reports the message written, so that the hang-up cannot come first.
  for (const auto &[prompt, keys] : dialogue) jo.Answer(prompt, keys);
  jo.HangUp();
  // The station has ended before its bases are opened, so the test reads what was finally stored.
  ASSERT_EQ(Station.Stop(), 0);

  const auto general = Open("general");
  ASSERT_EQ(general->Number(), 1u);
  ASSERT_TRUE(general->Read(general->Highest(), Unwrapped));
  // Nothing of the Insert sequence is left, neither its "2" nor its "~", and the text on both
  // sides of it joins up.
  EXPECT_EQ(general->To.View(), "Bob Baker");
  EXPECT_EQ(general->Subject.View(), "Subject");
  // A single line: the sequence in front of /SAVE did not stop it from being taken as the command.
  EXPECT_THAT(general->Text, ElementsAre("Line one"));
}

TEST_F(CallersText, ATypedOriginOrSeenByCountsForNothingAndAReplyByMailStaysHere) {
  TEchoLink links(Station.Directory);
  links.Load("TEST");
  // Links the area to the peer before the station starts, so that the scan further down has a
  // system to send Jo's message to.
  ASSERT_TRUE(links.AddString("2:999/2") && links.Save());
  ASSERT_TRUE(Station.Start());

  TNewCaller jo(Station, "jo bloggs");
  UseLineEditor(jo);
  const std::pair<const char *, const char *> writing[] = {
      {"min left", "ma"},       {"X to exit", "\x18\r"},
      {"min left", "w"},        {"To:", "All\r"},
      {"Subject:", "Forged\r"}, {"1:", "Hello\r * Origin: Somewhere else (1:2/3)\rSEEN-BY: 9/9 250/20\r/SAVE\r"},
      {"WRITTEN", ""},
  };
  // The typed text has an origin line with a foreign address and a SEEN-BY that names 250/20, the
  // system that the peer is to serve later.
  for (const auto &[prompt, keys] : writing) jo.Answer(prompt, keys);
  jo.HangUp();

  TNewCaller al(Station, "al local");
  UseLineEditor(al);
  const std::pair<const char *, const char *> replying[] = {
      {"min left", "ma"}, {"X to exit", "\x18\r"},         {"min left", "rf"}, {"More", "\r"},
      {"e(X)it", "e"},    {"1:", "Only for you\r/SAVE\r"}, {"WRITTEN", ""},
  };
  std::string shown;
  for (const auto &[prompt, keys] : replying) shown += al.Answer(prompt, keys);
  // Al's screen must give this station's address for the message, and not the one in the typed
  // origin line.
  EXPECT_THAT(shown, AllOf(HasSubstr("2:999/9999"), Not(HasSubstr("1:2/3")))) << shown;
  al.HangUp();
  ASSERT_EQ(Station.Stop(), 0);

  // The reply lies in the local mailbox, unsent and without an INTL line, and the netmail area
  // stays empty. Had the typed origin been believed, the reply would have been addressed to
  // another system.
  const auto mailbox = Open("email", StorageSquish);
  ASSERT_EQ(mailbox->Number(), 1u);
  ASSERT_TRUE(mailbox->Read(mailbox->Highest(), Unwrapped));
  EXPECT_EQ(mailbox->To.View(), "Jo Bloggs");
  EXPECT_FALSE(mailbox->Sent);
  EXPECT_THAT(mailbox->Text, Not(Contains(StartsWith("\001INTL"))));
  EXPECT_EQ(Open("netmail", StorageSquish)->Number(), 0u);

  // The peer would send the message on to no system in a SEEN-BY that it believed.
  ASSERT_EQ(Station.Run("SCAN PACK").Status, 0);
  TCrashMail peer(System, "2:999/2");
  peer.AddNode("2:999/9999");
  peer.AddNode("2:250/20");
  // The peer shares the area with this station and with 2:250/20, so a message that comes in from
  // the first should go on to the second.
  peer.AddArea("TEST", "JAM", "peer/test", "2:999/9999 2:250/20");
  for (const std::string &name : System.List("station/outbound")) {
    // A .flo file lists what is to be sent and holds no mail itself, so the peer's inbound gets
    // everything but that.
    if (ExtensionOf(name) != ".flo") System.Write(peer.Inbound() + name, System.Read("station/outbound/" + name));
  }
  ASSERT_TRUE(peer.Toss()) << peer.Log();
  EXPECT_THAT(LinesOf(*OpenMailStore({.Path = "peer/test"}), 1),
              AllOf(Contains("Hello"), Not(Contains(StartsWith(" * Origin: Somewhere"))),
                    Not(Contains(StartsWith("SEEN-BY: 9/9")))));
  // Mail waiting at the peer shows that it passed the message on, which a believed "250/20" in the
  // SEEN-BY would have prevented.
  EXPECT_THAT(peer.WaitingMail(), Not(IsEmpty())) << peer.Log();
}

TEST_F(CallersText, AHangUpInEitherEditorStoresWhatWasTypedAndNothingElse) {
  ASSERT_TRUE(Station.Start());
  TNewCaller jo(Station, "jo bloggs");
  const std::pair<const char *, const char *> fullScreen[] = {
      {"min left", "mw"},    {"To:", "All\r"}, {"Subject:", "Full screen\r"}, {"Control-N", "typed in full"},
      {"typed in full", ""},
  };
  // The last step waits for the echo of the typed words, so the editor has received them before
  // the line drops.
  for (const auto &[prompt, keys] : fullScreen) jo.Answer(prompt, keys);
  jo.HangUp();
  // The message is stored after the carrier is lost, so the test waits for the end of the call
  // before it dials again.
  ASSERT_TRUE(Station.Logs("+Jo Bloggs off-line. Calls=1"));

  // At the first line, and at the menu after /OK.
  const struct {
    const char *Subject, *Keys, *LastPrompt;
  } lineEditor[] = {
      {"Half written\r", "", ""},
      {"At the menu\r", "Kept\r/OK\r", "Select:"},
  };
  // The full-screen call was the first, so the two rounds wait for "Calls=2" and "Calls=3".
  unsigned calls = 1;
  for (const auto &[subject, keys, lastPrompt] : lineEditor) {
    jo.CallAgain();
    // Chosen in the first round only, since the setting is kept with the user.
    if (calls == 1) UseLineEditor(jo);
    jo.Answer("min left", "mw");
    jo.Answer("To:", "All\r");
    jo.Answer("Subject:", subject);
    jo.Answer("1: ", keys);
    // The first round hangs up at the empty first line, while the second waits until /OK has
    // brought up the editor's menu.
    if (*lastPrompt != '\0') jo.Answer(lastPrompt);
    jo.HangUp();
    ASSERT_TRUE(Station.Logs(Format("+Jo Bloggs off-line. Calls=%u", ++calls)));
  }
  ASSERT_EQ(Station.Stop(), 0);

  const auto general = Open("general");
  // "Half written" is missing because no text had been typed under it; a subject alone does not
  // make a message.
  EXPECT_THAT(SubjectsIn(*general), ElementsAre("Full screen", "At the menu")) << Station.Messages();
  // The full-screen editor's text ends with an empty line, which the line editor's does not have.
  EXPECT_THAT(LinesOf(*general, 1), ElementsAre("typed in full", ""));
  EXPECT_THAT(LinesOf(*general, 2), ElementsAre("Kept"));
}

}  // namespace
