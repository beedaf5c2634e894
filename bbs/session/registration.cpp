// A new user's questionnaire, which the configuration shapes question by question.
#include "bbs/session/bbs.h"
#include "bbs/terminal/questions.h"
#include "comm/com.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/user.h"

namespace {

constexpr uint16_t ScreenWidth = 80;

// Settles one setting. Only PreferenceAsk puts the question; PreferenceYes gives true, and any
// other value gives false without asking. When the caller gives no answer the result is false,
// even with DefaultYes.
bool Prefers(TEmbedded &terminal, uint8_t setting, TWording question, std::string_view help = {},
             AnswerFlags preset = DefaultYes) {
  if (setting != PreferenceAsk) return setting == PreferenceYes;
  return AskYesNo(terminal, question, preset, help).value_or(false);
}

// Settles ANSI first and AVATAR second, copying each choice to the terminal at once so that later
// questions already follow it.
void AskGraphics(const TSessionContext &session) {
  TEmbedded &terminal = *session.Embedded;
  TUser &user = *session.User;
  const uint8_t ansi = session.Cfg->UseAnsi;
  const uint8_t avatar = session.Cfg->UseAvatar;
  user.Ansi = ansi == PreferenceDetect ? terminal.Ansi : Prefers(terminal, ansi, TText::AskAnsi, "why_ansi", DefaultNo);
  terminal.Ansi = terminal.Color = user.Ansi;
  if (avatar == PreferenceDetect) {
    user.Avatar = terminal.Avatar;
  } else if (avatar != PreferenceAsk || !user.Ansi) {
    user.Avatar = Prefers(terminal, avatar, TText::AskAvatar, "why_avt", DefaultNo);
  }
  terminal.Avatar = user.Avatar;
  // Provisional: either kind turns color on for the questions that follow, until
  // AskGraphicsOptions records the real choice.
  terminal.Color = terminal.HasGraphics();
}

void AskGraphicsOptions(const TSessionContext &session) {
  TEmbedded &terminal = *session.Embedded;
  TUser &user = *session.User;
  const TConfig &config = *session.Cfg;
  user.Color = terminal.Color = Prefers(terminal, config.UseColors, TText::AskColor, "why_col");
  user.FullEditor = Prefers(terminal, config.UseFullScreenEditor,
                            "\n" LIGHT_GREEN "Do you want to use the full-screen editor", "why_fsed");
  user.FullReader = Prefers(terminal, config.UseFullScreenReader,
                            "\n" LIGHT_GREEN "Do you want to use the full-screen reader", "why_fsrd");
  user.FullScreenLists = Prefers(terminal, config.UseFullScreenLists,
                                 "\n" LIGHT_GREEN "Do you want to use the full-screen lists", "why_fsls");
}

void AskPreferences(const TSessionContext &session) {
  TEmbedded &terminal = *session.Embedded;
  TUser &user = *session.User;
  const TConfig &config = *session.Cfg;
  AskGraphics(session);
  // Must follow AskGraphics, which decides whether the terminal has graphics. Without them, color
  // and the full-screen fields keep their cleared values.
  if (terminal.HasGraphics()) AskGraphicsOptions(session);
  if (config.AskRealName) AskAlias(session);
  user.HotKey = Prefers(terminal, config.AskHotkey, TText::AskHotkey, "why_hot");
  user.IbmChars = Prefers(terminal, config.AskIbmChars, TText::AskIBMChars, "why_ibm");
  if (config.AskLines) AskScreenLines(session);
  user.MorePrompt = Prefers(terminal, config.PagePause, TText::AskPause);
  user.ScreenClear = Prefers(terminal, config.AskScreenClear, TText::AskScreenClear);
  if (config.AskBirthdate) SetBirthDate(session);
  user.MailCheck = Prefers(terminal, config.NewMailCheck, TText::AskMailCheck);
  user.NewFilesCheck = Prefers(terminal, config.NewFilesCheck, TText::AskFileCheck);
}

}  // namespace

// The record is added as soon as it has a password, so a caller who drops after that can come back.
bool TBbs::Register() {
  // Comes first because it clears the record, and would wipe any answers given earlier.
  NewUserRecord();
  SetUseronRecord("New User");
  Embedded->DisplayFile("applic");
  AskContactDetails();
  Embedded->DisplayFile("newuser1");
  // From here on the result is true even if the caller drops during the preferences, since the
  // account exists by then.
  if (!ChoosePassword(Context()) || !AddUser()) return false;
  AskPreferences(Context());
  // AddUser stored the record before the preferences were asked, so they need a save of their own.
  UpdateUser(Context());
  if (!Embedded->AbortSession()) Embedded->DisplayFile("newuser2");
  return true;
}

// Completes the record that an IEMSI packet began.
void TBbs::IEMSILogin() {
  // Password and preference questions are left out, because the packet brings its own values for
  // them.
  Embedded->DisplayFile("applic");
  AskContactDetails();
  if (Cfg->AskRealName) AskAlias(Context());
}

void TBbs::NewUserRecord() {
  User->Clear();
  // Both names start out the same; AskAlias or the packet's alias may replace RealName later.
  User->RealName = User->Name = UserName;
  User->FirstCall = Now();
  User->Level = Cfg->NewUserLevel;
  User->AccessFlags = Cfg->NewUserFlags;
  User->DenyFlags = Cfg->NewUserDenyFlags;
  User->LimitClass = Cfg->NewUserLimitClass;
  User->ScreenWidth = ScreenWidth;
  User->ScreenHeight = TEmbedded::DefaultScreenLines;
}

// The name is tested again: another line may have taken it while the questions were answered.
bool TBbs::AddUser() {
  // A name that has been taken and a failed Add end alike, with one log line and an apology to the
  // caller.
  if (User->NameAvailable(User->Name) && User->Add()) return true;
  Log->Write("!Can't add user %s", UserName);
  Embedded->Printf("\n" LIGHT_MAGENTA "Sorry, you could not be registered under that name.\n");
  return false;
}

void TBbs::AskContactDetails() {
  if (Cfg->AskCity) AskCity(Context());
  // Set after the city question, and also when that is not asked; the record then holds the
  // packet's city or none.
  StatusCom().SetCity(User->City);
  if (Cfg->AskCompanyName) AskCompany(Context());
  if (Cfg->AskAddress) AskAddress(Context());
  if (Cfg->AskPhoneNumber) AskPhone(Context());
}
