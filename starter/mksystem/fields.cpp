/*
 * Reads a number from a setting's text, first as one of Words, matched exactly, then as
 * hexadecimal after "0x", so that "0x1F" gives 31, and otherwise as decimal, leaving the check
 * against a field's range to ValueOf.
 */
#include "starter/mksystem/fields.h"

#include "vesk_api/config_records.h"
#include "vesk_api/events.h"
#include "vesk_api/storage.h"
#include "vesk_api/support/text.h"

namespace {

struct TWord {
  std::string_view Name;
  uint32_t Value;
};

constexpr TWord Words[] = {
    {"no", false},
    {"yes", true},
    {"ask", PreferenceAsk},
    {"detect", PreferenceDetect},
    {"optional", QuestionOptional},
    {"required", QuestionRequired},
    {"jam", StorageJam},
    {"squish", StorageSquish},
    {"daily", EveryWeekDay},
};

}  // namespace

std::optional<uint32_t> NumberOf(std::string_view text) {
  const TWord *word = std::ranges::find(Words, text, &TWord::Name);
  if (word != std::end(Words)) return word->Value;
  return text.starts_with("0x") ? ParseNumber(text.substr(2), 16) : ParseNumber(text);
}
