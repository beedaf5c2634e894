/*
 * Builds a two-level menu from the command groups, runs it and returns the code of the command
 * picked. Each group becomes an item of the main menu, and its submenu is defined right after that
 * item, before the next group. The begin, item and end calls of a submenu therefore nest inside
 * those of the main menu, and their order matters. The choice comes back through a callback that
 * stores it in the object, not through the menu's own result.
 */
#include "station/setup/command_picker.h"

#include <algorithm>
#include <deque>

#include "bbs/session/menu_commands.h"
#include "plyx/window.h"
#include "vesk_api/support/format.h"

namespace {

constexpr int GroupsAttr = plyx::attrib(plyx::Black, plyx::LightGray);
constexpr int BorderAttr = plyx::attrib(plyx::Red, plyx::LightGray);
constexpr int TextAttr = plyx::attrib(plyx::Blue, plyx::LightGray);
constexpr int HotLetterAttr = plyx::attrib(plyx::White, plyx::LightGray);
constexpr int DisabledAttr = plyx::attrib(plyx::DarkGray, plyx::LightGray);

constexpr int FirstGroupTag = 901;
// Taken in turn by the groups' row numbers, so an eighth group, row 7, starts again at 5.
constexpr int SubmenuTops[] = {5, 2, 3, 2, 5, 6, 5};
constexpr int SubmenuLeft = 40;
constexpr int LowestBottom = plyx::ScreenRows - 2;  // leaves room for the shadow; a longer list scrolls

class TCommandMenu {
 public:
  std::optional<uint16_t> Run() {
    plyx::wmenubeg(7, 25, 15, 48, plyx::BoxDoubleTop, GroupsAttr, GroupsAttr, CastShadow);
    int row = 0;
    for (const TCommandGroup &group : CommandGroups()) {
      // One space and 21 padded characters make 22, the width between the borders in columns 25
      // and 48. The tags run on from the first: row 2 gets 903.
      plyx::wmenuitem(row, 0, Texts.emplace_back(Format(" %-21s", group.Title)), 0, FirstGroupTag + row);
      // The row is advanced here, after the item above has used it for its position and its tag.
      DefineSubmenu(SubmenuTops[row++ % std::size(SubmenuTops)], group);
    }
    EndMenu(FirstGroupTag, plyx::MenuVertical);
    // If no command's callback has run by the time this returns, Chosen is still empty.
    plyx::wmenuget();
    return Chosen;
  }

 private:
  static void CastShadow() { plyx::wshadow(plyx::ShadowAttr); }

  static void EndMenu(int startTag, int type) {
    plyx::wmenuend(startTag, type, 0, 0, TextAttr, HotLetterAttr, DisabledAttr, plyx::Yellow);
  }

  static uint16_t CodeOf(const TCommandLabel &command) { return static_cast<uint16_t>(command.Code); }
  static std::string RowOf(uint16_t code) { return Format(" %3d - %s ", code, CommandLabel(code)); }

  void DefineSubmenu(int top, const TCommandGroup &group) {
    int width = 0;
    for (const TCommandLabel &command : group.Commands) width = std::max<int>(width, RowOf(CodeOf(command)).size());
    // The 1 is for the bottom border: ten commands under a top of 5 give 16, with rows 6 to 15
    // between the borders.
    const int bottom = std::min<int>(top + group.Commands.size() + 1, LowestBottom);
    plyx::wmenubeg(top, SubmenuLeft, bottom, SubmenuLeft + width + 1, plyx::BoxDoubleTop, BorderAttr, TextAttr,
                   CastShadow);
    int row = 0;
    for (const TCommandLabel &command : group.Commands) {
      const uint16_t code = CodeOf(command);
      // The code is captured by value, since the loop's variable is gone when the callback runs.
      plyx::wmenuitem(row++, 0, Texts.emplace_back(RowOf(code)), 0, code, plyx::ItemEndsTree,
                      [this, code] { Chosen = code; });
    }
    // The bar starts on the first command, so a group must have at least one: front() needs an
    // element.
    EndMenu(CodeOf(group.Commands.front()), plyx::MenuTypePullDown);
  }

  // A deque keeps references to its strings valid while more are appended. A vector could move
  // them as it grows and leave the menu with dangling texts.
  std::deque<std::string> Texts;  // the menu only borrows them
  std::optional<uint16_t> Chosen;
};

}  // namespace

std::optional<uint16_t> PickMenuCommand() { return TCommandMenu().Run(); }
