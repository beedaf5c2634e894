/*
 * Searches a base by number and translates between the numbers it stores and the positions that
 * callers type. The questions return starting points suited to FindMessage(), which looks strictly
 * above or below the number given, so a start lies one short of the message wanted. The last-read
 * functions share the user's single MsgTag record and leave it on the area they were asked about.
 */
#include "bbs/messages/navigation.h"

#include "bbs/terminal/embedded.h"
#include "vesk_api/language.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t AnswerLength = 19;

}  // namespace

uint32_t FindMessage(TMailStore &base, uint32_t from, bool forward, const TMessageFilter &wanted) {
  // Next() and Previous() move from themselves. A message whose header cannot be read is passed
  // over like one that the filter rejects.
  while (forward ? base.Next(from) : base.Previous(from)) {
    if (base.ReadHeader(from) && wanted(base)) return from;
  }
  return 0;
}

uint32_t TypedPosition(std::string_view answer) { return Saturate<uint32_t>(LeadingNumber(answer)); }

uint32_t NumberBefore(TMailStore &base, uint32_t position) {
  if (position == 0) return 0;
  const uint32_t number = base.MsgnToUid(position);
  // If position 5 is number 12, the result is 11 and a forward search meets 12. A position without
  // a number gives the highest, above which nothing is found.
  return number != 0 ? number - 1 : base.Highest();
}

TReadingStart AskWhereToStart(const TSessionContext &caller, TMailStore &base, bool offerNew, unsigned inputFlags) {
  TEmbedded &terminal = *caller.Embedded;
  for (;;) {
    terminal.Printf(TText::StartWithMessage);
    if (offerNew) terminal.Printf(TText::NewMessages);
    terminal.Printf(": ");
    const std::string answer = terminal.Input(AnswerLength, inputFlags);
    if (answer.empty() || terminal.AbortSession()) return {};

    const char key = AsciiUpper(answer.front());
    // This 0 is a real start before the first message, unlike the empty From after Enter, which
    // callers replace with the last-read number.
    if (key == 'F') return {0};
    // One above the highest lets a backward search meet the last message itself. Saturating keeps
    // the greatest number from wrapping to 0.
    if (key == 'L') return {SaturatingAdd(base.Highest(), 1), false};
    if (IsDigit(key)) return {NumberBefore(base, TypedPosition(answer))};
    if (key == AsciiUpper(caller.Language->HelpKey)) terminal.DisplayFile("MAILSTRT");
  }
}

uint32_t AskWhichToErase(TEmbedded &terminal, TMailStore &base, std::string_view afterComplaint) {
  const auto any = [](const TMessageHeader &) { return true; };
  const uint32_t first = base.UidToMsgn(FindMessage(base, 0, true, any));
  const uint32_t last = base.UidToMsgn(FindMessage(base, SaturatingAdd(base.Highest(), 1), false, any));
  for (;;) {
    terminal.Printf("\n" LIGHT_CYAN "Enter the message number to be erased (%lu-%lu): ", first, last);
    const uint32_t position = TypedPosition(terminal.Input(AnswerLength));
    if (terminal.AbortSession()) return 0;
    // With 1-40, an answer of 41 brings the complaint and the question again. Enter alone counts
    // as 0: it brings the complaint too, but then ends the loop, and callers take the 0 as no
    // choice.
    if (position < first || position > last) {
      terminal.Printf("\n" LIGHT_MAGENTA "The message #%lu is out of range.\n", position);
      terminal.DisplayString(afterComplaint);
    }
    if (position <= last) return position;
  }
}

uint32_t LastReadIn(TUser &user, std::string_view area) { return user.MsgTag.Read(area) ? user.MsgTag.LastRead : 0; }

void StoreLastRead(TUser &user, std::string_view area, uint32_t number) {
  TMsgTag &tags = user.MsgTag;
  // Read() also selects the record that Update() writes, so it is needed even when the old value
  // is of no interest.
  if (!tags.Read(area)) {
    tags.New();
    tags.Area = area;
    tags.Add();
  }
  tags.LastRead = number;
  tags.Update();
}
