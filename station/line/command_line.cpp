#include "station/line/command_line.h"

#include <cstdlib>
#include <vector>

#include "station/mail/driver.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/support/usage.h"

namespace {

struct TBatchWord {
  std::string_view Word;
  uint16_t Flags;
};

constexpr TBatchWord BatchWords[] = {
    {"IMPORT", MP_IMPORT}, {"IN", MP_IMPORT}, {"TOSS", MP_IMPORT}, {"EXPORT", MP_EXPORT}, {"OUT", MP_EXPORT},
    {"SCAN", MP_EXPORT},   {"PACK", MP_PACK}, {"NEWS", MP_NEWS},   {"MAIL", MP_MAIL},     {"TIC", MP_TIC},
};

uint16_t FlagsOf(std::string_view word) {
  for (const TBatchWord &batch : BatchWords) {
    if (EqualsNoCase(word, batch.Word)) return batch.Flags;
  }
  return 0;
}

enum class Word { Option, Unknown, Other };

Word TakeOption(std::string_view word, TCommandLine &line) {
  if (word.starts_with("-n") && IsDigits(word.substr(2))) {
    line.Task = static_cast<uint16_t>(LeadingNumber(word.substr(2)));
  } else if (word.starts_with("-p") && word.size() > 2) {
    line.Device = word.substr(2);
  } else if (word.starts_with("-b") && IsDigits(word.substr(2))) {
    line.Speed = Saturate<uint32_t>(LeadingNumber(word.substr(2)));
  } else if (word == "-l") {
    line.Local = line.Daemon = true;
  } else if (word == "-daemon") {
    line.Daemon = true;
  } else if (IsHelpWord(word)) {
    line.Help = true;
  } else if (word.starts_with('-')) {
    return Word::Unknown;
  } else if (EqualsNoCase(word, "NODELIST")) {
    line.Nodelist = true;
  } else {
    line.MailFlags |= FlagsOf(word);
    return FlagsOf(word) != 0 ? Word::Option : Word::Other;
  }
  return Word::Option;
}

std::string FileName(const std::vector<std::string_view> &names, size_t index, const char *variable) {
  if (index < names.size()) return std::string(names[index]);
  const char *value = getenv(variable);
  return value ? value : "";
}

}  // namespace

std::optional<TCommandLine> ParseCommandLine(std::span<const char *const> words) {
  TCommandLine line;
  std::vector<std::string_view> names;
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (EqualsNoCase(*word, "/LINE")) {
      if (++word == words.end()) return std::nullopt;
      line.Task = static_cast<uint16_t>(LeadingNumber(*word));
    } else if (EqualsNoCase(*word, "POLL")) {
      if (++word == words.end()) return std::nullopt;
      line.Poll = *word;
    } else if (const Word kind = TakeOption(*word, line); kind == Word::Unknown) {
      return std::nullopt;
    } else if (kind == Word::Other) {
      names.emplace_back(*word);
    }
  }
  line.ConfigName = FileName(names, 0, "VESK_CONFIG");
  line.ChannelName = FileName(names, 1, "VESK_CHANNEL");
  return line;
}
