/*
 * Turns a loaded message into what the caller sees: a full-screen or plain header, the body in
 * pages, and the links to related messages. ShownHeader first works out the names and addresses to
 * display, in a copy that leaves the stored header alone. The body and the pager share one row
 * count, which MoreQuestion either carries on or replaces by a signal to stop or to start a new
 * page. Display marks the message received after it has drawn everything; DisplayText does neither
 * paging nor marking.
 */
#include "bbs/messages/viewer.h"

#include <algorithm>
#include <utility>

#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "mailstore/address_line.h"
#include "mailstore/compose.h"
#include "vesk_api/address.h"
#include "vesk_api/language.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int PlainHeaderRows = 4;
constexpr int ReplyLinkRows = 2;
constexpr int ScreenColumns = 80;
// Title and rule share these columns. The title is cut to 76, so at least one column of rule
// remains: a title of 10 characters leaves 67.
constexpr size_t TitleAndRule = 77;
constexpr size_t AroundHint = 3;  // a blank on either side, and the one dash after it
constexpr int Noon = 12;

// FlagWords walks this table from the top, so the order here is the order in which the flags are
// shown.
constexpr std::pair<bool TMessageFlags::*, TText> FlagTexts[] = {
    {&TMessageFlags::Received, TText::MessageFlagRcv},    {&TMessageFlags::Sent, TText::MessageFlagSnt},
    {&TMessageFlags::Private, TText::MessageFlagPvt},     {&TMessageFlags::Crash, TText::MessageFlagCra},
    {&TMessageFlags::KillSent, TText::MessageFlagKS},     {&TMessageFlags::Local, TText::MessageFlagLoc},
    {&TMessageFlags::Hold, TText::MessageFlagHld},        {&TMessageFlags::FileAttach, TText::MessageFlagAtt},
    {&TMessageFlags::FileRequest, TText::MessageFlagFrq}, {&TMessageFlags::InTransit, TText::MessageFlagTrs},
};

std::string DateField(char letter, const MDATE &date, const TLanguage &language) {
  switch (letter) {
    case 'A': return date.Hour < Noon ? "am" : "pm";
    case 'B': return Format("%2d", date.Month >= 1 && date.Month <= 12 ? date.Month : 1);
    case 'C': return Format("%-3.3s", language.Month(date.Month));
    case 'D': return Format("%2d", date.Day);
    // Hour 13 gives " 1" and 12 stays 12. Hour 0 is shown as " 0", with "am" from %A.
    case 'E': return Format("%2d", date.Hour > Noon ? date.Hour - Noon : date.Hour);
    case 'H': return Format("%2d", date.Hour);
    case 'M': return Format("%02d", date.Minute);
    case 'S': return Format("%02d", date.Second);
    case 'Y': return Format("%2d", date.Year % 100);
    case 'Z': return Format("%4d", date.Year);
    default: return {letter};
  }
}

bool NamesFiles(const TMessageHeader &header) { return header.FileAttach || header.FileRequest; }

}  // namespace

// A letter that DateField doesn't know stands for itself, so "%%" gives one percent sign. A lone
// '%' at the end of the format is dropped.
std::string BuildDate(std::string_view format, const MDATE &date, const TLanguage &language) {
  std::string text;
  for (size_t i = 0; i < format.size(); i++) {
    if (format[i] != '%') {
      text += format[i];
    } else if (++i < format.size()) {
      text += DateField(format[i], date, language);
    }
  }
  return text;
}

std::string MessageDate(const MDATE &date, const TLanguage &language) {
  return BuildDate(language.Text(TText::MessageDate), date, language);
}

TMessageHeader ShownHeader(const TMailStore &base, ViewedIn place) {
  TMessageHeader header = base.Header();
  bool fromSeen = false;
  bool toSeen = false;
  // A message written here has the board's address in its header. An origin line in its text can only have been
  // typed by its writer (older versions stored those), and says nothing about where it comes from.
  const bool originCounts = place != ViewedIn::Mailbox && !base.Local;
  for (const std::string_view line : base.Text) {
    // An origin line ends the search and overrides the sender's address from an earlier kludge.
    // The names stay as they are by then, and the addressee is left without an address.
    if (originCounts && line.starts_with(OriginMark)) {
      header.ToAddress.clear();
      header.FromAddress = AddressInOrigin(line);
      break;
    }
    const bool from = line.starts_with(FromLineKludge);
    if (!from && !line.starts_with(ToLineKludge)) continue;
    // The first kludge found clears both addresses, so that a stored one is not shown beside one
    // from the text. The second kind clears its own side only, which keeps what the first has set:
    // after a From line, a To line leaves FromAddress alone.
    if (from || !fromSeen) header.FromAddress.clear();
    if (!from || !toSeen) header.ToAddress.clear();
    if (from) ParseAddress(line.substr(FromLineKludge.size()), header.From, header.FromAddress);
    if (!from) ParseAddress(line.substr(ToLineKludge.size()), header.To, header.ToAddress);
    (from ? fromSeen : toSeen) = true;
    if (fromSeen && toSeen) break;
  }
  return header;
}

