// A walk over every row of every dialog.
#include <algorithm>

#include "plyx/keyboard.h"
#include "plyx/window.h"
#include "tests/station/setup/setup_fixture.h"
#include "vesk_api/support/text.h"

namespace {

using namespace plyx;

// A sub-dialog cannot be opened by itself: Open starts its parent, and Path is chosen from there.
// "Deny Flags" is reached through "Security" in this way.
struct TCase {
  std::string Title;
  std::function<void()> Open;
  std::vector<std::string> Path;  // the items that lead to a sub-dialog
};

struct TItem {
  std::string Label;
  int Row, Col, End;  // on the screen
};

class SetupLayout : public TSetupTest {
 protected:
  // The steps are scripted before Open is called, because the dialog runs until it is closed.
  // Survey is itself a step, so it sees the dialog on the screen and adds the edits to the running
  // script.
  void Walk(const TCase &dialog) {
    SCOPED_TRACE(dialog.Title);
    for (const std::string &label : dialog.Path) Sysop.Choose(label);
    Sysop.Sees(" " + dialog.Title + " ").Then([this] { Survey(); });
    dialog.Open();
    EXPECT_TRUE(Sysop.Finished());
  }

 private:
  void Survey() {
    const WindowRecord &window = *_winfo.active;
    Window = window.handle;
    Items.clear();
    for (const MenuItemRecord &item : _winfo.menuCurrent->items) {
      // Item positions count from the window's corner; here they become screen positions, with End
      // the column just after the label.
      const int row = window.FirstRow() + item.row, col = window.FirstCol() + item.col;
      const int end = col + static_cast<int>(item.text.size());
      // An item with a selectChar needs one more row and column for its shadow. Such items are
      // measured but not edited.
      const int shadow = item.selectChar != 0 ? 1 : 0;
      EXPECT_EQ(ScreenText(row, col, end - col), item.text);
      EXPECT_TRUE(row + shadow <= window.LastRow() && end + shadow <= window.right) << item.text;
      if (item.selectChar == 0) Items.push_back({std::string(Trim(item.text)), row, col, end});
    }
    // Edit takes the next element for the right-hand neighbour, which is true only in this order.
    std::ranges::sort(Items, {}, [](const TItem &item) { return std::pair(item.Row, item.Col); });
    for (size_t i = 0; i < Items.size(); i++) Edit(i);
  }

  // An edit must show between the row's label and the next one, and nowhere else: no two rows share a value.
  void Edit(size_t index) {
    const TItem &item = Items[index];
    const bool lastInRow = index + 1 == Items.size() || Items[index + 1].Row != item.Row;
    const int limit = lastInRow ? _winfo.active->right : Items[index + 1].Col;
    // Labels can occur more than once in a dialog. The number of equal ones before this item tells
    // Choose which to take: 0 for the first, 1 for the second.
    const auto namesakes = std::count_if(Items.begin(), Items.begin() + static_cast<int>(index),
                                         [&](const TItem &other) { return other.Label == item.Label; });
    Sysop.Then([this] { Before = ScreenText(); });
    Sysop.Choose(item.Label, static_cast<int>(namesakes)).Then([this] {
      // There are three outcomes: a new window is left with Esc, a menu still active means that
      // the choice has done its work, and an input field gets a 7 and Enter.
      OpenedWindow = whandle() != Window;
      if (OpenedWindow) return kbput(KeyEsc);
      if (_kbinfo.inMenu) return;
      for (const int key : {int{'7'}, KeyEnter}) kbput(key);
    });
    Sysop.Then([this, &item, limit] {
      // Where nothing need change, the screen is still compared, since nothing else may change
      // either.
      const bool idle = OpenedWindow || item.Label == "Clock Adjust." || item.Label == "Limit Class";
      std::string after = ScreenText();
      EXPECT_TRUE(idle || after != Before) << item.Label;
      // Each screen row is followed by one more character in the text. With 80 columns, row 2 and
      // column 10 would be at 2 * 81 + 10 = 172.
      const size_t start = item.Row * (ScreenColumns + 1) + item.End;
      after.replace(start, limit - item.End, Before, start, limit - item.End);
      EXPECT_EQ(after, Before) << item.Label;
    });
  }

  // Scripted steps hold references to these elements, so the vector must not change until they
  // have run.
  std::vector<TItem> Items;
  int Window = 0;
  bool OpenedWindow = false;
  std::string Before;
};

TEST_F(SetupLayout, EveryRowLiesInsideItsWindowAndEditsAValueOfItsOwn) {
  const auto menuEditor = [] { CMenuEditorDlg("main.mnu"); };
  const TCase cases[] = {
      {"General Options", CGeneralOptDlg},
      {"Site Informations", CSiteInfoDlg},
      {"Addresses", CAddressDlg},
      {"Directory / Paths", CDirectoriesDlg},
      {"Internet Options", CInternetDlg},
      {"Fax Options", CFaxDlg},
      {"Miscellaneous", CMailerMiscDlg},
      {"Mail Processing", CMailProcessingDlg},
      {"Areafix", CAreafixDlg},
      {"External Processing", CExternalProcDlg},
      {"General BBS Options", CBBSGeneralDlg},
      {"Offline Reader", COfflineDlg},
      {"New Users", CNewUsersDlg},
      {"New Users Security", CNewUsersDlg, {"Security"}},
      {"Deny Flags", CNewUsersDlg, {"Security", "Deny Flags"}},
      {"Modem Hardware", CHardwareDlg},
      {"Command Strings", CCommandsDlg},
      {"Answer Control", CAnswerDlg},
      {"Event Scheduler", CEventDlg},
      {"Add Event", CEventDlg, {"Add"}},
      {"Week Days", CEventDlg, {"Week Days"}},
      {"Nodes", CNodesDlg},
      {"Add Node", CNodesDlg, {"Add"}},
      {"Other Node Options", CNodesDlg, {"Other"}},
      {"Node Security", CNodesDlg, {"Security"}},
      {"Compressors", CCompressorDlg},
      {"Add Compressor", CCompressorDlg, {"Add"}},
      {"Nodelist", CNodelistDlg},
      {"Add Entry", CNodelistDlg, {"Add"}},
      {"Message Areas", CMessageDlg},
      {"Add Message Area", CMessageDlg, {"Add"}},
      {"Message Security", CMessageDlg, {"Security"}},
      {"File Areas", CFileDlg},
      {"File Security", CFileDlg, {"Security"}},
      {"User Editor", CUserDlg},
      {"More User Options", CUserDlg, {"More"}},
      {"Menu Editor", menuEditor},
      {"Menu Prompt", menuEditor, {"Prompt"}},
  };
  for (const TCase &dialog : cases) Walk(dialog);
}

}  // namespace
