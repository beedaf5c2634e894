/*
 * Collects the fields of an area message, hands the text to the editing of TLetterEditor, and
 * stores the result in the borrowed base. Write() asks for addressee and subject, Reply() takes
 * them from the original, and Forward() copies the loaded message without an editing step. Save()
 * starts a new message in that same base, so whatever is needed from an original has to be copied
 * out before it runs.
 */
#include "bbs/messages/msg_editor.h"

#include "bbs/terminal/embedded.h"
#include "mailstore/compose.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/support/text.h"

namespace {

// Leaves room for the prefix of a quoted line: " AB> " takes 5 columns, which makes 77.
constexpr int QuoteWidth = 72;

}  // namespace

TMsgEditor::TMsgEditor(const TSessionContext &context, const MESSAGE &area, TMailStore &base)
    : TLetterEditor(context, area.Display), Area(area), Msg(base) {
  // In other areas Address stays as the base class set it. Save() uses it for both sender and
  // addressee.
  if (area.EchoMail) Address = AreaAddress(area, *Cfg);
}

void TMsgEditor::WarnOfEchomail() {
  if (!Area.EchoMail) return;
  Embedded->Printf("\n" LIGHT_RED "You are entering a message into an " LIGHT_MAGENTA "ECHOMAIL " LIGHT_RED
                   "conference which is to be\ntransmitted and read on other BBSes\n\n");
}

bool TMsgEditor::Write() {
  WarnOfEchomail();
  ShowField("From", From);
  To.clear();
  Subject.clear();
  if (!InputTo()) return Abort();
  if (!Embedded->AbortSession()) InputSubject();
  Clear();
  return !Embedded->AbortSession() && Edit();
}

bool TMsgEditor::Reply(uint32_t number) {
  if (!LoadOriginal(Msg, number, QuoteWidth, ViewedIn::Area)) return false;
  // LoadOriginal() must have run, since it supplies both the text and the To whose initials mark
  // the quoted lines.
  Quotable = QuoteLines(Msg.Text, Format(" %s> ", Initials(To)));

  WarnOfEchomail();
  ShowField("From", From);
  ShowField("To", To);
  ShowField("Subject", Subject);
  return !Embedded->AbortSession() && Edit();
}

void TMsgEditor::ShowPrevious(std::string_view label, std::string_view value) {
  if (!value.empty()) Embedded->Printf("\n" WHITE "%s: " LIGHT_RED "%s\n", label, value);
}

bool TMsgEditor::InputTo() {
  ShowPrevious("To", To);
  To = AskField("To", NameLength);
  // An empty addressee makes Write() abort, whereas an empty subject is accepted.
  return !To.empty();
}

void TMsgEditor::InputSubject() {
  ShowPrevious("Subject", Subject);
  Subject = AskField("Subject", SubjectLength);
}

void TMsgEditor::Forward() {
  for (;;) {
    Embedded->Printf("\n" LIGHT_GREEN "Who do you wish to send this message to?\n" LIGHT_CYAN
                     "Enter User-Name, ? for help, or RETURN for 'All': ");
    To = Embedded->Input(NameLength, InputCapitalize);
    if (To.empty() || Embedded->AbortSession()) return;
    if (!EqualsNoCase(To, {&Language->HelpKey, 1})) break;
    Embedded->DisplayFile("FORWDHLP");
  }
  // An Internet address is put in lower case, which undoes the capitals that the input gave it.
  if (Contains(To, '@')) To = ToLower(To);

  // Subject, original addressee and text come from the message still loaded in Msg, so they are
  // gathered before Store().
  Subject = Format("%s (Fwd)", Msg.Subject);
  Text = {Format(" * Originally for %s", Msg.To), Format(" * Forwarded by %s", From), ""};
  CopyText(Msg);
  if (Store()) Menu();
}

bool TMsgEditor::Save() {
  Msg.New();
  Msg.Header() = NewHeader();
  Msg.FromAddress = Msg.ToAddress = Address;
  if (!Msg.Add(StampedFor(Area, *Cfg, WrittenText()))) return ReportNotStored(Format("area %s", Area.Key));

  // The message just added has the highest number. Number keeps that, while the caller is told the
  // position.
  Number = Msg.Highest();
  const uint32_t position = Msg.UidToMsgn(Number);
  Log->Write(":Written message #%lu (%lu)", position, Number);
  Embedded->Printf("\n" YELLOW "<<< CONFIRMED: MESSAGE #%ld WRITTEN TO DISK >>>\n" PAUSE PAUSE, position);
  return true;
}
