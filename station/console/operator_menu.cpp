/*
 * Describes the operator's menus as a tree of TItem, defines them in the window kit and runs what
 * was chosen. MenuBar builds the tree anew each time, and Choose walks it to define the menus and
 * waits for a selection. The kit's callbacks only note the chosen item; ProcessMenu runs its
 * action once the menus have ended, so dialogs do not open inside the menu loop. Actions that
 * change settings go through Options, which saves them and refreshes what depends on them.
 */
#include "station/console/operator_menu.h"

#include <functional>
#include <vector>

#include "plyx/plyx.h"
#include "station/console/node_dialogs.h"
#include "station/console/outbound_view.h"
#include "station/console/screen.h"
#include "station/globals.h"
#include "station/line/line.h"
#include "station/line/settings.h"
#include "station/mail/driver.h"
#include "station/mail/nodelist_compiler.h"
#include "station/setup/setup.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/support/signals.h"
#include "widgets/widgets.h"

using namespace plyx;

namespace {

constexpr int BarAttr = attrib(Black, LightGray);
constexpr int BorderAttr = attrib(Red, LightGray);
constexpr int TextAttr = attrib(Blue, LightGray);
constexpr int DisabledAttr = attrib(DarkGray, LightGray);
constexpr int TagsPerPullDown = 100;

using TAction = std::function<void()>;

// An item with neither an action nor items of its own cannot be selected. One without a text is a separator.
struct TItem {
  std::string_view Text;
  // Tags of a hundred belong to the bar. ProcessMenu rounds the tag of a chosen item down to one
  // of them, so a new item needs a tag within the range of an existing pull-down.
  int Tag = 0;
  TAction Action;
  TOutline Outline;
  std::vector<TItem> Items;
};

const TItem Separator{};

TItem Submenu(std::string_view text, int tag, const TOutline &outline, std::vector<TItem> items) {
  return {text, tag, {}, outline, std::move(items)};
}

// An item with this action can be selected and does nothing, whereas one with an empty TAction is
// shown as disabled.
void NoAction() {}

TAction Mail(uint16_t flags) {
  // The flags are copied into the action, since it runs long after this call has returned.
  return [flags] { MailProcessorThread(flags); };
}

bool Save() {
  if (!SaveSettings()) {
    MessageBox(" Configuration ", "Unable to save the configuration !");
    return false;
  }
  RebuildOutbound();  // its directory or our zone may have changed, and so may our address
  DrawHeading();
  return true;
}

// `dialog` gives true when there are edits to save, and false ends the action without saving.
// `afterSaving` runs only after a successful save; the modem dialogs use it to have the modem set
// up with the new values.
TAction Options(bool (*dialog)(), void (*afterSaving)() = NoAction) {
  return [=] {
    // After a failure the dialog comes back with its edits, until they are saved or given up.
    while (dialog()) {
      if (Save()) return afterSaving();
    }
  };
}

void AddShadow() { wshadow(ShadowAttr); }

void EditEvents() {
  CEventDlg();
  // The events are loaded again however the dialog ended.
  Events->Load();
}

void EditMenuFile() {
  const auto file = wpickfile(6, 8, 18, 71, BoxDouble, DialogAttr, DialogAttr, ItemBarAttr, true,
                              Format("%s*.mnu", Cfg->MenuDirectory), AddShadow);
  if (file) CMenuEditorDlg(*file);
}

// clang-format off
TItem ConfigureMenu() {
  // An outline holds the frame as well as the items. This one runs from row 1 to 13, which leaves
  // 11 rows for its ten items and one separator, so a new item means a larger bottom row. The
  // texts are padded with spaces to the inner width, which is 20 columns here.
  return Submenu(" Configure ", 400, {1, 22, 13, 43}, {
      Submenu(" Global          -> ", 410, {1, 44, 9, 64}, {
          {" General Options   ", 201, Options(CGeneralOptDlg)},
          {" Site Informations ", 202, Options(CSiteInfoDlg)},
          {" Addresses         ", 204, Options(CAddressDlg)},
          {" Directory / Paths ", 208, Options(CDirectoriesDlg)},
          {" Time Adjustment   ", 205},
          {" Internet Options  ", 206, Options(CInternetDlg)},
          {" Fax Options       ", 207, Options(CFaxDlg)}}),
      Submenu(" Mailer          -> ", 420, {2, 44, 9, 66}, {
          {" Miscellaneous       ", 310, Options(CMailerMiscDlg)},
          {" Mail Processing     ", 311, Options(CMailProcessingDlg)},
          {" Areafix             ", 312, Options(CAreafixDlg)},
          {" TIC Processor       ", 301},
          {" Files Requests      ", 302},
          {" External Processing ", 304, Options(CExternalProcDlg)}}),
      Submenu(" BBS             -> ", 430, {3, 44, 12, 65}, {
          {" Message Areas      ", 401, CMessageDlg},
          {" File Areas         ", 402, CFileDlg},
          {" General Options    ", 403, Options(CBBSGeneralDlg)},
          {" Offline Reader     ", 404, Options(COfflineDlg)},
          {" New Users          ", 405, Options(CNewUsersDlg)},
          {" User Limits        ", 406, NoAction},
          {" Paging Hours       ", 407},
          {" External Protocols ", 408, NoAction}}),
      Submenu(" Modem           -> ", 440, {4, 44, 9, 67}, {
          {" Hardware              ", 501, Options(CHardwareDlg, RenewModem)},
          {" Command Strings       ", 502, Options(CCommandsDlg, RenewModem)},
          {" Answer Control        ", 503, Options(CAnswerDlg)},
          {" Nodelist Flags        ", 504}}),
      Separator,
      {" Event Scheduler    ", 601, EditEvents},
      {" Nodelist           ", 602, CNodelistDlg},
      {" Compressors        ", 603, CCompressorDlg},
      {" Nodes              ", 604, CNodesDlg},
      {" Menu Files         ", 605, EditMenuFile},
      {" User Editor        ", 606, CUserDlg}});
}

std::vector<TItem> MenuBar() {
  // Local Login puts Alt-K in the keyboard buffer instead of starting the session. The menu runs
  // while the line is being served, and a local session must not; the key is handled after the
  // menu has returned and that service has ended.
  return {
      Submenu(" File ", 100, {1, 1, 8, 28}, {
          {" Request file(s)    Alt-R ", 107, CRequestDlg},
          {" Send file(s)       Alt-S ", 108, CAttachDlg},
          Separator,
          {" Rebuild Outbound   Alt-Q ", 106, RebuildOutbound},
          Separator,
          {" Write AREAS.BBS          ", 117, NoAction}}),
      Submenu(" Utility ", 200, {1, 7, 11, 38}, {
          {" Forced poll            Alt-M ", 109, CPollDlg},
          Separator,
          {" Request ECHOmail link        ", 111},
          {" New ECHOmail link            ", 112, CNewEcholinkDlg},
          {" Rescan ECHOmail              ", 113, CRescanDlg},
          Separator,
          {" New TIC file link            ", 114},
          Separator,
          {" Build nodelist index         ", 119, [] { CompileNodelist(true); }}}),
      Submenu(" Mail ", 300, {1, 16, 13, 45}, {
          {" Import Mail          Alt-I ", 101, Mail(MP_IMPORT)},
          {" Export echomail            ", 102, Mail(MP_EXPORT)},
          {" Pack NetMail               ", 103, Mail(MP_PACK)},
          Separator,
          {" Process ECHOmail     Alt-P ", 104, Mail(MP_IMPORT | MP_EXPORT | MP_PACK)},
          Separator,
          {" Process NEWSgroups         ", 116, Mail(MP_NEWS)},
          {" Process E-Mail             ", 118, Mail(MP_MAIL)},
          {" Process TIC files          ", 105, Mail(MP_TIC)},
          Separator,
          {" Import from bad msgs.      ", 110, Mail(MP_IMPORT_BAD)}}),
      ConfigureMenu(),
      Submenu(" BBS ", 500, {1, 33, 6, 55}, {
          {" Local Login   Alt-K ", 115, [] { kbput(altkey('K')); }},
          Separator,
          {" Answer Now    Alt-A ", 506, AnswerNow},
          {" Hangup        Alt-H ", 505}}),
      Submenu(" Help ", 600, {1, 38, 8, 61}, {
          {" Help index...        ", 901},
          {" General help...      ", 902},
          {" Using help...        ", 903},
          {" Keys help...         ", 904},
          Separator})};
}
// clang-format on

void EndMenu(int initialTag, int type) { wmenuend(initialTag, type, 0, 0, TextAttr, DialogAttr, DisabledAttr, Yellow); }

void Decorate(const TItem &menu) {
  // Runs when the kit opens the menu, so the active window is the pull-down itself. Items and rows
  // have the same numbers, and an empty text marks the row for a line.
  for (int row = 0; row < std::ssize(menu.Items); row++) {
    if (menu.Items[row].Text.empty()) whline(row, 0, _winfo.active->Columns(), BoxDoubleTop, BorderAttr);
  }
  AddShadow();
}

// `chosen` is set when one of the items is.
void DefinePullDown(const TItem &menu, const TItem *&chosen) {
  const auto [top, left, bottom, right] = menu.Outline;
  // The callbacks keep references to the menu, its items and `chosen`. All of these must stay in
  // place until wmenuget has returned, so the tree may not be copied or changed meanwhile.
  wmenubeg(top, left, bottom, right, BoxDoubleTop, BorderAttr, TextAttr, [&menu] { Decorate(menu); });
  for (int row = 0; row < std::ssize(menu.Items); row++) {
    const TItem &item = menu.Items[row];
    if (!item.Items.empty()) {
      wmenuitem(row, 0, item.Text, 0, item.Tag);
      // A submenu is defined right after the item it belongs to, before the next item of this
      // menu, which is how the kit ties the two together.
      DefinePullDown(item, chosen);
    } else if (!item.Text.empty()) {
      // Selecting such an item closes the whole tree of menus, not just this one. The callback
      // runs nothing itself; it leaves the item for ProcessMenu.
      wmenuitem(row, 0, item.Text, 0, item.Tag, ItemEndsTree | (item.Action ? 0 : ItemDisabled),
                [&item, &chosen] { chosen = &item; });
    }
  }
  // The cursor starts on the first item, so a menu must not be empty, and a separator in that
  // place would give the tag 0.
  EndMenu(menu.Items.front().Tag, MenuTypePullDown);
}

// Null after Esc.
const TItem *Choose(const std::vector<TItem> &bar, int initialTag) {
  const TItem *chosen = nullptr;
  wmenubeg(0, 0, 0, ScreenColumns - 1, BoxNone, BarAttr, BarAttr);
  for (const TItem &menu : bar) {
    // The title takes its column from the outline of its pull-down, so moving the one moves the
    // other.
    wmenuitem(0, menu.Outline.Left, menu.Text, 0, menu.Tag, ItemPullDown);
    DefinePullDown(menu, chosen);
  }
  EndMenu(initialTag, MenuTypeBar);
  // The Enter is waiting when the menu starts to read keys, and opens the pull-down under the
  // initial title at once.
  kbput(ScanEnter);
  // Alt-X leaves the station from the open menu too. Once that is asked for, every menu ends as with Esc.
  _kbinfo.hotKeys.push_back({altkey('X'), RequestShutdown});
  wmenuget();
  // Takes off the hot key added above, so that Alt-X reaches HandleOperatorKey again when no menu
  // is open.
  _kbinfo.hotKeys.pop_back();
  return chosen;
}

}  // namespace

void ProcessMenu() {
  // Choose returns a pointer into this vector, which therefore has to live until the action has
  // run.
  const std::vector<TItem> bar = MenuBar();
  // Goes from the item chosen last to a title on the bar: 107 becomes 100, and the File menu
  // opens.
  last_sel -= last_sel % TagsPerPullDown;
  if (const TItem *item = Choose(bar, last_sel)) {
    // Noted before the action runs, so the next menu starts from this choice whatever the action
    // does.
    last_sel = item->Tag;
    item->Action();
  }
  // Reached after Esc as well as after an action.
  ReloadSettings();
}
