// The display codes that print a value.
#include "bbs/terminal/display.h"
#include "vesk_api/config.h"
#include "vesk_api/file_list.h"
#include "vesk_api/filedata.h"
#include "vesk_api/language.h"
#include "vesk_api/limits.h"
#include "vesk_api/msgdata.h"
#include "vesk_api/stats.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

using T = const TEmbedded &;

// Differences stop at 0.
std::string Number(int64_t value) { return std::to_string(std::max<int64_t>(value, 0)); }

// Without a language there are no words for yes and no, and the result is empty.
std::string YesNo(T t, bool yes) { return t.Language ? t.Language->Text(yes ? TText::Yes : TText::No) : ""; }

// `tm_mon` counts from 0 and Month is asked from 1, hence the added 1. `%3.3s` cuts a longer month
// name to three characters and pads a shorter one.
std::string Date(T t, time_t moment) {
  const tm day = LocalTime(moment);
  return t.Language ? Format("%d %3.3s %d", day.tm_mday, t.Language->Month(day.tm_mon + 1), day.tm_year + TmYearBase)
                    : "";
}

// The hour is padded with a blank and the rest with zeros: five past nine is ` 9:05:00`, always
// eight characters wide.
std::string Time(time_t moment) {
  const tm time = LocalTime(moment);
  return Format("%2d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
}

// The division drops the remainder: 10 down and 4 up give `2:1`, while 3 down and 4 up give `0:1`.
// With no uploads there is nothing to divide by, and the third argument is shown against 0; for
// bytes the table passes kilobytes there.
std::string Ratio(uint32_t down, uint32_t up, int64_t withoutUploads) {
  return up != 0 ? Number(down / up) + ":1" : Number(withoutUploads) + ":0";
}

std::string FirstWord(std::string_view text) { return WithoutControls(TakeWord(text)); }

// The richest kind wins, so a RIP terminal that also has ANSI is shown as RIP. All the names are
// padded to six characters to keep columns aligned.
std::string TerminalKind(T t) { return t.Rip ? "RIP   " : t.Avatar ? "AVATAR" : t.Ansi ? "ANSI  " : "TTY   "; }

// Needs a non-null `Cfg`, which FIELD_OF(Cfg, ...) ensures. The statistics are read anew for each
// code, so a text that prints two of them reads twice.
TStatistics Statistics(T t) {
  TStatistics statistics(t.Cfg->SystemPath);
  statistics.Read(t.Task);
  return statistics;
}

// Needs a non-null `User`; `Cfg` may be null, which leaves the path empty. As with Statistics,
// every use reads again.
LIMITS Limits(T t) {
  TLimits limits(t.Cfg ? t.Cfg->SystemPath.View() : "");
  limits.Read(t.User->LimitClass);
  return limits;
}

// A field prints nothing without the object that it comes from.
#define FIELD(value) [](T t) -> std::string { return (void)t, value; }
// `value` is evaluated only when the pointer is set, so it may dereference `t.object` freely. The
// lambda must capture nothing, or it would not convert to the plain function pointer in
// TDisplayField.
#define FIELD_OF(object, value) [](T t) { return t.object ? std::string(value) : std::string(); }
#define USER_TEXT(field) FIELD_OF(User, WithoutControls(t.User->field))
#define USER_NUMBER(field) FIELD_OF(User, Number(t.User->field))
// This needs the language as well as the user, since YesNo prints nothing without one.
#define USER_FLAG(field) FIELD_OF(User, YesNo(t, t.User->field))

// No code here may be the beginning of another, in this table or among the actions, because
// ProcessControl runs the first match and never reads on. Differences are widened to int64_t
// before subtracting: 100 bytes down less 300 up is -200, which Number shows as 0, where unsigned
// arithmetic would wrap to a huge value.
constexpr TDisplayField Fields[] = {
    // The caller.
    {"^F^B ^FA", USER_TEXT(Name)},
    {"^F^F ^FW", FIELD_OF(User, FirstWord(t.User->Name))},
    {"^WR", USER_TEXT(RealName)},
    {"^F^C", USER_TEXT(City)},
    {"^FE ^WP", USER_TEXT(Phone)},
    {"^FD", USER_TEXT(EMailAddress)},
    {"^F^S", FIELD_OF(User, t.User->ExtraText)},
    {"^F2", USER_NUMBER(Age())},
    {"^F5", FIELD_OF(User, Format("%d-%02d-%04d", t.User->BirthDay, t.User->BirthMonth, t.User->BirthYear))},
    {"^F^E ^FP", USER_NUMBER(Calls)},
    {"^W^A", FIELD_OF(User, Date(t, t.User->LastCall))},

    // His settings.
    {"^F?", TerminalKind},
    {"^FX", FIELD(YesNo(t, t.Ansi))},
    {"^F8", FIELD(YesNo(t, t.Avatar))},
    {"^F=", FIELD(YesNo(t, t.Rip))},
    {"^F!", FIELD(YesNo(t, t.Color))},
    {"^F3", FIELD(YesNo(t, t.HotKeys))},
    {"^F$", USER_FLAG(InUserList)},
    {"^F0", USER_FLAG(FullEditor)},
    {"^F;", USER_FLAG(FullReader)},
    {"^F:", USER_FLAG(FullScreenLists)},
    {"^F6", USER_FLAG(MailCheck)},
    {"^FB", USER_FLAG(NewFilesCheck)},
    {"^FI", USER_FLAG(IbmChars)},
    {"^FK", USER_FLAG(ShowKludges)},
    {"^FY", USER_FLAG(MorePrompt)},
    {"^FZ", USER_FLAG(ScreenClear)},
    {"^FV", USER_NUMBER(ScreenHeight)},
    {"^F\\", FIELD_OF(Language, t.Language->LanguageName)},

    // His transfers.
    {"^FQ", USER_NUMBER(UploadFiles)},
    {"^FR", USER_NUMBER(UploadBytes)},
    {"^FS", USER_NUMBER(DownloadFiles)},
    {"^FT", USER_NUMBER(DownloadBytes)},
    {"^K7", USER_NUMBER(FileTag.FileCount)},
    {"^F^W", FIELD_OF(User, Number(Kilobytes(t.User->UploadBytes)))},
    {"^F^X", FIELD_OF(User, Number(Kilobytes(t.User->DownloadBytes)))},
    {"^F^R", FIELD_OF(User, Number(int64_t{t.User->DownloadBytes} - t.User->UploadBytes))},
    {"^F^Y", FIELD_OF(User, Ratio(t.User->DownloadBytes, t.User->UploadBytes, Kilobytes(t.User->DownloadBytes)))},
    {"^F9", FIELD_OF(User, Ratio(t.User->DownloadFiles, t.User->UploadFiles, t.User->DownloadFiles))},
    {"^KT", FIELD_OF(User, Number(Limits(t).DayDownloadKB))},
    {"^F[ ^K[", FIELD_OF(User, Number(Limits(t).DayDownloadKB - Kilobytes(t.User->TodayDownloadBytes)))},

    // Time.
    {"^F^D ^KJ", FIELD(Date(t, Now()))},
    {"^F^T ^KI", FIELD(Time(Now()))},
    {"^F^K", USER_NUMBER(TodayTime)},
    {"^F^L ^FU ^KK", FIELD(Number(t.MinutesOnline()))},
    {"^F^O ^K0", FIELD(Number(t.TimeRemain()))},
    {"^F^P", FIELD(Time(Now() + t.TimeRemain(true)))},
    {"^KQ", FIELD_OF(User, Number(Limits(t).CallTime))},

    // The system.
    {"^R^C ^W^C", FIELD_OF(Cfg, t.Cfg->SystemName)},
    {"^R^D ^W^D", FIELD_OF(Cfg, t.Cfg->Sysop)},
    {"^KW ^WjN", FIELD(Number(t.Task))},
    {"^F^Q ^KA", FIELD_OF(Cfg, Number(Statistics(t).Header.TotalCalls))},
    {"^KB", FIELD_OF(Cfg, WithoutControls(Statistics(t).LastCaller))},

    // The current areas.
    {"^K1 ^W^MA", FIELD_OF(MsgData, t.MsgData->Key)},
    {"^KY ^W^MN", FIELD_OF(MsgData, t.MsgData->Display)},
    {"^K9 ^W^M#", FIELD_OF(MsgData, Number(t.MsgData->ActiveMsgs))},
    {"^KD", FIELD_OF(MsgData, Number(t.MsgData->FirstMessage))},
    {"^KE ^W^ML", FIELD_OF(MsgData, Number(t.MsgData->LastMessage))},
    {"^FN", FIELD_OF(MsgData, Number(t.MsgData->LastRead))},
    {"^FO", FIELD_OF(MsgData, Number(int64_t{t.MsgData->ActiveMsgs} - t.MsgData->LastRead))},
    {"^K2 ^WGA ^W^FA", FIELD_OF(FileData, t.FileData->Key)},
    {"^KZ ^WGN ^W^FN", FIELD_OF(FileData, t.FileData->Display)},
    {"^K8", FIELD_OF(FileData, Number(t.FileData->ActiveFiles))},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run. FindCode copies the
// entries into its map on its first call.
std::span<const TDisplayField> DisplayFields() { return Fields; }
