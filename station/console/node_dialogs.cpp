/*
 * Asks the operator for a node and then for files, areas or a priority, and acts on the answers.
 * TNodeDialog does the asking: its constructor finds the node and opens the window, and each
 * question takes the next row. Poll, request and attach end in QueuePoll, which writes to the
 * outbound tree. The two area dialogs share ManageAreas and differ in what they do with each word.
 */
#include "station/console/node_dialogs.h"

#include <functional>
#include <optional>

#include "plyx/output.h"
#include "plyx/window.h"
#include "station/console/outbound_view.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/mail/areamgr.h"
#include "vesk_api/config.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/file.h"
#include "vesk_api/support/text.h"
#include "widgets/widgets.h"

using namespace plyx;

namespace {

constexpr int FieldColumn = 11;
constexpr int FieldLength = 37;
// ShowNode fills rows 0 and 1 with the node and row 2 with a line.
constexpr int FirstQuestionRow = 3;

struct TPriorities {
  std::string_view Label;
  std::string_view Letters;
  char Usual;
};

// The three spaces in the label hold the answer. Printed from column 1, "Priority:" ends at column
// 9 and the bracket opens at 13, so the field at columns 11 and 12 fits between them.
constexpr TPriorities CallPriorities{"Priority:   (Normal/Crash/Direct/Immediate)", "ncdi", FlavourImmediate};
constexpr TPriorities AttachPriorities{"Priority:   (Normal/Crash/Direct/Hold)", "ncdh", FlavourHold};

// Finds the node that the operator names, and shows it in a window with room for some questions below.
class TNodeDialog {
 public:
  ADDR Address;

  TNodeDialog(std::string_view title, int questions);
  // False after Esc at the address, when the node was not found, and once the dialog has been
  // closed.
  explicit operator bool() const { return Window.has_value(); }

  // Empty after Esc.
  std::string AskWords(std::string_view label);
  std::optional<char> AskFlavour(const TPriorities &priorities);

  // These two end the dialog.
  void QueuePoll(char flavour, const std::vector<TFlowLine> &files = {});
  void Fail(std::string_view file);
  void Close() { Window.reset(); }

 private:
  void ShowNode(const TNodes &node) const;

  std::string_view Title;
  std::optional<TDialogWindow> Window;
  int Row = FirstQuestionRow;
};

TNodeDialog::TNodeDialog(std::string_view title, int questions) : Title(title) {
  const auto text = InputLine({10, 15, 12, 65}, title, " Address ", FieldLength);
  if (!text) return;
  Address = CompleteAddress(Trim(*text));
  TNodes node(Cfg->Nodelist);
  if (!node.Read(Address, true)) {
    MessageBox(title, Format("Node %s not found !", AddressText(Address)));
    return;
  }
  // The window grows with the questions. One question gives screen rows 9 to 14, which leaves rows
  // 0 to 3 inside the frame, and the question is on row 3.
  Window.emplace(TOutline{9, 10, 13 + questions, 68}, title, DialogAttr, BoxSingle);
  ShowNode(node);
}

void TNodeDialog::ShowNode(const TNodes &node) const {
  const auto showPair = [](int row, std::string_view left, std::string_view right) {
    constexpr int Attr = attrib(Blue, LightGray), EndColumn = 56;
    wprints(row, 1, Attr, left);
    // The right text ends at column 55: ten characters begin at 46. One that is too long begins at
    // column 1, and it covers the left text because it is printed later.
    wprints(row, std::max(1, EndColumn - static_cast<int>(right.size())), Attr, right);
  };
  showPair(0, node.SystemName, AddressText(Address));
  showPair(1, node.Location, node.SysopName);
  whline(2, 0, _winfo.active->Columns(), BoxSingle, DialogAttr);
}

std::string TNodeDialog::AskWords(std::string_view label) {
  std::string words;
  wprints(Row, 1, DialogAttr, label);
  // Esc and an empty field give the same result, and the callers take both as giving up.
  return GetTextField(Row++, FieldColumn, words, FieldLength + 1, FieldLength) ? words : "";
}

std::optional<char> TNodeDialog::AskFlavour(const TPriorities &priorities) {
  wprints(Row, 1, DialogAttr, priorities.Label);
  // Two columns, so that the letter stays in view while the cursor waits after it.
  for (std::string answer(1, priorities.Usual); GetTextField(Row, FieldColumn, answer, 2, 2);) {
    const char letter = AsciiLower(answer[0]);
    // The letters other than 'n' serve as the flavour themselves, so a letter added to a list must
    // also be a flavour's value.
    if (Contains(priorities.Letters, letter)) return letter == 'n' ? FlavourNormal : letter;
  }
  return std::nullopt;
}

void TNodeDialog::QueuePoll(char flavour, const std::vector<TFlowLine> &files) {
  const TOutboundTree outbound = ConfiguredOutbound();
  if (!outbound.Queue(Address, flavour, files)) return Fail(outbound.FlowFile(Address, flavour));
  // The dialog's window goes before the outbound view is built again. `Address` outlives it, as
  // Close resets only the window.
  Close();
  RebuildOutbound();
}

void TNodeDialog::Fail(std::string_view file) {
  Close();
  MessageBox(Title, Format("Unable to write %s", file));
}

// Asks for echo tags, and hands each to `apply` with the node's address.
void ManageAreas(std::string_view title,
                 const std::function<void(TAreaManager &, const std::string &address, std::string_view word)> &apply) {
  TNodeDialog dialog(title, 1);
  if (!dialog) return;
  const std::string words = dialog.AskWords("Area(s):");
  // The window is closed before the work starts. The address is still read from `dialog` below,
  // and after Esc there are no words, so nothing is applied.
  dialog.Close();
  TAreaManager manager;
  manager.Cfg = Cfg;
  manager.Log = Log;
  for (const std::string_view word : SplitWords(words)) apply(manager, AddressText(dialog.Address), word);
}

}  // namespace

