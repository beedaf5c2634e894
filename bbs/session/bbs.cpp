// The road of a call: detection, logon, the limits, the visit and the write-back.
#include "bbs/session/bbs.h"

#include "bbs/mailer/detect.h"
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/questions.h"
#include "comm/com.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/language.h"
#include "vesk_api/limits.h"
#include "vesk_api/log.h"
#include "vesk_api/menu.h"
#include "vesk_api/stats.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/user.h"
#include "vesk_api/useron.h"

namespace {

// Run prepares the terminal, finds out what is calling and serves only a human. After a successful
// logon the call goes through BeginVisit, ApplyLimitClass, CutToNextEvent and Visit, and WriteBack
// follows even when the limits turned the caller away. The steps share Embedded->TimeLimit, which
// later ones replace or shorten, and the User record, which is brought up to date before this
// call's counts are added. LoginDay, set in BeginVisit, lets WriteBack notice a call that ran past
// midnight.
constexpr int64_t SettlingTime = 50;  // hundredths that a fresh connection is given
constexpr uint16_t LogonMinutes = 10;

// Never 0, which as a time limit would mean none.
uint16_t MinutesToNextEvent(const TConfig &config) {
  TEvents events(config.EventsFile);
  events.Load();
  events.TimeToNext();
  return std::max<uint16_t>(events.NextMinutes, 1);
}

void ZeroDailyCounters(USER &user) {
  user.TodayTime = 0;
  user.TodayDownloadFiles = 0;
  user.TodayDownloadBytes = 0;
}

}  // namespace

TBbs::TBbs()
    : Embedded(std::make_unique<TEmbedded>()),
      Language(std::make_unique<TLanguage>()),
      Menu(std::make_unique<TMenu>()) {}

TBbs::~TBbs() = default;

TSessionContext TBbs::Context() const {
  // User is created in Prepare, so a context taken before that carries a null user.
  return {Embedded.get(), Cfg, Log, User.get(), Language.get(), Progress, Task, Speed};
}

void TBbs::Run() {
  Prepare();
  TDetect detect;
  if (Local) {
    Embedded->Ansi = Embedded->Color = true;
    Remote = TDetect::Human;
  } else {
    Detect(detect);
  }
  if (Remote == TDetect::Human) ServeCaller(detect);
  // Mailers and humans both end here, which takes away the entry that Prepare made for this line.
  DisableUseronRecord();
}

void TBbs::Prepare() {
  StartTime = Now();
  User = std::make_unique<TUser>(*Cfg);
  SetUseronRecord("Login");
  LoadDefaultLanguage();
  if (Status) Status->Clear();
  Pause(SettlingTime);

  Embedded->Task = Task;
  Embedded->Com = Com;
  Embedded->LocalCom = LocalCom.get();
  Embedded->User = User.get();
  Embedded->Language = Language.get();
  Embedded->Cfg = Cfg;
  Embedded->Log = Log;
  Embedded->TextFiles = Cfg->GeneralTextDirectory.Str();
  Embedded->StartTime = StartTime;
}

// A mailer's whole session runs in here.
void TBbs::Detect(TDetect &detect) {
  detect.Task = Task;
  detect.Com = Com;
  detect.Cfg = Cfg;
  detect.Log = Log;
  detect.Speed = Speed;
  detect.Progress = Progress;
  detect.MailerStatus = MailerStatus;
  detect.Status = Status;
  detect.Terminal();
  LogLostCarrier();

  Embedded->Ansi = detect.Ansi;
  Embedded->Avatar = detect.Avatar;
  Embedded->Rip = detect.Rip;
  Embedded->Color = Embedded->HasGraphics();
  Remote = detect.Remote;
}