std::string_view ShownAddress(std::string_view address) {
  constexpr std::string_view ZeroPoint = ".0";
  // An address with any other character, such as a letter or '@', is returned untouched. In a
  // numeric one, an ending of "3.0" becomes "3", while "3.10" is kept whole. The result is a view
  // into the argument, which must outlive it.
  if (!std::ranges::all_of(address, [](char c) { return IsDigit(c) || Contains(":/.", c); })) return address;
  if (AddressKey(ParseAddress(address)) == 0) return {};
  return address.ends_with(ZeroPoint) ? address.substr(0, address.size() - ZeroPoint.size()) : address;
}

void DrawFullHeader(const TSessionContext &caller, const TFullHeader &header) {
  TEmbedded &terminal = *caller.Embedded;
  const std::string_view title = header.Title.substr(0, TitleAndRule - 1);
  terminal.Printf(TText::MessageHdr, title, TitleAndRule - title.size());
  terminal.PrintfAt(HeaderFlagsRow, 1, TText::MessageFlags, header.Number, header.Flags);
  terminal.PrintfAt(HeaderFromRow, 1, TText::MessageFrom, header.From, ShownAddress(header.FromAddress),
                    MessageDate(header.Written, *caller.Language));
  terminal.PrintfAt(HeaderToRow, 1, TText::MessageTo, header.To, ShownAddress(header.ToAddress),
                    header.Arrived ? MessageDate(*header.Arrived, *caller.Language) : "");
  terminal.PrintfAt(HeaderSubjectRow, 1, header.SubjectWording, header.Subject);
  if (header.Hint.empty()) {
    terminal.PrintfAt(HeaderRuleRow, 1, CYAN_ON_BLUE RULE "%c", ScreenColumns);
  } else {
    // A hint of 20 characters gets 57 columns of rule before it: 57, a blank, the hint, a blank
    // and the last dash make 80.
    const size_t ruleBeforeHint = ScreenColumns - header.Hint.size() - AroundHint;
    terminal.PrintfAt(HeaderRuleRow, 1, CYAN_ON_BLUE RULE "%c " YELLOW_ON_BLUE "%s " CYAN_ON_BLUE DASH CYAN,
                      ruleBeforeHint, header.Hint);
  }
  terminal.MoveCursor(HeaderRuleRow + 1, 1);
}

void TMessageViewer::Display(std::string_view title) {
  const bool full = User->FullReader && Embedded->HasGraphics();
  const int headerRows = full ? FullHeaderRows : PlainHeaderRows;
  if (full) {
    ShowFullHeader(title);
  } else {
    Embedded->ClearScreen();
    ShowPlainHeader(ShownHeader(Msg, Place));
  }

  int count = ShowBody(headerRows);
  // ShowReplyLinks stands on the left because it prints the links as well as reporting them;
  // behind the test of Place it would be skipped outside the mailbox. Areas and search add the two
  // rows even when there are no links.
  if (!full && (ShowReplyLinks() || Place != ViewedIn::Mailbox)) count += ReplyLinkRows;
  Embedded->UnbufferBytes();
  // This reads the header into Msg again, so it follows the header, body and links that were drawn
  // from the loaded one.
  SetReceived(*this, Msg, Msg.Id, true);

  // The last page stays on the screen: the prompt that follows is written below it.
  if (Embedded->More && (count > headerRows || count == MoreNonStop)) Embedded->MoreQuestion(MoreFullPage);
}

void TMessageViewer::DisplayText() {
  Embedded->Printf("\n");
  // Passes the stored header itself, so the names come from the base and not from kludges in the
  // text.
  ShowPlainHeader(Msg);
  for (const std::string &line : Msg.Text) {
    if (Embedded->AbortSession()) break;
    ShowLine(line);
  }
  Embedded->UnbufferBytes();
}

std::string_view TMessageViewer::PlainWording(TText id) const {
  static const TLanguage english;
  // Outside the search the wording comes from a default-constructed TLanguage, built once at the
  // first call and shared by all viewers.
  return (Place == ViewedIn::Search ? *Language : english).Text(id);
}

