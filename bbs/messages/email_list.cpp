// The list of the mailbox: a pick list, or plain lines for a terminal without cursor movement.
#include "bbs/messages/email.h"
#include "bbs/messages/list_texts.h"
#include "bbs/messages/privacy.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "vesk_api/language.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t AnswerLength = 10;
constexpr int RuleAfterTitle = 61;
constexpr char PickListRule[] = "=====  ==========================  ==========================================\n";

// What the caller asked to have listed.
struct TMailSelection {
  TMailStore &Base;
  bool ToMe;
  TMessageFilter Wanted;
  TReadingStart Start;

  uint32_t First() const { return After(Start.From.value_or(0)); }
  uint32_t After(uint32_t number) const { return FindMessage(Base, number, Start.Forward, Wanted); }
};

struct TMailRow {
  uint32_t Number;
  uint32_t Position;
  std::string Text;
};

class TMailList : public TListingsOf<TMailRow> {
 public:
  TMailList(const TSessionContext &context, const TMailSelection &selection)
      : TListingsOf(context), Selection(selection), Msg(selection.Base) {}

 private:
  void Begin() override {
    for (uint32_t number = Selection.First(); number != 0; number = Selection.After(number)) {
      const std::string_view name = Selection.ToMe ? Msg.From : Msg.To;
      Items.push_back({number, Msg.UidToMsgn(number), Format("%-26.26s  %-42.42s", name, Msg.Subject)});
    }
  }

  void PrintTitles() override {
    Embedded->Printf("\f" LIGHT_CYAN "E-Mail " LIGHT_GREEN "- " LIGHT_CYAN "Electronic Mail" CLEAR_EOL "\n");
    Embedded->Printf(LIGHT_GREEN "    #  %-26s  Subject\n%s", Selection.ToMe ? "From" : "To", PickListRule);
    Embedded->PrintfAt(FooterRow(), 1, PickListRule);
    ShowPickListKeys(*Embedded, "a message", "reads");
  }

  void PrintLine() override { Embedded->Printf(LIGHT_CYAN "%-5u  " YELLOW "%s\n", Item().Position, Item().Text); }
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, INVERSE "%-5u" YELLOW, Item().Position); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, LIGHT_CYAN "%-5u" YELLOW, Item().Position); }

  void Select() override {
    RedrawAll();
    if (!Msg.Read(Item().Number, DisplayWidth) || !IsOwn(*this, Msg)) {
      Embedded->ClearScreen();
      Embedded->Printf(NotAvailableText);
      return Embedded->PressEnter();
    }
    ShowHeader(ShownHeader(Msg, ViewedIn::Mailbox));
    TMessageViewer viewer(*this, Msg, ViewedIn::Mailbox);
    viewer.QuotesFirst = true;
    const int count = viewer.ShowBody(FullHeaderRows);
    if (count == MoreStop) return;

    Embedded->Printf("\n" LIGHT_CYAN);
    if (Embedded->MoreQuestion(count) != MoreNewPage) Embedded->PressEnter();
  }

  void ShowHeader(const TMessageHeader &header) {
    Embedded->Printf("\f" LIGHT_BLUE "= " YELLOW "Electronic Mail " LIGHT_BLUE REPEAT "=%c\n", RuleAfterTitle);
    Embedded->Printf(LIGHT_GREEN "    Msg: " YELLOW "%lu\n", Item().Position);
    ShowParty("From", header.From, header.FromAddress, header.Written);
    ShowParty("To", header.To, header.ToAddress, header.Arrived);
    Embedded->Printf(LIGHT_GREEN "Subject: " YELLOW "%s\n" LIGHT_BLUE REPEAT "=%c\n", header.Subject, DisplayWidth);
  }

  void ShowParty(std::string_view label, std::string_view name, std::string_view address, const MDATE &date) {
    Embedded->Printf(LIGHT_GREEN "%7s: " YELLOW "%-35.35s " WHITE "%-16.16s " GREY "%02d %3.3s %d %2d:%02d\n", label,
                     name, address, date.Day, Language->Month(date.Month), date.Year, date.Hour, date.Minute);
  }

  const TMailSelection &Selection;
  TMailStore &Msg;
};

void ListPlainly(TEmbedded &terminal, const TMailSelection &selection) {
  ShowFoundHeading(terminal);
  int count = FoundHeadingRows;
  for (uint32_t number = selection.First(); number != 0; number = selection.After(number)) {
    count = terminal.MoreQuestion(count);
    if (count == MoreStop || terminal.AbortSession()) break;
    if (count == MoreNewPage) {
      ShowFoundHeading(terminal);
      count = FoundHeadingRows;
    }
    ShowFoundRow(terminal, selection.Base);
  }
  terminal.Printf("\n" YELLOW "End of list! " PRESS_ENTER);
}

// True for the mail to the caller, which Enter alone means too; nothing when the session aborts.
std::optional<bool> AskWhichMail(TEmbedded &terminal) {
  for (;;) {
    terminal.Printf("\n" LIGHT_CYAN "Read messages (F)rom you or (T)o you (? for help)? " GREY);
    const std::string answer = terminal.Input(AnswerLength);
    if (terminal.AbortSession()) return std::nullopt;
    if (answer.empty() || StartsWithNoCase(answer, "T")) return true;
    if (StartsWithNoCase(answer, "F")) return false;
    if (answer == "?") terminal.Printf("\n" GREY "F lists the mail that you wrote, T the mail that was sent to you.\n");
  }
}

}  // namespace

void TEMail::BriefList() {
  const auto base = OpenMailboxBase(*this);
  if (!base || base->Number() == 0) return;
  const std::optional<bool> toMe = AskWhichMail(*Embedded);
  if (!toMe) return;

  TMailSelection selection{*base, *toMe, [&](const TMessageHeader &mail) {
                             return *toMe ? IsAddressedTo(*this, mail) : IsWrittenBy(*this, mail);
                           }};
  if (selection.First() == 0) {
    return Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, there are no messages %s.\n" PAUSE PAUSE,
                            *toMe ? "in your mailbox" : "from you in the database");
  }
  selection.Start = AskWhereToStart(*this, *base, true);
  if (Embedded->AbortSession()) return;
  if (!Embedded->HasGraphics()) return ListPlainly(*Embedded, selection);

  if (!selection.Start.From) {
    selection.Wanted = [&](const TMessageHeader &mail) { return !mail.Received && IsAddressedTo(*this, mail); };
  }
  TMailList(*this, selection).Run();
}
