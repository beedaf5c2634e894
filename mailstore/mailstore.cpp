#include "mailstore/mailstore.h"

void TMailStore::New() {
  TMessageHeader blank;
  blank.Written.Month = blank.Arrived.Month = Habits.NewMonth;
  if (Habits.NewKeepsAddresses) {
    blank.FromAddress = FromAddress;
    blank.ToAddress = ToAddress;
  }
  Header() = blank;
  Text.Clear();
}

bool TMailStore::Add(const TMailStore *source) {
  if (source != this) {
    New();
    Header() = source->Header();
    if (!Habits.CopiesReplyLinks) ReplyTo = NextReply = 0;
  }
  return Add(source->Text);
}

uint32_t TMailStore::CountUpTo(uint32_t number) {
  uint32_t count = 0;
  for (uint32_t next = 0; Next(next) && next <= number;) count++;
  return count;
}
