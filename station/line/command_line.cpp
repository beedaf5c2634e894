#include "station/line/command_line.h"

#include <cstdlib>
#include <vector>

#include "station/mail/driver.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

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

// False for a word that is no option.
bool TakeOption(std::string_view word, TCommandLine &line) {
  if (word.starts_with("-n")) {
    line.Task = static_cast<uint16_t>(LeadingNumber(word.substr(2)));
  } else if (word.starts_with("-p")) {
    line.Device = word.substr(2);
  } else if (word.starts_with("-b")) {
    line.Speed = Saturate<uint32_t>(LeadingNumber(word.substr(2)));
  } else if (word == "-l") {
    line.Local = line.Daemon = true;
  } else if (word == "-daemon") {
    line.Daemon = true;
  } else if (EqualsNoCase(word, "NODELIST")) {
    line.Nodelist = true;
  } else {
    line.MailFlags |= FlagsOf(word);
    return FlagsOf(word) != 0;
  }
  return true;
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
    } else if (!TakeOption(*word, line)) {
      names.emplace_back(*word);
    }
  }
  line.ConfigName = FileName(names, 0, "VESK_CONFIG");
  line.ChannelName = FileName(names, 1, "VESK_CHANNEL");
  return line;
}
