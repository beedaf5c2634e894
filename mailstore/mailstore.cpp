#include "mailstore/mailstore.h"

#include <algorithm>

void TMailStore::New() {
  NewHeader();
  Text.Clear();
}

namespace {

// Assigned in place, not through a blank made on the stack and copied: every message a toss stores comes through here.
constexpr TMessageHeader BlankHeader{};

}  // namespace

void TMailStore::NewHeader() {
  const bool keeps = Habits.NewKeepsAddresses;
  const TFixedText<64> from = keeps ? FromAddress : TFixedText<64>();
  const TFixedText<64> to = keeps ? ToAddress : TFixedText<64>();
  Header() = BlankHeader;
  Written.Month = Arrived.Month = Habits.NewMonth;
  FromAddress = from;
  ToAddress = to;
}

bool TMailStore::Add(const TMailStore *source) {
  if (source != this) {
    // The whole header is replaced, so it is not cleared first.
    Header() = source->Header();
    Text.Clear();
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