void TBbs::ServeCaller(const TDetect &detect) {
  // With the next event 4 minutes away the logon gets 4 minutes; with 60 minutes it gets 10.
  Embedded->TimeLimit = std::min(LogonMinutes, MinutesToNextEvent(*Cfg));
  // A failed IEMSI logon is not final: the caller then gets the logo and the typed logon.
  bool loggedIn = detect.IEMSI && LoginByIemsi(detect);
  if (!loggedIn) {
    Embedded->DisplayFile("logo");
    loggedIn = Login();
    LogLostCarrier();
  }
  if (loggedIn) {
    BeginVisit();
    // The cut is made before Visit starts, so Visit logs the final limit. A caller without time
    // skips the visit but not WriteBack, because BeginVisit has already counted the call.
    if (ApplyLimitClass()) Visit(CutToNextEvent());
    WriteBack();
  }
  Embedded->UnbufferBytes();
  if (!UserName.empty())
    Log->Write("+%s off-line. Calls=%ld, Len=%ld", UserName, User->Calls, Embedded->MinutesOnline());
}

void TBbs::BeginVisit() {
  // This comes first so that the comparison of days below, and the count of calls, start from the
  // stored record as it is now.
  TakeStoredCounters();
  Embedded->FollowUser();
  StatusCom().SetName(User->Name);
  StatusCom().SetCity(User->City);

  LoginDay = LocalDayNumber(Now());
  // Calendar days are compared, not spans of 24 hours: a call at 23:50 and the next at 00:10 fall
  // on different days, so the counters are zeroed.
  if (LocalDayNumber(User->LastCall) != LoginDay) {
    ZeroDailyCounters(*User);
    Log->Write(":Daily Time/DL Zeroed");
  }
  SetUseronRecord("Login");
  User->Calls = SaturatingAdd(User->Calls, 1);
  UpdateUser(Context());
}

// False when the caller has no time left today. Without a class the limit of the logon stays.
bool TBbs::ApplyLimitClass() {
  TLimits limits(Cfg->SystemPath);
  if (!limits.Read(User->LimitClass)) return true;
  if (limits.ForceLevel) User->Level = limits.Level;
  if (limits.ForceFlags) User->AccessFlags = limits.AccessFlags;
  if (limits.ForceDenyFlags) User->DenyFlags = limits.DenyFlags;

  Embedded->TimeLimit = limits.CallTime;
  // A DayTime of 0 means no daily limit, and CallTime then stands alone.
  if (limits.DayTime == 0) return true;
  // Equality counts as used up, so the subtraction below gives at least 1. With a DayTime of 90
  // and a TodayTime of 50, 40 minutes are left, and a CallTime of 60 is cut to 40.
  if (User->TodayTime >= limits.DayTime) {
    Log->Write("#Daily time used up (%s)", User->LimitClass);
    Embedded->Printf("\n" LIGHT_MAGENTA "You have used up your time for today.\n" PAUSE);
    return false;
  }
  Embedded->TimeLimit = std::min<uint16_t>(limits.CallTime, limits.DayTime - User->TodayTime);
  return true;
}

// True when that made the call shorter.
bool TBbs::CutToNextEvent() {
  const uint16_t most = TimeLimitOverride != 0 ? TimeLimitOverride : MinutesToNextEvent(*Cfg);
  if (Embedded->TimeLimit <= most) return false;
  Embedded->TimeLimit = most;
  return true;
}

void TBbs::Visit(bool timeCut) {
  if (Embedded->TimeLimit != 0) Log->Write("#Given %u mins (%s)", Embedded->TimeLimit, User->LimitClass);
  ShowAccess();
  // The features build the caller's own directories from it, and an empty one would name their shared parents.
  if (!User->EnsureMailBox()) {
    Log->Write("!Can't give %s a mailbox", User->Name);
    return;
  }
  OpenMailbox(*this);
  OpenMessageAreas(*this);
  OpenLibrary(*this);
  TStatistics statistics(Cfg->SystemPath);
  (void)statistics.CountCall(Task);

  Embedded->DisplayFile("welcome");
  if (User->MailCheck) ExecuteCommand({.Command = static_cast<uint16_t>(MenuCommand::CheckUnreadMail)});
  CheckBirthday(Context());
  Embedded->DisplayFile("news");
  if (timeCut) Embedded->DisplayFile("timewarn");

  RunMenus();
  LogLostCarrier();
  // The second screen stands in for the first when that could not be displayed. A caller whose
  // session was aborted gets neither.
  if (!Embedded->AbortSession() && !Embedded->DisplayFile("logoff")) Embedded->DisplayFile("byebye");

  // Both point into objects owned by Library and Message, so they are cleared before those objects
  // are destroyed.
  Embedded->FileData = nullptr;
  Embedded->MsgData = nullptr;
  Library.reset();
  Message.reset();
  EMail.reset();
  // Only now, so that this caller's own screens named the one before.
  (void)statistics.SetLastCaller(Task, User->Name);
}

