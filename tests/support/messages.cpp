/*
 * Fills a message base with a standard message and reads it back as plain vectors that tests can
 * compare. ComposeMessage only loads the fields, and AddMessage also stores them.
 */
#include "tests/support/messages.h"

void ComposeMessage(TMailStore &base, std::string_view subject, const TTextLines &lines) {
  base.New();
  base.From = "Ann Sender";
  base.To = "Bob Reader";
  base.Subject = subject;
  base.FromAddress = "2:100/2";
  base.ToAddress = "2:100/1";
  base.Written = {24, 3, 1997, 10, 20, 30};
  base.Arrived = {25, 3, 1997, 10, 20, 30};
  base.Text = lines;
}

bool AddMessage(TMailStore &base, std::string_view subject, const TTextLines &lines) {
  ComposeMessage(base, subject, lines);
  return base.Add();
}

std::vector<uint32_t> NumbersIn(TMailStore &base) {
  std::vector<uint32_t> numbers;
  // Next moves the number on by reference, so gaps are passed over: messages 1, 2 and 5 give {1,
  // 2, 5}.
  for (uint32_t number = 0; base.Next(number);) numbers.push_back(number);
  return numbers;
}

std::vector<std::string> SubjectsIn(TMailStore &base) {
  std::vector<std::string> subjects;
  for (const uint32_t number : NumbersIn(base)) {
    // An unreadable message keeps its place, so that the subjects line up with NumbersIn.
    subjects.push_back(base.Read(number, Unwrapped) ? base.Subject.Str() : UnreadableMessage);
  }
  return subjects;
}

std::vector<std::string> LinesOf(TMailStore &base, uint32_t number, int width) {
  if (!base.Read(number, width)) return {UnreadableMessage};
  return {base.Text.begin(), base.Text.end()};
}
