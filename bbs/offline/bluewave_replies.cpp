// The replies of a Blue Wave reader: messages listed in the .UPL file, and changes to the areas in the .OLC file.
#include "bbs/offline/bluewave.h"

#include "vesk_api/log.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

struct [[gnu::packed]] BWUPL {
  TFixedText<36> From;
  TFixedText<36> To;
  TFixedText<72> Subject;
  uint8_t Unused1[8];
  uint16_t Attributes;
  uint16_t Unused2;
  uint32_t Written;  // seconds since 1970
  uint32_t ReplyTo;  // the number that the packet gave the message answered, or 0
  TFixedText<13> TextFile;
  TFixedText<21> Area;
  uint8_t Unused4[122];
};
static_assert(sizeof(BWUPL) == 320);

namespace {

constexpr size_t ReplyHeaderSize = 256;
constexpr uint16_t ReplyPrivate = 0x0002;

// In the .OLC file, the settings of the packet as a whole; every other section is an area's, named by its key.
constexpr std::string_view GlobalSection = "Global Mail Host Configuration";
constexpr std::string_view AreaChangesKey = "AreaChanges";
constexpr std::string_view TrueValues[] = {"ON", "YES", "TRUE"};

// CR, LF or CR LF ends a line.
TTextLines ReplyLines(std::string_view text) {
  TTextLines lines;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    lines.Add(std::string(line));
    text.remove_prefix(line.size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
  }
  return lines;
}

struct TAreaChanges {
  bool Changed = false;
  std::vector<std::string> Subscribed;
};

TAreaChanges ParseAreaChanges(std::string_view file) {
  TAreaChanges changes;
  std::string_view section;
  for (const std::string_view raw : SplitLines(file)) {
    const std::string_view line = Trim(raw);
    if (line.starts_with('[') && line.ends_with(']')) {
      section = Trim(line.substr(1, line.size() - 2));
      if (!EqualsNoCase(section, GlobalSection)) changes.Subscribed.emplace_back(section);
      continue;
    }
    const size_t equals = line.find('=');
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = equals == line.npos ? "" : Trim(line.substr(equals + 1));
    if (!EqualsNoCase(section, GlobalSection) || !EqualsNoCase(key, AreaChangesKey)) continue;
    changes.Changed = std::ranges::any_of(TrueValues, [&](std::string_view yes) { return EqualsNoCase(value, yes); });
  }
  return changes;
}

// The packet numbers a message by the low bits of its number in the base, which, unlike its place, stays when earlier
// messages are deleted between the download and the upload. The message so numbered is the latest with those bits.
uint32_t AnsweredNumber(TMailStore &base, uint32_t given) {
  const uint32_t highest = base.Highest();
  if (given == 0 || given > UINT16_MAX || highest < given) return 0;
  return highest - ((highest - given) & UINT16_MAX);
}

}  // namespace

bool TBlueWave::FetchReply() {
  const std::vector<std::string> names = ReplyFilesNamed(".upl");
  const bool changes = TakeAreaChanges();
  const auto file = ReadSoleReplyFile(names);
  if (!file) return changes || !names.empty();

  size_t offset = ReplyHeaderSize;
  for (; offset + sizeof(BWUPL) <= file->size(); offset += sizeof(BWUPL)) {
    TakeReply(RecordFrom<BWUPL>(std::string_view(*file).substr(offset)));
  }
  if (offset != file->size()) Refuse(Format("%s is cut short", names[0]));
  return true;
}

void TBlueWave::TakeReply(const BWUPL &record) {
  if (!ChooseReplyArea(record.Area, record.Area, record.Subject)) return;
  const auto name = IsPlainFileName(record.TextFile) ? FindNoCase(WorkPath, record.TextFile) : std::nullopt;
  if (!name) return Refuse(Format("The text of your reply \"%s\" is missing", record.Subject));
  const auto text = ReadReplyFile(*name);
  // Or it could serve any number of replies, and pass for a reply file of another format.
  RemoveFile(WorkPath + *name);
  if (!text) return;

  TMessageHeader reply;
  reply.Private = (record.Attributes & ReplyPrivate) || AnswersPrivate(record.ReplyTo);
  reply.From = record.From.View();
  reply.To = record.To.View();
  reply.Subject = record.Subject;
  reply.Written = MDATE::FromUnixTime(record.Written);
  StoreReply(reply, ReplyLines(*text));
}

// A reader may send the answer to a private message as a public one, quoting it.
bool TBlueWave::AnswersPrivate(uint32_t number) {
  if (number == 0) return false;
  if (!Base) OpenBase();
  const uint32_t answered = Base ? AnsweredNumber(*Base, number) : 0;
  return answered != 0 && Base->ReadHeader(answered) && Base->Private;
}

bool TBlueWave::TakeAreaChanges() {
  const std::vector<std::string> names = ReplyFilesNamed(".olc");
  const auto file = ReadSoleReplyFile(names);
  if (file) ApplyAreaChanges(*file);
  return !names.empty();
}

// The file lists every area that the caller wants; those on offer that it leaves out are no longer wanted.
void TBlueWave::ApplyAreaChanges(std::string_view file) {
  const TAreaChanges changes = ParseAreaChanges(file);
  if (!changes.Changed) return;
  const auto listed = [&](std::string_view key) {
    return std::ranges::any_of(changes.Subscribed,
                               [&](const std::string &wanted) { return EqualsNoCase(wanted, key); });
  };
  for (const std::string &key : changes.Subscribed) {
    if (!ReadOffered(key)) Refuse(Format("Forum %s cannot be added to your packets", key));
  }
  std::vector<std::string> offered;
  for (bool more = Areas.First(); more; more = Areas.Next()) {
    if (IsOnOffer(*User, Areas)) offered.push_back(Areas.Key.Str());
  }
  for (const std::string &key : offered) {
    const bool wanted = listed(key);
    if (wanted != IsTagged(*User, key)) ChangeTag(key, wanted);
  }
}
