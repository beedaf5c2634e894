/*
 * Turns keys into moves between areas and messages. Obey takes the keys that work without a
 * message base and hands the others to ObeyInBase only when Msg is set, so the methods behind it
 * use Msg unchecked. Number is the message wanted; DisplayMessage loads it and derives Position,
 * Header and Lines from it, and must run again after Number or ShowKludges changes. DisplayText
 * only scrolls through Lines. Enter loads an area's last-read number, and KeepLastRead has to
 * store it before another area replaces it.
 */
#include "tools/reader/reader.h"

#include <algorithm>

#include "mailstore/compose.h"
#include "plyx/keyboard.h"
#include "tools/reader/correspondents.h"
#include "tools/reader/popups.h"
#include "tools/reader/screen.h"
#include "vesk_api/config.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/text.h"

using plyx::altkey;

namespace {

constexpr int64_t ClockInterval = 20;
// A starting point for Previous, which then finds the last message.
constexpr uint32_t AboveAllNumbers = UINT32_MAX;
constexpr size_t ExportWidth = 79;

// A letter does what it does with Alt.
int AsCommand(int key) {
  return plyx::isprintkey(key) && IsLetter(plyx::keychar(key)) ? altkey(plyx::keychar(key)) : key;
}

// Esc once the keyboard has closed.
int AwaitKey() {
  // The clock is drawn before each wait, so it goes on while no key comes. A closed keyboard is
  // tested first and ends the waiting.
  do {
    DrawClock();
  } while (!plyx::kbclosed() && !plyx::kbwait(TimerSet(ClockInterval)));
  return plyx::getxch();
}

}  // namespace

void TReader::Run() {
  DrawReaderFrame(Cfg);
  Enter(TReaderArea::NetMail());
  // The last-read message may be gone by now; then the one after it is shown, or else the last.
  if (Msg && !Msg->ReadHeader(Number)) MoveToNextOrLast();
  DisplayMessage();
  // The netmail behind the list has not been read, so its number is not kept.
  ChangeArea();
  if (plyx::kbclosed()) return;

  while (!plyx::kbclosed() && Obey(AsCommand(AwaitKey()))) continue;
  // Reached after a confirmed exit and after a lost terminal alike, so the place is kept in both
  // cases.
  KeepLastRead();
}

bool TReader::Obey(int key) {
  switch (key) {
    case altkey('X'): return !Confirm(" Quit ");
    case plyx::KeyF1: CHelpDlg(); break;
    case altkey('A'):
      // Must come first, as Enter replaces the area, the base and the number that are stored here.
      KeepLastRead();
      ChangeArea();
      break;
    default:
      if (Msg) ObeyInBase(key);
  }
  return true;
}

void TReader::ObeyInBase(int key) {
  // With 40 lines and 17 rows the last page starts at 23. PgDn goes from 0 to 17 and on to 34, and
  // stays there because 34 is not below 23.
  const bool moreBelow = FirstLine < LastPage();
  switch (key) {
    case plyx::KeyInsert:
    case altkey('E'): return EditMessage(false);
    case altkey('R'): return EditMessage(true);
    // The quote holds kludges just when the screen shows them.
    case altkey('Q'): return EditMessage(true, ShowKludges ? Quoting::TextAndKludges : Quoting::Text);
    case altkey('L'): return CMessageListDlg();
    case altkey('W'): return ExportMessage();
    case altkey('V'): ShowKludges = !ShowKludges; return DisplayMessage();

    case plyx::KeyRight: return Step(&TMailStore::Next, Number);
    case plyx::KeyLeft: return Step(&TMailStore::Previous, Number);
    case plyx::KeyCtrlHome: return Step(&TMailStore::Next, 0);
    case plyx::KeyCtrlEnd: return Step(&TMailStore::Previous, AboveAllNumbers);

    case plyx::KeyDown: return DisplayText(FirstLine + (moreBelow ? 1 : 0));
    case plyx::KeyPageDown: return DisplayText(FirstLine + (moreBelow ? TextRows : 0));
    // May ask for a line before the first; DisplayText brings it back to 0.
    case plyx::KeyUp: return DisplayText(FirstLine - 1);
    case plyx::KeyPageUp: return DisplayText(FirstLine - TextRows);
    case plyx::KeyHome: return DisplayText(0);
    case plyx::KeyEnd: return DisplayText(LastPage());
    default: return;
  }
}

// Areas

void TReader::ChangeArea() {
  const auto chosen = Scan.Choose(Area);
  // Nothing chosen leaves the area, its base and the screen as they are.
  if (!chosen) return;
  Enter(*chosen);
  if (Msg) MoveToNextOrLast();
  DisplayMessage();
}

// Area is set first because the lines after it read it. The caller still has to choose a message
// and display it.
void TReader::Enter(const TReaderArea &area) {
  Area = area;
  Msg = Area.Open(Cfg);
  Number = LoadLastRead(Cfg, Area);
  DrawAreaName(Area.Special ? Area.Key : Area.Description);
}

