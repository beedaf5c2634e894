/*
 * Checks whom the reader shows as sender and addressee of a message, and whom it answers, when the
 * text says more than the stored header. Each row of a table is a message text, which
 * ComposeMessage puts into a PASSTHR before HeaderToShow or HeaderToAnswer works on it.
 */
#include "tools/reader/correspondents.h"

#include <gtest/gtest.h>

#include "mailstore/passthr.h"
#include "tests/support/messages.h"
#include "vesk_api/support/format.h"

namespace {

// The sender that ComposeMessage stores, expected wherever the text offers nothing usable.
constexpr char Stored[] = "Ann Sender|2:100/2";

TEST(ReaderCorrespondents, TakesTheSenderFromTheText) {
  // The origin line comes first for showing and the MSGID for answering: with both present,
  // 2:250/1 is shown and 2:3/4.5@fido answered. An origin that runs over two lines is good enough
  // to show but not to answer, and a MSGID without a plain node address also keeps the origin from
  // being answered. An unclosed bracket spoils a From line.
  const struct {
    TTextLines Text;
    std::string Shown, Answered;
  } cases[] = {
      {{" * Origin: Far (away) (2:250/1) "}, "Ann Sender|2:250/1", "Ann Sender|2:250/1"},
      {{" * Origin: Far", "away (2:250/1)"}, "Ann Sender|2:250/1", Stored},
      {{" * Origin: Far", "SEEN-BY: 250/1"}, Stored, Stored},
      {{" * Origin: Far"}, Stored, Stored},
      {{" * Origin: ", "and/or"}, Stored, Stored},
      {{"\001MSGID: 2:3/4.5@fido 1", " * Origin: (2:250/1)"}, "Ann Sender|2:250/1", "Ann Sender|2:3/4.5@fido"},
      {{"\001MSGID: 2:3/4.0 1"}, "Ann Sender|2:3/4.0", "Ann Sender|2:3/4.0"},
      {{"\001MSGID: 77.net@2:3/4 1"}, "Ann Sender|77.net@2:3/4", Stored},
      {{"\001MSGID: <a@b> 1", " * Origin: (2:250/1)"}, "Ann Sender|2:250/1", Stored},
      {{"\001From: d@x.org (Desk)", "\001To: Bob <b@y.org>"}, "Desk|d@x.org", "Desk|d@x.org"},
      {{"\001From: Desk <d@x.org"}, Stored, Stored},
      {{"\001From: d@x.org (Desk", "\001To: Bob <b"}, Stored, Stored},
  };
  const auto sender = [](const TMessageHeader &header) { return Format("%s|%s", header.From, header.FromAddress); };
  for (const auto &test : cases) {
    SCOPED_TRACE(*test.Text.begin());
    PASSTHR message;
    ComposeMessage(message, "Hello", test.Text);
    EXPECT_EQ(sender(HeaderToShow(message)), test.Shown);
    EXPECT_EQ(sender(HeaderToAnswer(message)), test.Answered);
  }
}

TEST(ReaderCorrespondents, ShowsTheStoredAddresseeOfANetmailFromTheStoredSender) {
  // The stored addressee is shown only when the MSGID names the stored sender and there is no
  // origin line, not even one with the same address. Point 0 and the domain make no difference.
  const struct {
    TTextLines Text;
    std::string Shown;
  } cases[] = {
      {{"\001MSGID: 2:100/2 1"}, "2:100/1"},
      {{"\001MSGID: 2:100/2.0@fidonet 1"}, "2:100/1"},
      {{"\001MSGID: 2:100/2 1", " * Origin: Here (2:100/2)"}, ""},
      {{"\001MSGID: 2:3/4 1"}, ""},
      {{"\001MSGID: 2:100/2 1", " * Origin: Far (2:250/1)"}, ""},
  };
  for (const auto &test : cases) {
    SCOPED_TRACE(&test - cases);
    PASSTHR message;
    ComposeMessage(message, "Hello", test.Text);
    message.FromAddress = "2:100/2.0";  // as a Squish base gives them
    message.ToAddress = "2:100/1.0";
    EXPECT_EQ(HeaderToShow(message).ToAddress.Str(), test.Shown);
  }
}

}  // namespace
