// The editor of the systems that we exchange mail with.
#include "station/setup/address_panel.h"
#include "station/setup/lists.h"
#include "station/setup/record_editor.h"
#include "station/setup/security.h"
#include "station/setup/setup.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/path.h"

namespace {

constexpr std::string_view AddressTaken = "That address is in use";

bool IsListed(std::string_view address) { return TNodes(Cfg->Nodelist).Read(address); }

TComplaint ChangeNode(TNodes &nodes) {
  if (const TComplaint complaint = CheckAddresses(nodes.Address)) return complaint;
  if (nodes.Update()) return {};
  const bool moved = !SameAddress(ParseAddress(nodes.Address), {nodes.Zone, nodes.Net, nodes.Node, nodes.Point});
  return moved && IsListed(nodes.Address) ? AddressTaken : Written(false);
}

TComplaint AddNode(TNodes &added) {
  if (const TComplaint complaint = CheckAddresses(added.Address)) return complaint;
  if (IsListed(added.Address)) return AddressTaken;
  return Written(BuildPath(AbsolutePath(Cfg->Nodelist)) && added.Add());
}

void CNodesListDlg(TNodes &nodes) {
  constexpr std::string_view Columns = " %-18.18s %-26.26s %-26.26s ";
  TRecordList list(nodes.Address);
  TNodes node(Cfg->Nodelist);
  for (bool more = node.First(); more; more = node.Next()) {
    list.Offer(node.Address, Format(Columns, node.Address, node.SystemName, node.SysopName));
  }
  const auto address = list.Pick(" Nodes List ", Format(Columns, "Address", "System Name", "Sysop Name"));
  if (address) nodes.Read(*address, true);
}

// clang-format off
// A node that the form shows and the file does not hold is one being typed in, and the new node is all of it.
void CAddNodeDlg(TNodes &nodes) {
  TNodes added(Cfg->Nodelist);
  if (!IsListed(nodes.Address)) added.Struct2Class(nodes);
  TDialog dialog{" Add Node ", {9, 6, 16, 72}, OkCancelHelp(4), {
      {0, 1, " Address     ", Text(added.Address, 31)},
      {1, 1, " System Name ", Text(added.SystemName, 49)},
      {2, 1, " Sysop Name  ", Text(added.SysopName, 49)},
  }};
  dialog.Accept = [&] { return AddNode(added); };
  if (RunDialog(dialog)) nodes.Read(added.Address.View());
}

void COtherNodeDlg(NODES &node) {
  RunOnRecord(node, {" Other Node Options ", {8, 8, 17, 70}, OkCancelHelp(6), {
      {0, 1, " Dial Command       ", Text(node.DialCommand, 36)},
      {1, 1, " E-Mail Address     ", Text(node.EMailAddress, 38)},
      {2, 1, " Import E-Mail      ", Toggle(&node.ImportEMail)},
      {3, 1, " POP3 Password      ", Password(node.Pop3Password, 36)},
      {4, 1, " Use E-Mail Address ", Toggle(&node.UseEMailAddress)},
  }});
}

void CNodeSecurityDlg(NODES &node) {
  RunOnRecord(node, {" Node Security ", {8, 13, 17, 65}, OkCancelHelp(6), {
      {0, 1, " Session Pwd.    ", Password(node.SessionPwd, 31)},
      {1, 1, " In Packet Pwd.  ", Password(node.InPacketPwd, 8)},
      {2, 1, " Out Packet Pwd. ", Password(node.OutPacketPwd, 8)},
      {3, 1, " AreaMgr Pwd.    ", Password(node.AreaMgrPwd, 31)},
      {4, 1, " TIC Pwd.        ", Password(node.TicPwd, 31)},
  }});
}

TDialog NodeForm(NODES &node) {
  const TDialogButtons buttons{
      {10, 32, "  Other ", 'O', [&] { COtherNodeDlg(node); }},
      SecurityButton(10, 47, [&] { CNodeSecurityDlg(node); }),
  };
  return {" Nodes ", {5, 5, 20, 74}, buttons, {
      {0, 1, " Address        ", Text(node.Address, 31)},
      {1, 1, " System Name    ", Text(node.SystemName, 49)},
      {2, 1, " Sysop Name     ", Text(node.SysopName, 31)},
      {3, 1, " Location       ", Text(node.Location, 31)},
      {4, 1, " Phone Number   ", Text(node.Phone, 31)},
      {5, 1, " Nodelist Flags ", Text(node.NodelistFlags, 49)},
      {6, 1, " New EchoMail   ", Toggle(&node.NewEchoMail)},
      {7, 1, " Areas Filter   ", Text(node.AreasFilter, 49)},
      {8, 1, " Compressor     ", Text(node.Compressor, 31)},

      {2, 50, " Remap Mail  ", Toggle(&node.RemapMail)},
  }};
}
// clang-format on

}  // namespace

void CNodesDlg() {
  TNodes nodes(Cfg->Nodelist);
  nodes.First();
  RunRecordEditor(NodeForm(nodes), {.Row = 12},
                  {.Change = [&] { return ChangeNode(nodes); },
                   .Add = [&] { CAddNodeDlg(nodes); },
                   .DeleteTitle = "Delete Node",
                   .Delete = [&] { return nodes.Delete(); },
                   .List = [&] { CNodesListDlg(nodes); },
                   .Previous = [&] { nodes.Previous(); },
                   .Next = [&] { nodes.Next(); }});
}