void TReader::KeepLastRead() {
  if (Msg && !StoreLastRead(Cfg, Area, Number)) Alert(" Last Read ", "Cannot update the user file");
}

// Messages

void TReader::MoveToNextOrLast() {
  // Next moves Number itself, while the search from the end works on a copy, so Number stays
  // usable if that finds nothing either. With messages 3, 7 and 9, Number 7 becomes 9, and 9 stays
  // 9.
  if (uint32_t last = AboveAllNumbers; !Msg->Next(Number) && Msg->Previous(last)) Number = last;
}

// `from` is a copy: at either end of the base the move fails, and neither Number nor the screen
// changes.
void TReader::Step(bool (TMailStore::*move)(uint32_t &), uint32_t from) {
  if (!(*Msg.*move)(from)) return;
  Number = from;
  DisplayMessage();
}

void TReader::CMessageListDlg() {
  const std::vector<uint32_t> numbers = Msg->Numbers();
  const size_t start = std::ranges::find(numbers, Number) - numbers.begin();
  const auto makeRow = [&](size_t index) {
    // An unreadable message still gets a row, since the index of a row must match its place in
    // `numbers`.
    if (!Msg->ReadHeader(numbers[index])) Msg->New();
    return Format(" %4lu %-16.16s  %-16.16s  %.30s ", index + 1, Msg->From, Msg->To, Msg->Subject);
  };
  const auto row = TListWindow(" Message List ", " Num. From              To                Subject")
                       .Pick(numbers.size(), start, makeRow);
  // Making rows has loaded other headers into Msg, but the screen comes from Header and Lines,
  // which are copies.
  if (!row) return;
  Number = numbers[*row];
  DisplayMessage();
}

void TReader::EditMessage(bool reply, Quoting quoting) {
  TDraft draft(Cfg, Area, *Msg);
  // With no readable message to answer, the draft stays a new message to All.
  if (reply) draft.Answer(Number, quoting);
  draft.Edit();
  // Nothing was shown before, so a message just written into an empty base comes up.
  if (Position == 0) MoveToNextOrLast();
  // The draft has used Msg for its own reading and writing, so the message is loaded again, at the
  // line where the sysop was.
  DisplayMessage(FirstLine);
}

void TReader::ExportMessage() {
  if (Position == 0) return;
  const std::string rule(ExportWidth, plyx::_box_table[plyx::BoxSingle][plyx::TopEdge]);
  const std::string title = Format(" %s ", Area.Key);
  // The title overwrites part of the rule from its second column, so the line keeps its width
  // unless the key is very long.
  std::string text = std::string(rule).replace(1, title.size(), title);
  text += Format("\n     Msg: %lu of %lu\n", Position, Msg->Number());
  text += Format("    From: %-30.30s %-16.16s %s\n", Header.From, Header.FromAddress, HeaderDate(Header.Written));
  text += Format("      To: %-30.30s %-16.16s %s\n", Header.To, Header.ToAddress, HeaderDate(Header.Arrived));
  text += Format(" Subject: %.69s\n%s\n", Header.Subject, rule);
  // Lines holds only what is shown, so kludges are exported only while they are visible, with a
  // printable mark for their first character.
  for (const std::string &line : Lines) text += (IsKludge(line) ? ShownKludgeMark + line.substr(1) : line) + '\n';
  if (!AppendToFile(ExportPath, text + '\n')) Alert(" Write Message ", "Cannot write reader.out");
}

// Display

void TReader::DisplayMessage(int first) {
  const bool readable = Msg && Msg->Read(Number, plyx::ScreenColumns);
  // A place and not a number: with messages 3, 7 and 9, number 7 is at position 2.
  Position = readable ? Msg->CountUpTo(Number) : 0;
  Header = readable ? HeaderToShow(*Msg) : TMessageHeader();
  Lines.clear();
  if (readable) {
    std::ranges::copy_if(Msg->Text, std::back_inserter(Lines),
                         [&](std::string_view line) { return ShowKludges || !IsControlLine(line); });
  }

  std::string counter;
  if (Msg) {
    // Refreshes the counts in Area, which Scan and the counter below both take from it.
    Area.Count(*Msg, Number);
    Scan.Update(Area);
    counter = Format("%lu of %lu (%lu left)", Position, Area.Messages, Area.New);
  }
  DrawHeader(counter, Header, readable, Cfg.Sysop);
  DisplayText(first);
}

void TReader::DisplayText(int first) {
  // The limit is the number of lines and not LastPage, because PgDn may go past the last full
  // page. It also covers an empty message and a text that has become shorter since.
  FirstLine = std::clamp(first, 0, static_cast<int>(Lines.size()));
  DrawText(std::span(Lines).subspan(FirstLine));
}

// Ten lines in 17 rows would give -7, so a short message starts at 0.
int TReader::LastPage() const { return std::max(0, static_cast<int>(Lines.size()) - TextRows); }
