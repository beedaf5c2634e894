// Finding out who is calling: by name and password, or from an IEMSI packet.
#include <algorithm>

#include "bbs/mailer/detect.h"
#include "bbs/session/bbs.h"
#include "bbs/terminal/questions.h"
#include "comm/com.h"
#include "vesk_api/config.h"
#include "vesk_api/language.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// Only wrong passwords count towards this. Abandoned attempts are held down by MostNames instead.
constexpr int PasswordTries = 3;
// Every name given writes to the log, so a caller who gives them without end would fill the disk.
constexpr unsigned MostNames = 10;
// Compared without regard to case, so "NEW" and "new" do as well.
constexpr std::string_view NewUserKeyword = "New";

// With NewKeyword off, the word is an ordinary name and is looked up like one.
bool AsksToRegister(const TConfig &config, std::string_view name) {
  return config.NewKeyword && EqualsNoCase(name, NewUserKeyword);
}

// Whether a prompt for that many characters would have taken it.
bool CanBeTyped(std::string_view text, size_t minLength, size_t maxLength) {
  // The range runs from blank to tilde, so bytes above 126 are refused whether char is signed or
  // not.
  const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  return text.size() >= minLength && text.size() <= maxLength && std::ranges::all_of(text, printable);
}

// Controls go first and blanks second, so a blank that stood behind a leading control character is
// trimmed too.
std::string Cleaned(std::string_view peerText) { return std::string(Trim(WithoutControls(peerText))); }

// The packet's settings replace the stored ones at each IEMSI logon, for known callers as well as
// new ones.
void TakePreferences(USER &user, const TDetect &detect) {
  user.FullEditor = detect.FullScreenEditor;
  user.IbmChars = detect.IbmCharacters;
  user.MorePrompt = detect.MorePrompt;
  user.HotKey = detect.HotKeys;
  user.ScreenClear = detect.ScreenClear;
  user.MailCheck = detect.MailCheck;
  user.NewFilesCheck = detect.FileCheck;
  user.Ansi = detect.Ansi;
  user.Avatar = detect.Avatar;
  if (user.Ansi && user.Avatar) user.Color = true;
}

}  // namespace

// Each round asks for a name, then takes it down the known or the new path. An abandoned attempt
// leads back to the name prompt without adding to the wrong count, while the third wrong password
// ends the loop. AskName also ends it, when the session is gone, the names are used up or no name
// is given.
bool TBbs::Login() {
  for (int wrong = 0; wrong < PasswordTries && AskName();) {
    // The keyword is tested before the lookup, so it leads to registration even if a user of that
    // name exists.
    const bool known = !AsksToRegister(*Cfg, UserName) && FindCaller();
    const Attempt attempt = known ? LoginKnownUser() : LoginNewUser();
    if (attempt == Attempt::Accepted) {
      ShowCaller();
      return true;
    }
    if (attempt == Attempt::WrongPassword) wrong++;
  }
  return false;
}

std::optional<std::string> TBbs::ReadName(TText question, size_t minLength) const {
  // The unary plus turns the lone flag into a plain integer, as the | does in the other branch, so
  // both have an arithmetic type.
  return AskText(*Embedded, question, minLength, MaxNameLength,
                 CapitalizeNames ? InputField | InputCapitalize : +InputField);
}

// Counting from 0, ten calls succeed. The eleventh writes the log line and fails, and later ones
// fail silently because the counter has moved past the limit. AskName and the renaming loop in
// LoginNewUser draw on the same count.
bool TBbs::MayAskName() {
  if (NamesAsked == MostNames) Log->Write("!Too many names in one call");
  return NamesAsked++ < MostNames;
}

bool TBbs::AskName() {
  if (Embedded->AbortSession()) return false;
  ForgetUser();
  if (!MayAskName()) return false;
  // With the keyword in use the minimum length is 0, so that the keyword is not held to
  // MinNameLength.
  const auto name = Cfg->NewKeyword ? ReadName(TText::EnterNameOrNew, 0) : ReadName(TText::EnterName, MinNameLength);
  if (name) AnnounceName(*name);
  return name.has_value();
}

// UserName is set even for the keyword, since Login tests it next. The log and the caller line are
// skipped then, as the keyword names nobody.
void TBbs::AnnounceName(std::string_view name) {
  UserName = name;
  StatusCom().SetName(name);
  if (AsksToRegister(*Cfg, name)) return;
  Log->Write("+%s is calling", name);
  if (Status) Status->SetLine(TStatus::CallerLine, "%s", name);
}

// The name as typed comes first: a stored one may hold a run of blanks, which the user editor does not take out.
bool TBbs::FindCaller() {
  if (User->Find(UserName)) return true;
  const std::string single = SingleSpaced(UserName);
  // The second lookup is worth making only if squeezing changed something, as from "John  Smith"
  // to "John Smith". UserName takes the single-spaced form only when that one is found.
  if (single == UserName || !User->Find(single)) return false;
  UserName = single;
  return true;
}

// The next name may be someone else's, who gets nothing of the user that was named before.
void TBbs::ForgetUser() {
  // This has to come before Clear, while the record still tells whether the previous user had a
  // language of their own.
  if (!User->Language.empty()) LoadDefaultLanguage();
  User->Clear();
  SetUseronRecord("Login");
}

// A user without a language keeps the one in force; one whose language fails to load gets the
// default.
void TBbs::LoadUserLanguage() {
  if (!User->Language.empty() && !LoadLanguage(User->Language)) LoadDefaultLanguage();
}

