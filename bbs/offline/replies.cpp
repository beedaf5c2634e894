// Storing the replies that a format has read, none of whose contents can be trusted.
#include <algorithm>

#include "bbs/files/home.h"
#include "bbs/offline/offline.h"
#include "bbs/terminal/embedded.h"
#include "mailstore/compose.h"
#include "mailstore/factory.h"
#include "mailstore/msgid.h"
#include "vesk_api/access.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// A small archive can unpack to more than the memory holds.
constexpr uint64_t LargestReplyFile = 16 << 20;

// Readers and gateways believe these kludges before the header.
bool NamesASender(std::string_view line) {
  return StartsWithNoCase(line, "\001From:") || StartsWithNoCase(line, "\001Sender:");
}

// A kludge mark within a line would come to begin one when the text is wrapped for reading.
void DropSenderKludges(TTextLines &text) {
  for (std::string &line : text) {
    // Zero bytes go before RemoveIf looks: one in front of a sender kludge would hide it from the
    // test and vanish later.
    std::erase(line, '\0');
    // The first character is spared, so a line that is a kludge stays one. An empty line has no
    // begin() + 1.
    if (!line.empty()) line.erase(std::remove(line.begin() + 1, line.end(), KludgeMark), line.end());
  }
  text.RemoveIf(NamesASender);
}

// Steps back from the cursor over what cannot be part of a message's ending; null when nothing else is left.
const std::string *SkipBackToText(TTextLines &text, const std::string *line) {
  while (line && (Trim(*line).empty() || IsControlLine(*line))) line = text.Previous();
  return line;
}

// "---" alone or followed by a blank counts; "----" does not.
bool IsTearLine(const std::string *line) { return line && (*line == "---" || line->starts_with("--- ")); }

// Gives the text the ending of an echomail message, a tear line and then an origin line, adding
// only what is missing. Blank lines and kludges after or between the two do not count as text.
void CompleteEnding(TTextLines &text, const MESSAGE &area, const TConfig &config) {
  const std::string *last = SkipBackToText(text, text.Last());
  if (last && last->starts_with(OriginMark)) {
    if (IsTearLine(SkipBackToText(text, text.Previous()))) return;
    // The search back for a tear line has moved the cursor. Comparing addresses returns it to this
    // very origin line, not to an earlier line with the same words.
    text.Find([&](const std::string &line) { return &line == last; });
    text.InsertBefore(TearLine());
    return;
  }
  if (!IsTearLine(last)) {
    text.Add("");
    text.Add(TearLine());
  }
  text.Insert(OriginLine(GetOrigin(area, config), AreaAddress(area, config)));
}

}  // namespace

void TOffline::AddKludges(TTextLines &text, const MESSAGE &area) const {
  if (!area.EchoMail) return;
  const auto find = [&](std::string_view prefix) {
    return text.Find([&](const std::string &line) { return line.starts_with(prefix); });
  };
  // An id that the reader gave is kept; a new one goes ahead of the first line.
  if (!find(MsgIdPrefix)) {
    text.First();
    text.InsertBefore(MsgIdKludge(AreaAddress(area, *Cfg), Cfg->SystemPath));
  }
  if (!find("\001PID: ")) text.Insert(PidKludge());
  CompleteEnding(text, area, *Cfg);
}

std::vector<std::string> TOffline::ReplyFilesNamed(std::string_view extension) const {
  std::vector<std::string> names = ListDirectory(WorkPath);
  std::erase_if(names, [&](const std::string &name) { return !IsNamedForPacket(*Cfg, name, extension); });
  return names;
}

// No name gives nullopt without a refusal, while several names, or a file that cannot be read,
// give it with one. The caller tells these apart by whether names is empty.
std::optional<std::string> TOffline::ReadSoleReplyFile(std::span<const std::string> names) {
  if (names.empty()) return std::nullopt;
  if (names.size() == 1) return ReadReplyFile(names[0]);
  Refuse(Format("%s and %s cannot both be read as your replies", names[0], names[1]));
  return std::nullopt;
}

std::optional<std::string> TOffline::ReadReplyFile(std::string_view name) {
  const std::string path = JoinPath(WorkPath, name);
  // The size is checked before the read, so that an oversized file is not loaded. One of exactly
  // 16777216 bytes is still accepted.
  const bool tooLarge = FileInfo(path).value_or(TFileInfo{}).Size > LargestReplyFile;
  // An unpacked archive may contain a link that leads out of WorkPath; its target must not be read
  // as a reply.
  auto bytes = tooLarge ? std::nullopt : ReadFile(path, Links::DontFollow);
  if (!bytes) Refuse(Format(tooLarge ? "%s is too large" : "%s could not be read", name));
  return bytes;
}

// Records the refusal and tells both the log and the caller, but stops nothing: the calling method
// has to return by itself.
void TOffline::Refuse(std::string_view reason) {
  Refused = true;
  Log->Write("!%s", reason);
  Embedded->Printf("\n" LIGHT_MAGENTA "%s\n", reason);
}

bool TOffline::ChooseReplyArea(std::string_view key, std::string_view label, std::string_view subject) {
  // Base belongs to the area in Areas, so it is dropped before Areas.Read moves on. For the same
  // key it stays open, and several replies in a row to one area share it.
  if (!EqualsNoCase(key, Areas.Key)) Base.reset();
  if (key.empty() || !Areas.Read(key)) {
    Refuse(Format("Unknown Forum %s, Skipping your reply \"%s\"", label, ReplaceControls(subject, ' ')));
    return false;
  }
  Log->Write(":Message Area: %s - %s", Areas.Key, Areas.Display);
  return true;
}