std::string TMessageViewer::FlagWords() const {
  std::string words;
  for (const auto &[flag, text] : FlagTexts) {
    if (Msg.Flags().*flag) words += Language->Text(text);
  }
  return words;
}

// Links are kept as uids, and the caller is shown message numbers, so each one goes through
// UidToMsgn. The pack passes just as many links as the chosen text needs: two, one or none.
std::string TMessageViewer::NumberText() {
  const auto text = [&](TText id, auto... links) {
    return Format(Language->Text(id), Msg.UidToMsgn(Msg.Id), Msg.Number(), Msg.UidToMsgn(links)...);
  };
  if (Msg.ReplyTo != 0 && Msg.NextReply != 0) return text(TText::MessageNumber3, Msg.ReplyTo, Msg.NextReply);
  if (Msg.ReplyTo != 0) return text(TText::MessageNumber1, Msg.ReplyTo);
  if (Msg.NextReply != 0) return text(TText::MessageNumber2, Msg.NextReply);
  return text(TText::MessageNumber);
}

void TMessageViewer::ShowFullHeader(std::string_view title) {
  const TMessageHeader header = ShownHeader(Msg, Place);
  DrawFullHeader(*this, {.Title = title,
                         .Number = NumberText(),
                         .Flags = FlagWords(),
                         .From = header.From,
                         .FromAddress = header.FromAddress,
                         .Written = header.Written,
                         .To = header.To,
                         .ToAddress = header.ToAddress,
                         .Arrived = header.Arrived,
                         .SubjectWording = NamesFiles(header) ? TText::MessageFile : TText::MessageSubject,
                         .Subject = header.Subject});
}

void TMessageViewer::ShowPlainHeader(const TMessageHeader &header) {
  Embedded->Printf(PlainWording(TText::ReaderFrom), header.From, FlagWords());
  Embedded->Printf(PlainWording(TText::ReaderTo), header.To, Msg.UidToMsgn(Msg.Id),
                   MessageDate(header.Written, *Language));
  Embedded->Printf(PlainWording(NamesFiles(header) ? TText::ReaderFile : TText::ReaderSubject), header.Subject);
}

bool TMessageViewer::ShowLine(std::string_view line) {
  // Later tests override earlier ones. A '>' anywhere makes a quote, a control line becomes a
  // kludge or is hidden, and a tear or origin line wins over a quote unless QuotesFirst is set.
  // False means that nothing was printed, and ShowBody then leaves its count alone.
  TText wording = Contains(line, '>') ? TText::MessageQuote : TText::MessageText;
  if (IsControlLine(line)) {
    if (!ShowKludges) return false;
    wording = TText::MessageKludge;
  } else if (IsTearOrOrigin(line) && !(QuotesFirst && wording == TText::MessageQuote)) {
    wording = TText::MessageOrigin;
  }
  Embedded->Printf(wording, IsKludge(line) ? line.substr(1) : line);
  return true;
}

int TMessageViewer::ShowBody(int headerRows) {
  int count = headerRows;
  for (const std::string &line : Msg.Text) {
    if (count == MoreStop || Embedded->AbortSession()) break;
    if (!ShowLine(line)) continue;
    // MoreQuestion may answer with a signal in place of a count, so the old count is kept to tell
    // ClearBody how far down the page went. With 6 header rows and a previous count of 23, rows 25
    // up to 7 are cleared, and the next page starts on row 7.
    const int previous = std::exchange(count, Embedded->MoreQuestion(count));
    if (count == MoreNewPage) {
      ClearBody(previous + 1, headerRows);
      count = headerRows;
    }
  }
  return count;
}

bool TMessageViewer::ShowReplyLinks() {
  const auto show = [&](TText id, auto... links) { Embedded->Printf(PlainWording(id), Msg.UidToMsgn(links)...); };
  if (Msg.ReplyTo != 0 && Msg.NextReply != 0) {
    show(TText::MessageIsBoth, Msg.ReplyTo, Msg.NextReply);
  } else if (Msg.ReplyTo != 0) {
    show(TText::MessageIsReply, Msg.ReplyTo);
  } else if (Msg.NextReply != 0) {
    show(TText::MessageSeeAlso, Msg.NextReply);
  }
  // Display needs to know whether a line was printed, since the links take up rows on the page.
  return Msg.ReplyTo != 0 || Msg.NextReply != 0;
}

// Upwards from the row behind the counted ones, which leaves the cursor below the header.
void TMessageViewer::ClearBody(int count, int headerRows) {
  for (int row = count + 1; row > headerRows; row--) Embedded->PrintfAt(row, 1, CLEAR_EOL);
}
