/*
 * Builds one message in stages: the constructor sets up a header to All, Answer may turn it into a
 * reply, and Edit leads through the dialog and the editor to Store. Answer must come before Edit,
 * because StartingText takes its greeting and quotes from what Answer left in Header and Quoted.
 * The message base is shared with the reader, and both Answer and Store change what is loaded in
 * it, so the draft keeps its own copies.
 */
#include "tools/reader/draft.h"

#include "mailstore/compose.h"
#include "mailstore/msgid.h"
#include "tools/reader/correspondents.h"
#include "tools/reader/popups.h"
#include "tools/reader/screen.h"
#include "tools/reader/text_editor.h"
#include "vesk_api/config.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"
#include "widgets/fields.h"

namespace {

// Leaves seven of the editor's 79 columns for the prefix, which takes three besides the initials.
constexpr int QuoteWidth = 72;
constexpr int SubjectColumns = 68;

// "John Doe" gives " JD> ".
std::string QuotePrefix(std::string_view name) {
  std::string initials;
  for (const std::string_view word : SplitWords(name, " ")) initials += word.front();
  return Format(" %s> ", initials);
}

// Only the first word is used: "John Doe" gets "Hello, John!", and a draft still addressed to All
// gets "Hello, All!".
std::string Greeting(std::string_view to) {
  const std::string_view name = TakeWord(to, " ");
  return name.empty() ? "Hello!" : Format("Hello, %s!", name);
}

// A FidoNet address has an at sign too, when it names its domain.
bool IsInternetAddress(std::string_view address) { return Contains(address, '@') && !IsPlainAddress(address); }

// The old setter is copied into the lambda before text.Set is replaced, so the new one calls the
// old one and not itself.
TDialogField TrimmedText(TTextRef text, int width) {
  text.Set = [set = text.Set](std::string_view value) { set(TrimLeft(value)); };
  return Text(text, width);
}

}  // namespace

TDraft::TDraft(const TConfig &config, const TReaderArea &area, TMailStore &base)
    : Cfg(config), Area(area), Msg(base), OurAddress(AddressText(config.Addresses.Main())) {
  Header.From = Cfg.Sysop.View();
  Header.FromAddress = OurAddress;
  Header.To = "All";
  Header.Written = Header.Arrived = MDATE::Now();
  Header.Local = true;
}

// Reads the message twice, as the kludges have to be whole for HeaderToAnswer while the quote
// needs wrapped lines. If only the second read fails, the draft is still a reply, without a quote.
void TDraft::Answer(uint32_t number, Quoting quoting) {
  if (!Msg.Read(number, Unwrapped)) return;
  const TMessageHeader original = HeaderToAnswer(Msg);
  const bool byGateway = Area.Special == SpecialBase::EMail && IsInternetAddress(original.FromAddress);
  // For Internet mail the address takes the place of the name, and its at sign is what Store looks
  // for in To.
  Header.To = byGateway ? original.FromAddress : original.From;
  Header.ToAddress = original.FromAddress;
  Header.Subject = original.Subject;
  Header.ReplyTo = number;
  // No other flag: with FileAttach, the subject that the sender chose would name files of ours to be sent to him.
  Header.Private = original.Private;

  if (quoting == Quoting::None || !Msg.Read(number, QuoteWidth)) return;
  Quoted = QuoteLines(Msg.Text, QuotePrefix(original.From), quoting == Quoting::TextAndKludges);
}

void TDraft::Edit() {
  if (!CMsgHeaderDlg()) return;
  const uint32_t position = Msg.Number() + 1;
  DrawHeader(Format("%lu of %lu", position, position), Header, true, {}, SubjectColumns);

  // Made after the dialog, so the greeting follows a changed To. The editor lives outside the
  // loop: when storing fails, the sysop returns to the same text.
  TTextEditor editor(StartingText());
  while (editor.Run() && !Store(editor.Text())) Alert(" Save Message ", "The message could not be saved");
}

bool TDraft::CMsgHeaderDlg() {
  return RunDialog({" New Message ",
                    {7, 2, 14, 76},
                    OkCancel(4),
                    {
                        {0, 1, " From    ", TrimmedText(Header.From, 30)},
                        {0, 42, " From Address ", TrimmedText(Header.FromAddress, 15)},
                        {1, 1, " To      ", TrimmedText(Header.To, 30)},
                        {1, 42, " To Address   ", TrimmedText(Header.ToAddress, 15)},
                        {2, 1, " Subject ", TrimmedText(Header.Subject, 61)},
                    }});
}

TTextLines TDraft::StartingText() const {
  TTextLines text{Greeting(Header.To), ""};
  for (const std::string &line : Quoted) text.Add(line);
  text.Add(" ");
  text.Add(TearLine());
  if (!Area.EchoTag.empty()) text.Add(OriginLine(Cfg.SystemName, OurAddress));
  return text;
}

bool TDraft::Store(const TTextLines &text) {
  // Set anew at each attempt, since reading or a failed store may have left something else in the
  // base.
  Msg.Header() = Header;
  TTextLines lines;
  if (Area.Special == SpecialBase::NetMail || !Area.EchoTag.empty()) {
    // Replies go to the address in the MSGID, so it is the one that the sysop chose to write from.
    lines.Add(MsgIdKludge(IsPlainAddress(Header.FromAddress) ? Header.FromAddress.Str() : OurAddress, Cfg.SystemPath));
  } else if (Area.Special == SpecialBase::EMail && Contains(Header.To, '@')) {
    lines = AddressInternetMail(Header.To.Str(), Msg);
  }
  for (const std::string &line : text) lines.Add(line);
  return Msg.Add(lines);
}