bool TOffline::MayStore(std::string_view subject) {
  if (MayWrite(*User, Areas)) return true;
  Refused = true;
  // Chooses only the word for the log: a user of level 10 where WriteLevel is 20 is turned away by
  // "level", one whose level meets both limits by "flags".
  const bool byLevel = User->Level < Areas.Level || User->Level < Areas.WriteLevel;
  Log->Write("!User can't write messages (%s)", byLevel ? "level" : "flags");
  Embedded->Printf(LIGHT_MAGENTA
                   "Sorry, you can't write messages in this Conference (%s): your reply \"%s\" is not "
                   "stored.\n" PAUSE PAUSE,
                   Areas.Key, subject);
  return false;
}

// The caller's name as the user file has it, whatever letter case the reader gave it.
std::string TOffline::SenderOf(const TMessageHeader &reply) const {
  // The reader's From only chooses between the user's two names. Any other name falls back to
  // User->Name, so a reply cannot be stored under somebody else's.
  const bool byRealName = !EqualsNoCase(reply.From, User->Name) && EqualsNoCase(reply.From, User->RealName);
  return byRealName ? User->RealName.Str() : User->Name.Str();
}

// StoreReply and WasStored must both come through here, or a reply stored once would not be known
// again. The date, the private flag and a completed addressee have no part in the digest.
uint64_t TOffline::DigestOf(std::string_view key, const TMessageHeader &reply, const TTextLines &text) const {
  return TStoredReplies::Digest(key, SenderOf(reply), ReplaceControls(reply.To, ' '),
                                ReplaceControls(reply.Subject, ' '), text);
}

bool TOffline::WasStored(std::string_view key, const TMessageHeader &reply, const TTextLines &text) const {
  // Without a record no reply counts as stored.
  return Stored && Stored->Has(DigestOf(key, reply, text));
}

// Builds a fresh header and copies into it only chosen fields of the upload, with control
// characters in the addressee and the subject replaced by blanks. A given addressee takes the
// place of the reader's To.
TMessageHeader TOffline::ReplyHeader(const TMessageHeader &reply, std::string_view addressee) const {
  TMessageHeader header;
  header.Local = true;
  header.Private = reply.Private;
  header.From = SenderOf(reply);
  header.To = ReplaceControls(addressee.empty() ? reply.To.View() : addressee, ' ');
  header.Subject = ReplaceControls(reply.Subject, ' ');
  header.Written = reply.Written;
  header.Arrived = MDATE::Now();
  header.FromAddress = reply.FromAddress;
  header.ToAddress = reply.ToAddress;
  // Without a sender's address, both addresses are set here, even if the reply has one for the
  // addressee.
  if (reply.FromAddress.empty())
    header.FromAddress = header.ToAddress = Areas.EchoMail ? AreaAddress(Areas, *Cfg) : "0:0/0";
  return header;
}

// A reply is known by what the reader wrote, before anything here changed it.
void TOffline::StoreReply(const TMessageHeader &reply, TTextLines text, std::string_view addressee) {
  const std::string subject = ReplaceControls(reply.Subject, ' ');
  // The checks run before Base is opened or the text changed, so a reply that fails one leaves the
  // area as it was. MayStore has already told the caller why.
  if (!MayStore(subject)) return;
  if (reply.Private && Areas.EchoMail) {
    return Refuse(
        Format("Your reply \"%s\" is private, and %s is an echomail area, whose messages anyone can read: "
               "it is not stored",
               subject, Areas.Key));
  }
  if (SizeOf(text) > LongestWrittenText) {
    return Refuse(Format("Your reply \"%s\" in %s is longer than %lu bytes: it is not stored", subject, Areas.Key,
                         LongestWrittenText));
  }
  const uint64_t digest = DigestOf(Areas.Key, reply, text);
  if (Stored && Stored->Has(digest)) {
    // A repeated upload is counted apart and does not set Refused.
    StoredBefore++;
    Log->Write(":Reply \"%s\" in %s was stored before", subject, Areas.Key);
    return;
  }
  if (!Base) OpenBase();
  if (!Base) return Refuse(Format("Forum %s takes no offline replies: your reply \"%s\"", Areas.Key, subject));

  // The reader's text is cleaned before AddKludges, which then looks for an existing id, tear line
  // and origin line in what is left.
  DropSenderKludges(text);
  if (!PacketFormat.FromNode) DropNetworkLines(text);
  AddKludges(text, Areas);
  Base->New();
  Base->Header() = ReplyHeader(reply, addressee);
  if (!Base->Add(text)) return Refuse(Format("Your reply \"%s\" could not be stored in %s", subject, Areas.Key));
  // The digest is recorded only once the message is in the base, so a reply that failed can be
  // uploaded again. If recording fails, the message stays and only the log hears of it.
  if (Stored && !Stored->Add(digest)) Log->Write("!Can't write %s", Stored->Path());

  const uint32_t number = Base->Highest();
  // The caller is shown the position in the base; the log has the lasting number as well.
  const uint32_t position = Base->UidToMsgn(number);
  CountMessages(Areas, *Base);
  if (!Areas.Update()) Log->Write("!Can't update area %s", Areas.Key);
  Log->Write(":Written message #%lu (%lu)", position, number);
  Embedded->Printf("\n" YELLOW "<<< CONFIRMED: MESSAGE #%lu WRITTEN TO DISK >>>\n", position);
}
