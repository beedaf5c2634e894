// The lists of an area's messages: a row for each, plain or to pick from, or a block of header lines for each.
#include "bbs/messages/message.h"
#include "bbs/messages/navigation.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "vesk_api/language.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t StartAnswerLength = 15;
constexpr int PlainHeaderRows = 2;
constexpr int TitleHeaderRows = 3;
// The " - " between the two adds 3 columns. A key of 8 characters leaves 68 for the description,
// and 8 + 3 + 68 makes 79.
constexpr size_t TitleWidth = 76;  // for key and description, in one row

void ShowPlainHeader(TEmbedded &terminal) {
  terminal.Printf("\f" WHITE "    #  From                    To                     Subject\n");
  // These widths must agree with the columns that PlainList() prints: 5, 22, 21 and 23, with two
  // blanks between them.
  terminal.Printf(RULE "%c  " RULE "%c  " RULE "%c  " RULE "%c\n", 5, 22, 21, 23);
}

}  // namespace

// Number is what loads the message and Position what the caller sees. The header is a copy, since
// the base's own is overwritten as the search goes on.
struct TMessageRow {
  uint32_t Number;
  uint32_t Position;
  TMessageHeader Header;
};

// Reads only a page ahead of the bar, so that a large area opens as fast as a small one.
class TMessageList : public TListingsOf<TMessageRow> {
 public:
  // The list begins above the number `from`.
  TMessageList(TMessage &reader, uint32_t from) : TListingsOf(reader), Reader(reader), Reached(from) {}

 private:
  void ReadAhead() {
    // With a page of 20 rows and the bar on row 0, this reads until there are 41 rows or the
    // messages run out. Complete has to end the loop for good: Reached is 0 by then, and another
    // search would start from the first message and list everything twice.
    while (!Complete && Items.size() <= Current + 2 * PageLength()) {
      Reached = Reader.FindVisible(Reached, true);
      Complete = Reached == 0;
      if (!Complete) Items.push_back({Reached, Reader.Msg->UidToMsgn(Reached), Reader.Msg->Header()});
    }
  }

  void Begin() override { ReadAhead(); }

  void Down() override {
    // Reading comes before the move, so that the base class finds the rows that it is to move
    // into.
    ReadAhead();
    TListings::Down();
  }

  void PageDown() override {
    ReadAhead();
    TListings::PageDown();
  }

  void PrintRule() { Embedded->Printf(WHITE RULE "%c  " RULE "%c  " RULE "%c  " RULE "%c\n", 5, 20, 20, 28); }

  void PrintTitles() override {
    const MESSAGE &area = Reader.MsgData;
    Embedded->Printf("\f" LIGHT_CYAN "%s " LIGHT_GREEN "- " LIGHT_CYAN "%s" CLEAR_EOL "\n", area.Key,
                     area.Display.View().substr(0, TitleWidth - area.Key.size()));
    Embedded->Printf(WHITE "    #  From                  To                    Subject\n");
    PrintRule();
    Embedded->MoveCursor(FooterRow(), 1);
    PrintRule();
    Embedded->Printf(YELLOW "Use your arrow keys or CTRL-X / CTRL-E to hilight an area, RETURN selects it.\n");
    Embedded->Printf(YELLOW "Hit CTRL-V for next page, CTRL-Y for previous page, or X to exit.");
  }

  void PrintLine() override {
    const TMessageHeader &header = Item().Header;
    // The caller's own name is shown in red, on one side at most: in a message from the caller to
    // himself, the sender is marked and the addressee is not.
    const bool fromCaller = EqualsNoCase(header.From, User->Name);
    const bool toCaller = !fromCaller && EqualsNoCase(header.To, User->Name);
    Embedded->Printf(GREY "%5lu  ", Item().Position);
    Embedded->Printf(fromCaller ? LIGHT_RED "%-20.20s  " : YELLOW "%-20.20s  ", header.From);
    Embedded->Printf(toCaller ? LIGHT_RED "%-20.20s  " : LIGHT_GREEN "%-20.20s  ", header.To);
    Embedded->Printf(LIGHT_CYAN "%-.28s\n", header.Subject);
  }

  // The bar covers the position alone, so moving it leaves the colours of the other columns
  // intact.
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, INVERSE "%5lu" GREY, Item().Position); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, GREY "%5lu" GREY, Item().Position); }

  void Select() override {
    RedrawAll();
    Embedded->ClearScreen();
    // The row may be older than the base, so the message is loaded afresh. A refusal waits for
    // Enter and leaves Shown as it was; after a success, Reply() and the other commands on the
    // current message work on this one.
    if (!Reader.View().LoadOrRefuse(Item().Number)) return Embedded->PressEnter();
    Reader.Shown = Item().Number;
    Reader.View().DisplayFromList();
  }

  TMessage &Reader;
  uint32_t Reached;  // the number of the last row
  bool Complete = false;
};

