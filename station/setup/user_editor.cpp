// The editor of the BBS's users.
#include "station/setup/lists.h"
#include "station/setup/record_editor.h"
#include "station/setup/security.h"
#include "station/setup/setup.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/crc.h"
#include "vesk_api/support/format.h"
#include "vesk_api/user.h"

namespace {

constexpr int PasswordLength = 15;
constexpr uint16_t NewUserColumns = 80;
constexpr uint16_t NewUserLines = 24;

TComplaint CheckNewName(TUser &user) {
  if (user.Name.empty()) return "The name is empty";
  if (TUser::IsEveryone(user.Name)) return "\"All\" means everyone in messages";
  return user.NameAvailable(user.Name) ? TComplaint() : "That name is in use";
}

TComplaint ChangeUser(TUser &user) {
  const bool renamed = StringCrc32(user.Name) != user.Id;
  const TComplaint complaint = renamed ? CheckNewName(user) : TComplaint();
  return complaint ? complaint : Written(user.Update());
}

TComplaint AddUser(TUser &added, std::string_view password) {
  if (const TComplaint complaint = CheckNewName(added)) return complaint;
  added.RealName = added.Name;
  added.SetPassword(password);
  added.ScreenWidth = NewUserColumns;
  added.ScreenHeight = NewUserLines;
  added.Level = Cfg->NewUserLevel;
  added.AccessFlags = Cfg->NewUserFlags;
  added.DenyFlags = Cfg->NewUserDenyFlags;
  added.LimitClass = Cfg->NewUserLimitClass;
  return Written(added.Add());
}

void AskForPassword(TUser &user) {
  const auto password = InputLine({10, 25, 12, 54}, " Set Password ", " Password ", PasswordLength, FieldEcho::Stars);
  if (password) user.SetPassword(*password);
}

// Not even its length is shown, so every entry starts afresh.
TDialogField NewPassword(std::string &password) {
  return {[](int row, int col) { DisplayTextField(row, col, "", PasswordLength, PasswordLength); },
          [&password](int row, int col) {
            password.clear();
            GetTextField(row, col, password, PasswordLength + 1, PasswordLength, FieldEcho::Stars);
            return TComplaint();
          }};
}

TDialogField Gender(USER &user) {
  return SubDialog(
      [&user](int row, int col) {
        DisplayWord(row, col, user.Gender != 0, {"M", "F"});
      },
      [&user] { user.Gender = user.Gender == 0; });
}

std::string LastCallText(const USER &user) {
  if (user.LastCall == 0) return "Never";
  const tm date = LocalTime(user.LastCall);
  return Format("%02d/%02d/%04d", date.tm_mday, date.tm_mon + 1, date.tm_year + TmYearBase);
}

void CUserListDlg(TUser &current, std::string_view search = {}) {
  TRecordList list(current.Name, search);
  TUser user(Cfg->UsersFile);
  for (bool more = user.First(); more; more = user.Next()) {
    list.Offer(user.Name,
               Format(" %-27.27s %5u %-10.10s %-16.16s %-10s ", user.Name, user.Level, user.LimitClass, user.City,
                      LastCallText(user)),
               {user.Name, user.RealName, user.City});
  }
  const std::string headings =
      Format(" %-27.27s %-5s %-10.10s %-16.16s %s ", "Name", "Level", "Limit", "City", "Last Call");
  if (const auto name = list.Pick(" User List ", headings)) current.GetData(*name);
}

// clang-format off
void CAddUserDlg(TUser &user) {
  TUser added(*Cfg);
  std::string password;
  TDialog dialog{" Add User ", {9, 15, 15, 64}, OkCancelHelp(3), {
      {0, 1, " Name     ", Text(added.Name, 35)},
      {1, 1, " Password ", NewPassword(password)},
  }};
  dialog.Accept = [&] { return AddUser(added, password); };
  if (RunDialog(dialog)) user.GetData(added.Name);
}

void CUserMoreDlg(USER &user) {
  RunOnRecord(user, {" More User Options ", {8, 8, 16, 70}, OkCancelHelp(5), {
      {0, 1, " E-Mail Address     ", Text(user.EMailAddress, 38)},
      {1, 1, " Import E-Mail      ", Toggle(&user.ImportEMail)},
      {2, 1, " POP3 Password      ", Password(user.Pop3Password, 36)},
      {3, 1, " Use E-Mail Address ", Toggle(&user.UseEMailAddress)},
  }});
}

TDialog UserForm(TUser &user) {
  const TDialogButtons buttons{
      {10, 12, "  More  ", 'M', [&] { CUserMoreDlg(user); }},
      {10, 22, "  Pwd.  ", 'w', [&] { AskForPassword(user); }},
      SearchButton(10, " Search User ", [&](std::string_view text) { CUserListDlg(user, text); }),
      SecurityButton(10, 47, [&] {
        CSecurityDlg(" User Security ", {&user.Level, &user.AccessFlags, &user.DenyFlags});
      }),
  };
  return {" User Editor ", {5, 5, 20, 74}, buttons, {
      {0, 1, " Name        ", Text(user.Name, 35)},
      {1, 1, " Real Name   ", Text(user.RealName, 35)},
      {2, 1, " Company     ", Text(user.Company, 35)},
      {3, 1, " Address     ", Text(user.Address, 35)},
      {4, 1, " City        ", Text(user.City, 35)},
      {5, 1, " Phone       ", Text(user.Phone, 35)},
      {6, 1, " Limit Class ", Text(user.LimitClass, 35)},
      {7, 1, " MailBox     ", Text(user.MailBox, 35)},
      {8, 1, " Language    ", Text(user.Language, 35)},

      {0, 51, " Gender   ", Gender(user)},
      {1, 51, " Width    ", Number(&user.ScreenWidth, 3)},
      {2, 51, " Height   ", Number(&user.ScreenHeight, 3)},
      {3, 51, " Calls    ", Number(&user.Calls)},
      {5, 51, " ANSI     ", Toggle(&user.Ansi)},
      {6, 51, " Avatar   ", Toggle(&user.Avatar)},
      {7, 51, " Colors   ", Toggle(&user.Color)},
      {8, 51, " Hot-keys ", Toggle(&user.HotKey)},
  }};
}
// clang-format on

}  // namespace

void CUserDlg() {
  TUser user(Cfg->UsersFile);
  user.First();
  RunRecordEditor(UserForm(user), {.Row = 12},
                  {.Change = [&] { return ChangeUser(user); },
                   .Add = [&] { CAddUserDlg(user); },
                   .DeleteTitle = "Delete User",
                   .Delete = [&] { return user.Delete(); },
                   .List = [&] { CUserListDlg(user); },
                   .Previous = [&] { user.Previous(); },
                   .Next = [&] { user.Next(); }});
}
