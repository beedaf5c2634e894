// The event scheduler's editor. It works on a list of its own, and only Save writes the file.
#include "plyx/output.h"
#include "station/setup/record_editor.h"
#include "station/setup/setup.h"
#include "vesk_api/events.h"

namespace {

// The index is the number of the day, with Sunday as 0, and the bit in the mask follows from it.
// The space in front is needed, because the field takes the day's letter from the second
// character.
constexpr std::string_view DayLabels[] = {" Sunday    ", " Monday    ", " Tuesday   ", " Wednesday ",
                                          " Thursday  ", " Friday    ", " Saturday  "};

void CWeekDaysDlg(EVENT &event) {
  // Works on a copy, so cancelling leaves the event alone. Bits outside EveryWeekDay are dropped
  // here and are gone from the event after OK.
  uint16_t mask = event.WeekDays & EveryWeekDay;
  TDialog dialog{" Week Days ", {7, 28, 18, 52}, OkCancel(8)};
  for (int day = 0; day < std::ssize(DayLabels); day++) {
    // Sunday is bit value 1, Wednesday 8 and Saturday 64, so Monday with Friday makes 2 + 32 = 34.
    dialog.Rows.push_back({day, 1, DayLabels[day], ToggleBit(&mask, 1U << day)});
  }
  if (RunDialog(dialog)) event.WeekDays = mask;
}

// Shows the days as seven characters, such as "-M---F-" for Monday and Friday. Both functions keep
// a reference to the event, which must outlive the field, and the letters are read from it at each
// drawing.
TDialogField WeekDays(EVENT &event) {
  const auto show = [&event](int row, int col) {
    for (int day = 0; day < std::ssize(DayLabels); day++) {
      plyx::wprintc(row, col + day, FieldAttr, event.RunsOn(day) ? DayLabels[day][1] : '-');
    }
  };
  return SubDialog(show, [&event] { CWeekDaysDlg(event); });
}

// clang-format off
void CAddEventDlg(TEvents &events) {
  // Length is set to 0 explicitly, while the other members keep the defaults of the type.
  EVENT added{.Length = 0};
  TDialog dialog{" Add Event ", {9, 28, 16, 52}, OkCancel(4), {
      {0, 1, " Week Days  ", WeekDays(added)},
      {1, 1, " Start Time ", TimeOfDay(&added.Hour, &added.Minute)},
      {2, 1, " Length     ", Number(&added.Length)},
  }};
  // Minutes past the hour carry over into it, which must still fit.
  dialog.Accept = [&added] {
    // Taken before either field is changed, because both new values come from it. Hour 22 with 75
    // minutes is 1395 minutes after midnight, which becomes hour 23 and minute 15.
    const int start = added.StartMinute();
    // Hour 23 with 75 minutes would give hour 24. Going through Set lets the field's own range
    // decide, and a complaint returns before the minute is touched.
    if (const TComplaint complaint = TNumberRef(&added.Hour).Set(start / MinutesPerHour)) return complaint;
    added.Minute = start % MinutesPerHour;
    return TComplaint();
  };
  if (!RunDialog(dialog)) return;
  // The list object is itself an EVENT, the current one. The cast copies the new event into that
  // part alone and leaves the list as it is, and Add then works from there. A plain assignment to
  // the list would not mean this.
  static_cast<EVENT &>(events) = added;
  events.Add();
}

// Takes the event part of the list object, so the fields follow whichever event is current. The
// fields are listed column by column, at columns 1, 23 and 45, and each gives its own row. A new
// field therefore needs a free pair of row and column, not a particular place in the list.
TDialog EventForm(EVENT &event) {
  return {" Event Scheduler ", {4, 5, 21, 74}, {}, {
      {0, 1, " Title         ", Text(event.Title, 31)},
      {1, 1, " Week Days     ", WeekDays(event)},
      {2, 1, " Start Time    ", TimeOfDay(&event.Hour, &event.Minute)},
      {3, 1, " Dynamic       ", Toggle(&event.Dynamic)},
      {4, 1, " Forced        ", Toggle(&event.Forced)},
      {5, 1, " Clock Adjust. ", {}},
      {6, 1, " Max Try       ", Number(&event.MaxTry)},
      {7, 1, " Max Failed    ", Number(&event.MaxFailed)},
      {8, 1, " Call Delay    ", Number(&event.CallDelay)},
      {9, 1, " Forced Poll   ", Toggle(&event.ForcedPoll)},
      {10, 1, " Reserved For  ", Text(event.ReservedFor, 32)},
      {11, 1, " Route Tag     ", Text(event.RouteTag, 32)},
      {12, 1, " Command       ", Text(event.Command, 50)},

      {2, 23, " Length        ", Number(&event.Length)},
      {3, 23, " Mail Only     ", Toggle(&event.MailOnly)},
      {4, 23, " Allow F.Req.  ", Toggle(&event.AllowFileRequests)},
      {5, 23, " Make F.Req.   ", Toggle(&event.MakeFileRequests)},
      {6, 23, " Send Normal   ", Toggle(&event.SendNormal)},
      {7, 23, " Send Direct   ", Toggle(&event.SendDirect)},
      {8, 23, " Send Crash    ", Toggle(&event.SendCrash)},
      {9, 23, " Send Immed.   ", Toggle(&event.SendImmediate)},

      {3, 45, " Import Normal ", Toggle(&event.ImportNormal)},
      {4, 45, " Import Prot.  ", Toggle(&event.ImportProtected)},
      {5, 45, " Import Known  ", Toggle(&event.ImportKnown)},
      {6, 45, " Export Mail   ", Toggle(&event.ExportMail)},
      {7, 45, " Start Import  ", Toggle(&event.StartImport)},
      {8, 45, " Start Export  ", Toggle(&event.StartExport)},
      {9, 45, " Process TIC   ", Toggle(&event.ProcessTic)},
  }};
}
// clang-format on

TComplaint SaveEvents(TEvents &events) {
  // Puts the fields of the form back into the list. Save writes the list, so without this step the
  // edits to the event on the screen would be missing from the file.
  events.Update();
  return Written(events.Save());
}

}  // namespace

void CEventDlg() {
  TEvents events(Cfg->EventsFile);
  // ReportUnreadable is asked only after a failed Load. When it returns false the editor opens all
  // the same, with the list as Load left it.
  if (!events.Load() && ReportUnreadable(" Event Scheduler ", events.FileName)) return;
  // The buttons stand in row 14, one empty row below the last field. The frame's bottom follows
  // from that: 4 + 14 + 3 = 21.
  RunRecordEditor(EventForm(events), {.Row = 14, .ChangeLabel = "  Save  ", .ChangeLetter = 'S'},
                  {.Change = [&] { return SaveEvents(events); },
                   .Add = [&] { CAddEventDlg(events); },
                   .DeleteTitle = "Delete Event",
                   .Delete = [&] { return events.Delete(); },
                   .Previous = [&] { events.Previous(); },
                   .Next = [&] { events.Next(); }});
}
