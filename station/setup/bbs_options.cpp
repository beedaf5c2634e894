// The option dialogs of the menu Configure, BBS.
#include <algorithm>

#include "plyx/pick.h"
#include "plyx/window.h"
#include "station/setup/options.h"
#include "station/setup/security.h"
#include "station/setup/setup.h"
#include "station/setup/storage_field.h"
#include "vesk_api/limits.h"
#include "vesk_api/support/format.h"

namespace {

constexpr int LimitClassBorderAttr = plyx::attrib(plyx::White, plyx::Cyan);
constexpr int LimitClassAttr = plyx::attrib(plyx::Black, plyx::Cyan);

TDialogField LogonAnsi(TNumberRef setting) {
  // The words are padded to four characters, so that "No" covers all of an "Auto" drawn before it.
  return Choice(setting, {LogonAnsiNo, LogonAnsiYes, LogonAnsiDetect}, [](int row, int col, int value) {
    DisplayWord(row, col, value, {"No  ", "Yes ", "Auto"});
  });
}

// Like Preference with detection as a fourth answer. The display function goes with the set of
// values, so a value added to one needs its word in the other.
TDialogField Detectable(TNumberRef setting) {
  return Choice(setting, {PreferenceNo, PreferenceYes, PreferenceAsk, PreferenceDetect}, DisplayChoice2);
}

TDialogField Preference(TNumberRef setting) {
  return Choice(setting, {PreferenceNo, PreferenceYes, PreferenceAsk}, DisplayChoice1);
}

// For what a new user may be asked to enter: not asked, asked but free to skip, or required.
TDialogField Question(TNumberRef setting) {
  return Choice(setting, {QuestionOff, QuestionOptional, QuestionRequired}, DisplayChoice3);
}

// Handed to the picker as a callback, because the window that gets the title and the shadow is
// opened by wpickstr itself.
void LimitClassShadow() {
  plyx::wtitle(" Limit Classes ", plyx::TitleCenter, LimitClassBorderAttr);
  plyx::wshadow(plyx::ShadowAttr);
}

void ChooseLimitClass() {
  // The two run in parallel, and the index of the chosen row picks the key. Rows are cut and
  // padded to 16 characters for display, so the setting is taken from keys and never from the
  // row's text.
  std::vector<std::string> keys, rows;
  TLimits limits(Cfg->SystemPath);
  for (bool more = limits.First(); more; more = limits.Next()) {
    keys.push_back(limits.Key.Str());
    rows.push_back(Format(" %-16.16s ", limits.Key));
  }
  if (rows.empty()) {
    MessageBox(" Limit Classes ", ListEmpty);
    return;
  }
  // The distance from the start is the row of the present class: with the keys A, B and C and B
  // configured it is 1, the second row.
  const int current = static_cast<int>(std::ranges::find(keys, Cfg->NewUserLimitClass.Str()) - keys.begin());
  const int chosen = plyx::wpickstr(7, 40, 19, 59, plyx::BoxDouble, LimitClassBorderAttr, LimitClassAttr, ItemBarAttr,
                                    rows, current, LimitClassShadow);
  // Cancelling leaves the configured class alone; the test must come before the index is used, as
  // PickCancelled is no row.
  if (chosen != plyx::PickCancelled) Cfg->NewUserLimitClass = keys[chosen];
}

void EditNewUserSecurity() {
  // Passes the addresses of the settings, so the security dialog works on the configuration itself
  // and nothing is copied back here.
  CSecurityDlg(" New Users Security ", {&Cfg->NewUserLevel, &Cfg->NewUserFlags, &Cfg->NewUserDenyFlags});
}

}  // namespace