void CPollDlg() {
  TNodeDialog dialog(" Forced Poll ", 1);
  if (!dialog) return;
  if (const auto flavour = dialog.AskFlavour(CallPriorities)) dialog.QueuePoll(*flavour);
}

void CRequestDlg() {
  TNodeDialog dialog(" Request File(s) ", 2);
  // A dialog that did not open gives no names, and no names give no flavour, so the one test below
  // covers each way of leaving.
  const std::string names = dialog ? dialog.AskWords("File(s):") : "";
  const auto flavour = names.empty() ? std::nullopt : dialog.AskFlavour(CallPriorities);
  if (!flavour) return;

  std::string lines;
  for (const std::string_view name : SplitWords(names)) lines += Format("%s\n", name);
  const TOutboundTree outbound = ConfiguredOutbound();
  const std::string request = outbound.RequestFile(dialog.Address);
  // The lambda limits the life of the claim: the request file is released before QueuePoll runs.
  // If the claim or the writing fails, no poll is queued.
  const bool written = [&] {
    const TFileLock claim = outbound.Claim(request);
    return claim && AppendToFile(request, lines);
  }();
  written ? dialog.QueuePoll(*flavour) : dialog.Fail(request);
}

void CAttachDlg() {
  TNodeDialog dialog(" File Attach ", 2);
  const std::string paths = dialog ? dialog.AskWords("File(s):") : "";
  const auto flavour = paths.empty() ? std::nullopt : dialog.AskFlavour(AttachPriorities);
  if (!flavour) return;

  std::vector<TFlowLine> files;
  // Paths are divided at blanks, and each becomes a line of its own in the flow file.
  for (const std::string_view path : SplitWords(paths)) files.push_back({std::string(path)});
  dialog.QueuePoll(*flavour, files);
}

void CRescanDlg() {
  ManageAreas(" Rescan Area(s) ", [](TAreaManager &manager, const std::string &address, std::string_view tag) {
    manager.Rescan(tag, address);
  });
}

void CNewEcholinkDlg() {
  ManageAreas(" New Echomail Link ", [](TAreaManager &manager, const std::string &address, std::string_view word) {
    // This test comes first because "%-ALL" does not begin with a minus and would otherwise be
    // added as an area. Of the rest, "-TAG" removes TAG, while "+TAG" and "TAG" both add it.
    if (EqualsNoCase(word, "%-ALL")) {
      manager.RemoveAll(address);
    } else if (word.starts_with('-')) {
      manager.RemoveArea(address, word.substr(1));
    } else {
      manager.AddArea(address, word.substr(word.starts_with('+') ? 1 : 0));
    }
  });
}
