#include "mailstore/mailstore.h"

#include <algorithm>

void TMailStore::New() {
  NewHeader();
  Text.Clear();
}

void TMailStore::NewHeader() {
  TMessageHeader blank;
  blank.Written.Month = blank.Arrived.Month = Habits.NewMonth;
  if (Habits.NewKeepsAddresses) {
    blank.FromAddress = FromAddress;
    blank.ToAddress = ToAddress;
  }
  Header() = blank;
}

bool TMailStore::Add(const TMailStore *source) {
  if (source != this) {
    New();
    Header() = source->Header();
    if (!Habits.CopiesReplyLinks) ReplyTo = NextReply = 0;
  }
  return Add(source->Text);
}

std::vector<uint32_t> TMailStore::Numbers() {
  std::vector<uint32_t> numbers;
  for (uint32_t number = 0; Next(number);) numbers.push_back(number);
  return numbers;
}

uint32_t TMailStore::CountUpTo(uint32_t number) {
  const std::vector<uint32_t> numbers = Numbers();
  return std::ranges::upper_bound(numbers, number) - numbers.begin();
}
