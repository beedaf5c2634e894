// Shows the text-window kit on a real terminal. The argument names the scene; results appear on the bottom row.
#include <string>

#include "plyx/plyx.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/signals.h"

using namespace plyx;

namespace {

constexpr int Dialog = attrib(White, LightGray);
constexpr int Field = attrib(White, Blue);

// The text is padded to 80 columns so that a short report wipes out a longer one before it; a
// longer text is not cut.
void Report(const std::string &text) { prints(ScreenRows - 1, 0, NormalAttr, Format("%-80s", text)); }

// Lists the codes of the keys until 'q'; '!' runs a command that scribbles on the screen.
void Keys() {
  wopen(0, 0, ScreenRows - 2, ScreenColumns - 1, BoxSingle, NormalAttr, NormalAttr);
  whline(2, 0, ScreenColumns - 2, BoxSingle, NormalAttr);
  wvline(0, 4, 3, BoxSingle, NormalAttr);
  // The word ends in the bottom right cell of the screen, where a terminal may scroll as it is
  // written to.
  prints(ScreenRows - 1, ScreenColumns - 4, NormalAttr, "last");
  wgotoxy(3, 0);
  for (int key = getxch(); key != 'q' && !kbclosed(); key = getxch()) {
    // The key is listed after the command has run, so '!' itself adds "21 ". The command waits for
    // a line of input, which keeps the scribble on view until then.
    if (key == '!') RunExternal("clear; echo scribble; read line");
    wprintf("%X ", key);
  }
}

void Dialogs() {
  int tag = 0;
  const auto note = [&] { tag = wmenuicurr()->Tag; };
  wmenubeg(0, 0, 0, ScreenColumns - 1, BoxNone, Dialog, Dialog);
  // The tags tell the choices apart: number 1 gives bar item 200 at column 9 with items 11 and 12
  // below it, so Export leaves 12 in tag. If no item runs note, tag stays 0.
  for (const int number : {0, 1}) {
    wmenuitem(0, 1 + 8 * number, number == 0 ? " File " : " Mail ", 0, 100 * (number + 1), ItemPullDown);
    wmenubeg(1, 1 + 8 * number, 4, 20 + 8 * number, BoxDoubleTop, Dialog, Dialog, [] { wshadow(ShadowAttr); });
    wmenuitem(0, 0, number == 0 ? " Request " : " Import ", 0, 10 * number + 1, ItemEndsTree, note);
    wmenuitem(1, 0, number == 0 ? " Send " : " Export ", 0, 10 * number + 2, ItemEndsTree, note);
    wmenuend(10 * number + 1, MenuTypePullDown, 0, 0, Dialog, Dialog, Dialog, Field);
  }
  wmenuend(100, MenuTypeBar, 0, 0, Dialog, Dialog, Dialog, Field);
  wmenuget();

  wopen(10, 15, 12, 65, BoxDouble, Dialog, Dialog);
  wtitle(" Password ", TitleCenter, Dialog);
  std::string password;
  winpbeg(Field, Field);
  winpdef(0, 1, password, std::string(20, 'P'), ConvertNone, FieldUpdate);
  winpread();
  wclose();

  // Picking nothing yields "/none", which is reported as [none]. A path without a slash appears
  // whole, since npos + 1 is 0.
  const std::string path = wpickfile(6, 8, 18, 71, BoxDouble, Dialog, Dialog, Field, true, "*.mnu").value_or("/none");
  Report(Format("%d [%s] [%s]", tag, strtrim(password), path.substr(path.rfind('/') + 1)));
  getxch();
}

// One cell in each of these attributes, then "last".
void Colours() {
  int col = 0;
  for (const int attr : {0x07, 0x77, 0x00, 0x1F, 0x8F, 0x4E, 0x61}) printc(0, col++, attr, 'A');
  prints(0, col, NormalAttr, "last");
  getxch();
}

}  // namespace

int main(int argc, char **argv) {
  CatchShutdownSignals();
  videoinit();
  // A string_view makes == compare text, not pointers. A missing or unknown name ends in Keys.
  const std::string_view scene = argc > 1 ? argv[1] : "";
  scene == "dialogs" ? Dialogs() : scene == "colours" ? Colours() : Keys();
  closevideo();
}
