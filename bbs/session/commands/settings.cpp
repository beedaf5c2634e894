// The menu commands that change the caller's own record. It is stored at the end of the call, if not before.
#include "bbs/session/commands/commands.h"
#include "bbs/terminal/questions.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

using TUserFlag = uint8_t USER::*;

// Only a stored 1 counts as on: 0 or 255 becomes 1, and 1 becomes 0. The return value is the new
// state, which the callers below announce.
bool Flip(USER &user, TUserFlag flag) {
  user.*flag = user.*flag != 1;
  return user.*flag;
}

// The field is a template argument, so each instantiation is a plain function with the signature
// the table needs. The new state shows only in the record; nothing is printed.
template <TUserFlag Flag>
void Toggle(TBbs &bbs, std::string_view) {
  Flip(*bbs.User, Flag);
}

template <void (*Question)(const TSessionContext &)>
void Ask(TBbs &bbs, std::string_view) {
  Question(bbs.Context());
}

// Change the record before calling this, because FollowUser runs ahead of the message.
void Announce(TBbs &bbs, std::string_view what, bool on) {
  bbs.Embedded->FollowUser();
  bbs.Embedded->Printf(on ? "\n" LIGHT_MAGENTA "%s now active.\n" PAUSE PAUSE : "\n%s will NOT be used.\n" PAUSE PAUSE,
                       what);
}

// Turning one kind on turns the other off, but turning it off does not bring the other back. Color
// is never switched on here: with Color at 0, enabling ANSI announces "ANSI Graphics" rather than
// "ANSI Color/Graphics".
void ToggleGraphics(TBbs &bbs, std::string_view name, TUserFlag kind, TUserFlag otherKind) {
  USER &user = *bbs.User;
  const bool on = Flip(user, kind);
  if (on) user.*otherKind = false;
  // Color goes out with the last graphics kind. With ANSI and Color both on, switching ANSI off
  // leaves all three fields at 0, and a later switch back on finds Color still 0.
  if (!user.Ansi && !user.Avatar) user.Color = false;
  Announce(bbs, Format(on && !user.Color ? "%s Graphics" : "%s Color/Graphics", name), on);
}

void ToggleAnsi(TBbs &bbs, std::string_view) { ToggleGraphics(bbs, "ANSI", &USER::Ansi, &USER::Avatar); }
void ToggleAvatar(TBbs &bbs, std::string_view) { ToggleGraphics(bbs, "AVATAR", &USER::Avatar, &USER::Ansi); }
void ToggleColor(TBbs &bbs, std::string_view) { Announce(bbs, "Color codes", Flip(*bbs.User, &USER::Color)); }
void ToggleHotKeys(TBbs &bbs, std::string_view) { Announce(bbs, "Hot keys", Flip(*bbs.User, &USER::HotKey)); }

// Sets all three fields outright instead of flipping them: "TTY" clears them, and either graphics
// mode also turns Color on. An argument that is none of the three words leaves the record alone.
void SetVideoMode(TBbs &bbs, std::string_view mode) {
  const bool ansi = EqualsNoCase(mode, "ANSI");
  const bool avatar = EqualsNoCase(mode, "AVATAR");
  if (!ansi && !avatar && !EqualsNoCase(mode, "TTY")) return;
  bbs.User->Ansi = ansi;
  bbs.User->Avatar = avatar;
  bbs.User->Color = ansi || avatar;
  bbs.Embedded->FollowUser();
}

// The name is stored only after the language has loaded, so a bad menu argument keeps the caller's
// old choice.
void ChangeLanguage(TBbs &bbs, std::string_view name) {
  if (bbs.LoadLanguage(name)) bbs.User->Language = name;
}

// ExecuteCommand takes the first row with the item's code. The lambdas adapt calls that Ask and
// Toggle cannot express: AskCity needs a second argument, and Rip belongs to the terminal, not to
// the user record.
constexpr TCommand Commands[] = {
    {MenuCommand::ChangeLanguage, ChangeLanguage},
    {MenuCommand::SetPassword, Ask<ChangePassword>},
    {MenuCommand::SetCompany, Ask<AskCompany>},
    {MenuCommand::SetAddress, Ask<AskAddress>},
    {MenuCommand::SetCity, [](TBbs &bbs, std::string_view) { AskCity(bbs.Context(), 0); }},
    {MenuCommand::SetPhone, Ask<AskPhone>},
    {MenuCommand::SetGender, Ask<AskGender>},
    {MenuCommand::SetBirthDate, Ask<SetBirthDate>},
    {MenuCommand::SetScreenLength, Ask<AskScreenLines>},
    {MenuCommand::SetVideoMode, SetVideoMode},
    {MenuCommand::ToggleAnsi, ToggleAnsi},
    {MenuCommand::ToggleAvatar, ToggleAvatar},
    {MenuCommand::ToggleColor, ToggleColor},
    {MenuCommand::ToggleHotKeys, ToggleHotKeys},
    {MenuCommand::ToggleRip, [](TBbs &bbs, std::string_view) { bbs.Embedded->Rip = !bbs.Embedded->Rip; }},
    {MenuCommand::ToggleFullScreenEditor, Toggle<&USER::FullEditor>},
    {MenuCommand::ToggleFullScreenReader, Toggle<&USER::FullReader>},
    {MenuCommand::ToggleFullScreenLists, Toggle<&USER::FullScreenLists>},
    {MenuCommand::ToggleDoNotDisturb, Toggle<&USER::DoNotDisturb>},
    {MenuCommand::ToggleMailCheck, Toggle<&USER::MailCheck>},
    {MenuCommand::ToggleNewFilesCheck, Toggle<&USER::NewFilesCheck>},
    {MenuCommand::ToggleIbmCharacters, Toggle<&USER::IbmChars>},
    {MenuCommand::ToggleMorePrompt, Toggle<&USER::MorePrompt>},
    {MenuCommand::ToggleScreenClear, Toggle<&USER::ScreenClear>},
    {MenuCommand::ToggleInUserList, Toggle<&USER::InUserList>},
};

}  // namespace

TCommands SettingsCommands() { return Commands; }
