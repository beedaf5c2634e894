// The editor of the nodelists that the compiler reads. Only Ok writes the file.
#include <algorithm>

#include "plyx/output.h"
#include "station/setup/lists.h"
#include "station/setup/record_editor.h"
#include "station/setup/setup.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int PanelRows = 10;

struct TEntry {
  TFixedText<32> ZoneText;
  TFixedText<64> Nodelist, Nodediff;
  uint16_t Zone = 0;  // set by Ok
};

std::string RowOf(std::string_view zone, std::string_view nodelist, std::string_view nodediff) {
  constexpr char Bar = '\xB3';
  return Format(" %5s %c %-12.12s %c %-12.12s ", zone, Bar, nodelist, Bar, nodediff);
}

std::vector<std::string> RowsOf(TNodes &nodes) {
  std::vector<std::string> rows;
  for (bool more = nodes.FirstNodelist(); more; more = nodes.NextNodelist()) {
    rows.push_back(RowOf(std::to_string(nodes.NodelistZone), nodes.Nodelist, nodes.Nodediff));
  }
  return rows;
}

// Makes the chosen definition the current one.
bool CSelectNodelistDlg(TNodes &nodes) {
  const std::vector<std::string> rows = RowsOf(nodes);
  const auto index = PickFromPanel({6, 15, 5 + std::min(static_cast<int>(rows.size()), PanelRows), 51}, rows);
  if (!index) return false;
  nodes.FirstNodelist();
  for (size_t step = 0; step < *index; step++) nodes.NextNodelist();
  return true;
}

// clang-format off
bool EditEntry(std::string_view title, TEntry &entry) {
  TDialog dialog{title, {8, 20, 15, 59}, OkCancel(4), {
      {0, 1, " Zone     ", Text(entry.ZoneText, 5)},
      {1, 1, " Nodelist ", Text(entry.Nodelist, 25)},
      {2, 1, " Nodediff ", Text(entry.Nodediff, 25)},
  }};
  dialog.Accept = [&] { return TNumberRef(&entry.Zone).SetFrom(entry.ZoneText); };
  return RunDialog(dialog);
}
// clang-format on

void AddDefinition(TNodes &nodes) {
  TEntry entry;
  if (EditEntry(" Add Entry ", entry)) nodes.AddNodelist(entry.Nodelist, entry.Nodediff, entry.Zone);
}

void EditDefinition(TNodes &nodes) {
  if (!CSelectNodelistDlg(nodes)) return;
  TEntry entry{TFixedText<32>(std::to_string(nodes.NodelistZone)), nodes.Nodelist, nodes.Nodediff};
  if (EditEntry(" Edit Entry ", entry)) nodes.ChangeNodelist(entry.Nodelist, entry.Nodediff, entry.Zone);
}

void RemoveDefinition(TNodes &nodes) {
  if (CSelectNodelistDlg(nodes) && MessageBox(" Remove Entry ", Format("Remove %s ?", nodes.Nodelist))) {
    nodes.DeleteNodelist();
  }
}

}  // namespace

void CNodelistDlg() {
  TNodes nodes(Cfg->Nodelist);
  if (!nodes.LoadNodelist()) {
    MessageBox(" Nodelist ", FileUnreadable);
    return;
  }
  const TDialogButtons buttons{
      {1, 40, "  Add   ", 'A', [&] { AddDefinition(nodes); }},
      {3, 40, "  Edit  ", 'E', [&] { EditDefinition(nodes); }},
      {5, 40, " Remove ", 'R', [&] { RemoveDefinition(nodes); }},
  };
  TDialog dialog{" Nodelist ", {4, 13, 19, 65}, OkCancelHelp(12, buttons)};
  dialog.Draw = [&] {
    plyx::wprints(0, 2, DialogAttr, Format("%5s   %-12.12s   %-12.12s", "Zone", "Nodelist", "Nodediff"));
    DrawPanel(1, PanelRows, RowOf("", "", ""), RowsOf(nodes));
  };
  dialog.Accept = [&] { return Written(BuildPath(AbsolutePath(Cfg->Nodelist)) && nodes.SaveNodelist()); };
  RunDialog(dialog);
}