void TMessage::BriefList() {
  if (!Msg || Msg->Number() == 0) return;
  Embedded->Printf("\n" WHITE "Start displaying at which msg# (\"=\" for current): ");
  const std::string answer = Embedded->Input(StartAnswerLength);
  if (answer.empty() || Embedded->AbortSession()) return;

  // "=" gives a number straight from the tag, while a typed answer is a position and has to be
  // converted.
  const uint32_t start = answer == "=" ? LastReadNumber() : Msg->MsgnToUid(TypedPosition(answer));
  // The search meets numbers above from, so one is taken off: if position 12 is number 57, from
  // becomes 56 and 57 is the first row. A start of 0 or beyond the highest number lists from the
  // beginning.
  const uint32_t from = start != 0 && start <= Msg->Highest() ? start - 1 : 0;
  if (User->FullScreenLists && Embedded->HasGraphics()) {
    TMessageList(*this, from).Run();
  } else {
    PlainList(from);
  }
}

void TMessage::PlainList(uint32_t from) {
  ShowPlainHeader(*Embedded);
  int count = 1;
  while (count != MoreStop && !Embedded->AbortSession() && (from = FindVisible(from, true)) != 0) {
    // The question comes before the row, so that a new page has its heading above the message
    // already found.
    count = Embedded->MoreQuestion(count);
    if (count == MoreNewPage && Embedded->More) {
      ShowPlainHeader(*Embedded);
      count = PlainHeaderRows;
    }
    Embedded->Printf(GREY "%5lu  " YELLOW "%-22.22s  " LIGHT_GREEN "%-21.21s  " LIGHT_CYAN "%-.23s\n",
                     Msg->UidToMsgn(from), Msg->From, Msg->To, Msg->Subject);
  }
  if (count > PlainHeaderRows) Embedded->PressEnter();
}

void TMessage::TitleList() {
  if (!Msg || Msg->Number() == 0) return;
  const uint32_t lastRead = LastReadNumber();
  const TReadingStart start = AskWhereToStart(*this, *Msg, lastRead < Msg->Highest(), InputHotKey | InputNumber);
  if (Embedded->AbortSession()) return;

  int count = TitleHeaderRows;
  Embedded->Printf(LIGHT_GREEN "FORUM: %s\n", MsgData.Key);
  if (!MsgData.Moderator.empty()) {
    Embedded->Printf(LIGHT_GREEN "Forum-Op: %s\n", MsgData.Moderator);
    // TitleHeaderRows covers the forum, the topic and the blank line; the moderator adds a fourth
    // row.
    count++;
  }
  Embedded->Printf(LIGHT_GREEN "Forum Topic: %s\n\n", MsgData.Display);

  uint32_t number = start.From.value_or(lastRead);
  // Listing titles stores no last-read pointer and leaves Shown alone, so the next reading starts
  // where it would have without the list.
  while (count != MoreStop && !Embedded->AbortSession() && (number = FindVisible(number, start.Forward)) != 0) {
    count = ShowTitle(count);
  }
  Embedded->Printf("\n" YELLOW "End of list!\n");
  if (count > MoreNewPage) Embedded->PressEnter();
}

// Of the loaded header. It gives the position, since that is what the caller types to read or erase the message.
int TMessage::ShowTitle(int count) {
  const MDATE &date = Msg->Written;
  const std::string written =
      Format("%d %s %d %2d:%02d", date.Day, Language->Month(date.Month), date.Year, date.Hour, date.Minute);
  // The count is carried from line to line, so a page may end inside a block. Once the caller has
  // stopped, the remaining header lines are dropped, and the returned count ends the loop in
  // TitleList().
  const auto line = [&](const char *format, const auto &...values) {
    if (count == MoreStop) return;
    Embedded->Printf(format, values...);
    count = Embedded->MoreQuestion(count);
  };
  line(LIGHT_GREEN "   Date: %-30.30s %30s\n", written, MsgData.Display);
  line("   From: %-40.40s %20s\n", Msg->From, Format("Msg#: %lu", Msg->UidToMsgn(Msg->Id)));
  line("     To: %.70s\n", Msg->To);
  line("Subject: %.70s\n", Msg->Subject);
  Embedded->Printf("\n");
  return Embedded->MoreQuestion(count);
}