// The online list goes on naming nobody until the password is right: whoever types a name is not yet its user.
TBbs::Attempt TBbs::LoginKnownUser() {
  StatusCom().SetCity(User->City);
  // Loaded before the first question, so that the prompts and Language->NoKey below are already
  // those of this user.
  LoadUserLanguage();
  // Without the keyword, a mistyped name may hit another user, so the caller confirms it first.
  // Both 'N' and the language's own key mean no; any other key goes on to the password.
  if (!Cfg->NewKeyword) {
    Embedded->Printf(TText::UserFromCity, User->Name, User->City);
    Embedded->Printf(TText::DefYesNo);
    if (const char key = Embedded->InputKey(InputHotKey); key == 'N' || key == AsciiUpper(Language->NoKey)) {
      Log->Write("!User temporarily brain-lapsed");
      return Attempt::Abandoned;
    }
  }
  const std::string password = ReadPassword(*Embedded, TText::EnterPassword);
  // An empty password counts as backing out, so it does not use up one of the tries.
  if (password.empty()) return Attempt::Abandoned;
  if (User->CheckPassword(password)) return Attempt::Accepted;
  Embedded->Printf(TText::InvalidPassword);
  Log->Write("!Invalid Password");
  return Attempt::WrongPassword;
}

TBbs::Attempt TBbs::LoginNewUser() {
  UserName = SingleSpaced(UserName);
  if (!Cfg->NewKeyword) {
    Log->Write("+%s isn't in user list", UserName);
    if (Status) Status->SetLine(TStatus::CallerLine, "%s (New user)", UserName);
  }
  if (!Embedded->DisplayFile("notfound")) Embedded->Printf(TText::NameNotFound, UserName);
  // The answer is optional: no answer at all is treated like a no.
  if (AskYesNo(*Embedded, TText::ContinueAsNew, DefaultNo) != true) return Attempt::Abandoned;

  // If the caller typed the keyword, UserName still holds it here. NameUsable refuses it, so the
  // loop asks for a real name without complaining about the keyword. Each further name uses up one
  // of the MostNames.
  while (!NameUsable(UserName)) {
    if (!UserName.empty() && !AsksToRegister(*Cfg, UserName)) SayNameUnusable(*Embedded, UserName);
    if (!MayAskName()) return Attempt::Abandoned;
    const auto name = ReadName(TText::EnterName, MinNameLength);
    if (!name) return Attempt::Abandoned;
    AnnounceName(SingleSpaced(*name));
  }
  return Register() ? Attempt::Accepted : Attempt::Abandoned;
}

bool TBbs::NameUsable(std::string_view name) const { return !AsksToRegister(*Cfg, name) && User->NameAvailable(name); }

// False sends the caller through the ordinary logon.
bool TBbs::LoginByIemsi(const TDetect &detect) {
  UserName = Cleaned(detect.IEMSIName);
  const std::string location = Cleaned(detect.IEMSILocation);
  Log->Write("*Detected IEMSI login");
  Log->Write(":  %s from %s", UserName, location);
  Log->Write("+%s is calling", UserName);
  if (Status) Status->SetLine(TStatus::CallerLine, "%s from %s", UserName, location);

  // A wrong password here costs none of the tries in Login, whose AskName wipes the half-filled
  // record before it prompts.
  if (!(FindCaller() ? LoginKnownByIemsi(detect.IEMSIPassword) : RegisterByIemsi(detect))) return false;
  // Preferences go in last, because registering clears the record. A new user's record has already
  // been saved by then, so they reach storage only with a later save.
  TakePreferences(*User, detect);
  return true;
}

bool TBbs::LoginKnownByIemsi(std::string_view password) {
  LoadUserLanguage();
  if (!User->CheckPassword(password)) {
    Log->Write("!Invalid Password");
    return false;
  }
  Embedded->DisplayFile("logo");
  return true;
}

// The packet gets no account that the prompts would have refused.
bool TBbs::RegisterByIemsi(const TDetect &detect) {
  Log->Write("+%s isn't in user list", UserName);
  UserName = SingleSpaced(CapitalizeNames ? Capitalized(UserName) : UserName);
  std::string alias = SingleSpaced(Cleaned(detect.IEMSIAlias));
  if (alias.empty()) alias = UserName;
  // A short alias passes unless the configuration makes the question compulsory. An empty one has
  // already been replaced by the name.
  const bool aliasFits = alias.size() >= MinNameLength || Cfg->AskRealName != QuestionRequired;
  if (!CanBeTyped(UserName, MinNameLength, MaxNameLength) || !NameUsable(UserName)) return false;
  if (!aliasFits || !User->NameAvailable(alias)) return false;
  if (!CanBeTyped(detect.IEMSIPassword, MinPasswordLength, MaxPasswordLength)) return false;

  // All the checks on the packet stand above this line, so a refused packet has not touched the
  // record. The fields below must follow it, since NewUserRecord clears everything and sets
  // RealName to the name.
  NewUserRecord();
  User->RealName = alias;
  User->City = Cleaned(detect.IEMSILocation);
  User->Ansi = detect.Ansi;
  User->Avatar = detect.Avatar;
  User->Color = detect.Ansi || detect.Avatar;
  User->SetPassword(detect.IEMSIPassword);
  // The record is added before the questions in IEMSILogin, and UpdateUser stores their answers
  // afterwards.
  if (!AddUser()) return false;
  Embedded->DisplayFile("logo");
  IEMSILogin();
  LogLostCarrier();
  UpdateUser(Context());
  return true;
}
