// One call, from the connection to the hang-up. The creator sets the first group of members, calls Run once, and
// reads `Remote`.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/status.h"
#include "bbs/terminal/context.h"
#include "vesk_api/language_texts.h"

struct MENUITEM;
class TCom;
class TDetect;
class TEMail;
class TLibrary;
class TMenu;
class TMessage;

class TBbs {
 public:
  uint16_t Task = 1;
  uint16_t TimeLimitOverride = 0;  // minutes; takes the place of the time to the next event. 0 for none
  bool Local = false;              // at the console: nothing is detected, and the terminal has ANSI and colour
  bool CapitalizeNames = true;
  uint32_t Speed = 57600;
  TCom *Com = nullptr;  // these three are borrowed and must be set
  TLog *Log = nullptr;
  TConfig *Cfg = nullptr;
  TProgress *Progress = nullptr;  // the displays are borrowed and may be null
  TMailerStatus *MailerStatus = nullptr;
  TStatus *Status = nullptr;
  std::unique_ptr<TCom> LocalCom;  // mirrors the call, if set

  uint16_t Remote = 0;  // what called: a TDetect::Result

  TBbs();
  ~TBbs();

  // Returns when the caller is gone or has to go; hanging up is left to the creator.
  void Run();

  // The rest is for the menu commands.
  const std::unique_ptr<TEmbedded> Embedded;
  const std::unique_ptr<TLanguage> Language;
  const std::unique_ptr<TMenu> Menu;
  std::unique_ptr<TUser> User;
  // These exist from logon to logoff. The session is their only owner; a shared_ptr lets it destroy them while only
  // their own families of commands know their types.
  std::shared_ptr<TEMail> EMail;
  std::shared_ptr<TMessage> Message;
  std::shared_ptr<TLibrary> Library;

  time_t StartTime = 0;
  std::string UserName;     // as typed
  std::string CommandLine;  // the last answer at a menu prompt
  std::string MenuName;
  std::vector<std::string> MenuHistory;  // the menus to return to, the newest last
  bool ReloadMenu = false;               // load MenuName before the next pass
  bool Logoff = false;

  TSessionContext Context() const;

  void ExecuteCommand(const MENUITEM &item);
  // Puts that menu's items after the current one, once for each load.
  void AppendMenu(std::string_view name);
  // Logs the outcome. A failure changes nothing.
  bool LoadLanguage(std::string_view name);

  // This line's entry in the list of who is online.
  void SetUseronRecord(std::string_view status) const;
  void DisableUseronRecord() const;

 private:
  // bbs.cpp
  void Prepare();
  void Detect(TDetect &detect);
  void ServeCaller(const TDetect &detect);
  void BeginVisit();
  bool ApplyLimitClass();
  bool CutToNextEvent();
  void Visit(bool timeCut);
  void WriteBack();
  void TakeStoredCounters();
  void LoadDefaultLanguage();
  void FollowLanguage();
  void LogLostCarrier() const;
  void ShowCaller() const;
  void ShowAccess() const;
  TCom &StatusCom() const;

  // logon.cpp
  enum class Attempt { Accepted, Abandoned, WrongPassword };
  bool Login();
  std::optional<std::string> ReadName(TText question, size_t minLength) const;
  bool AskName();
  bool MayAskName();
  void AnnounceName(std::string_view name);
  bool FindCaller();
  Attempt LoginKnownUser();
  Attempt LoginNewUser();
  bool NameUsable(std::string_view name) const;
  void LoadUserLanguage();
  void ForgetUser();
  bool LoginByIemsi(const TDetect &detect);
  bool LoginKnownByIemsi(std::string_view password);
  bool RegisterByIemsi(const TDetect &detect);

  // registration.cpp
  bool Register();
  void IEMSILogin();
  void NewUserRecord();
  bool AddUser();
  void AskContactDetails();

  // menu_loop.cpp
  void RunMenus();
  bool LoadMenu();
  unsigned ShowMenu(bool firstPass);
  void RunAnswer();

  int64_t LoginDay = 0;
  unsigned NamesAsked = 0;     // in this call's logon
  std::string LoadedMenuName;  // MenuName and MenuHistory as they were when the menu was last shown
  std::vector<std::string> LoadedMenuHistory;
  std::vector<std::string> MergedMenus;  // the files that make it up
};