// clang-format off
bool CBBSGeneralDlg() {
  // Hudson is handed to Storage apart from these four. It is the format that keeps its messages in
  // numbered boards of one shared base, which is what the Board field beside it is for.
  const std::vector<int> formats{StorageJam, StorageSquish, StorageFido, StorageAdept};
  // A new field at the bottom moves the buttons and the window's last row too. Here the fields end
  // at row 10, the buttons stand two below at 12, and the window ends at 5 + 12 + 3 = 20; the
  // other two dialogs keep the same spacing.
  return RunOptions({" General BBS Options ", {5, 3, 20, 75}, OkCancelHelp(12), {
      {0, 1, " Users File        ", Text(Cfg->UsersFile, 49)},
      {1, 1, " Menu Directory    ", Text(Cfg->MenuDirectory, 49)},
      {2, 1, " General Text Dir. ", Text(Cfg->GeneralTextDirectory, 49)},
      {3, 1, " Home Directory    ", Text(Cfg->HomeDirectory, 49)},
      {4, 1, " E-Mail Storage    ", Storage(&Cfg->EMailStorage, formats, StorageHudson)},
      {4, 38, " Board ", Number(&Cfg->EMailBoard)},
      {5, 1, " E-Mail Path       ", Text(Cfg->EMailPath, 49)},
      {6, 1, " Main Menu         ", Text(Cfg->MainMenu, 49)},
      {7, 1, " External editor   ", Toggle(&Cfg->ExternalEditor)},
      {8, 1, " Editor command    ", Text(Cfg->EditorCommand, 49)},
      {9, 1, " ANSI at Logon     ", LogonAnsi(&Cfg->AnsiAtLogon)},
      {10, 1, " IEMSI Logins      ", Toggle(&Cfg->IemsiLogins)},
  }});
}

bool COfflineDlg() {
  // The spacing by numbers: the last field is in row 2, the buttons in row 4, and the window ends
  // at 9 + 4 + 3 = 16.
  return RunOptions({" Offline Reader ", {9, 5, 16, 74}, OkCancelHelp(4), {
      {0, 1, " Work Directory ", Text(Cfg->WorkDirectory, 49)},
      {1, 1, " Packet Name    ", Text(Cfg->PacketName, 49)},
      {2, 1, " Max Messages   ", Number(&Cfg->MaxMessages)},
  }});
}

// The fields are listed down the left column and then down the right one, which starts at column
// 27. Ask lines and Ask birthdate are plain toggles, but get DisplayChoice1 so that they are shown
// like the preferences around them. The limit class borrows only the drawing of a text field: it
// is set through ChooseLimitClass, so no name can be typed that is not in the list. The security
// button shares row 14 with the usual ones.
bool CNewUsersDlg() {
  return RunOptions({" New Users ", {4, 9, 21, 70}, OkCancelHelp(14, {SecurityButton(14, 40, EditNewUserSecurity)}), {
      {0, 1, " Use ANSI            ", Detectable(&Cfg->UseAnsi)},
      {1, 1, " Use AVATAR          ", Detectable(&Cfg->UseAvatar)},
      {2, 1, " Use colors          ", Preference(&Cfg->UseColors)},
      {3, 1, " Use fullscr. editor ", Preference(&Cfg->UseFullScreenEditor)},
      {4, 1, " Use fullscr. reader ", Preference(&Cfg->UseFullScreenReader)},
      {5, 1, " Use fullscr. lists  ", Preference(&Cfg->UseFullScreenLists)},
      {6, 1, " Ask hotkey          ", Preference(&Cfg->AskHotkey)},
      {7, 1, " Ask IBM chars.      ", Preference(&Cfg->AskIbmChars)},
      {8, 1, " Ask lines           ", Toggle(&Cfg->AskLines, DisplayChoice1)},
      {9, 1, " Page pause          ", Preference(&Cfg->PagePause)},
      {10, 1, " Ask scrn. clear     ", Preference(&Cfg->AskScreenClear)},

      {2, 27, " Ask birthdate       ", Toggle(&Cfg->AskBirthdate, DisplayChoice1)},
      {3, 27, " New mail check      ", Preference(&Cfg->NewMailCheck)},
      {4, 27, " New files check     ", Preference(&Cfg->NewFilesCheck)},
      {5, 27, " Ask real name       ", Question(&Cfg->AskRealName)},
      {6, 27, " Company name        ", Question(&Cfg->AskCompanyName)},
      {7, 27, " Address             ", Question(&Cfg->AskAddress)},
      {8, 27, " City                ", Question(&Cfg->AskCity)},
      {9, 27, " Phone number        ", Question(&Cfg->AskPhoneNumber)},
      {10, 27, " Gender              ", Question(&Cfg->AskGender)},

      {12, 1, " Limit Class     ", SubDialog(Text(Cfg->NewUserLimitClass, 16).Show, ChooseLimitClass), 23},
  }, StartOn::FirstRow});
}
// clang-format on