void TBbs::WriteBack() {
  const uint32_t minutes = Embedded->MinutesOnline();
  TakeStoredCounters();
  User->LastCall = Now();
  // The test comes before the minutes are added, so a call across midnight books its whole length
  // to the new day: from 23:50 to 00:20, TodayTime becomes 30.
  if (LocalDayNumber(User->LastCall) != LoginDay) ZeroDailyCounters(*User);
  User->TodayTime = SaturatingAdd(User->TodayTime, minutes);
  User->TimeCounter1 = SaturatingAdd(User->TimeCounter1, minutes);
  User->TimeCounter2 = SaturatingAdd(User->TimeCounter2, minutes);
  User->TimeCounter3 = SaturatingAdd(User->TimeCounter3, minutes);
  UpdateUser(Context());
}

// The account may be on another line too, which books its own calls and minutes. Storing what this call changed so
// far brings the record up to date, so that this call's counts are added to what is stored now.
void TBbs::TakeStoredCounters() { (void)User->Update(); }

void TBbs::LoadDefaultLanguage() {
  Language->Default();
  Language->Load("default.lng");
  FollowLanguage();
}

bool TBbs::LoadLanguage(std::string_view name) {
  if (!Language->Load(name)) {
    Log->Write("!Failed to load language %s", name);
    return false;
  }
  Log->Write(":Loaded language %s", name);
  FollowLanguage();
  // The paths just handed to Menu may lead to other menu files, so the current menu has to be
  // loaded again.
  ReloadMenu = true;
  if (!Language->MenuPath.empty()) Log->Write("   Language Menu Path = %s", Language->MenuPath);
  if (!Language->TextFiles.empty()) Log->Write("   Language Text Files Path = %s", Language->TextFiles);
  return true;
}

// Menu and Embedded hold these paths themselves, so this has to run after each successful load;
// otherwise they would go on using the directories of the previous language.
void TBbs::FollowLanguage() {
  Menu->LanguagePath = Language->MenuPath.Str();
  Embedded->LanguageTextFiles = Language->TextFiles.Str();
}

void TBbs::LogLostCarrier() const {
  if (Embedded->AbortSession()) Log->Write("!Carrier lost");
}

void TBbs::ShowCaller() const {
  if (Status) Status->SetLine(TStatus::CallerLine, "%s from %s", User->Name, User->City);
}

void TBbs::ShowAccess() const {
  if (!Status) return;
  Status->SetLine(TStatus::AccessLine, "Level: %u (%s)  Time: %lu", User->Level, User->LimitClass,
                  Embedded->TimeRemain());
}

// Without a mirror this falls back to Com, which therefore must be set even for a local call.
TCom &TBbs::StatusCom() const { return LocalCom ? *LocalCom : *Com; }

void TBbs::SetUseronRecord(std::string_view status) const {
  TUseron online(Cfg->SystemPath);
  online.Task = Task;
  online.Status = status;
  online.Speed = Speed;
  // While no name is known, the entry is hidden and is given neither name nor city. That is why
  // BeginVisit sets the same "Login" status again after logon.
  online.Hidden = !User || User->Name.empty();
  if (!online.Hidden) {
    online.Name = User->Name;
    online.City = User->City;
  }
  online.Enable();
}

void TBbs::DisableUseronRecord() const {
  TUseron online(Cfg->SystemPath);
  online.Task = Task;
  online.Disable();
}
