// The dialogs of the menu Configure, Global.
#include "station/setup/address_panel.h"
#include "station/setup/options.h"
#include "station/setup/setup.h"

namespace {

// The texts keep the order of Cfg->Addresses with none left out, because RemoveOwnAddress takes a
// position in this list as a position in that one. Sorting or filtering here would make it delete
// another address.
std::vector<std::string> OwnAddresses() {
  std::vector<std::string> texts;
  for (const ADDR &address : Cfg->Addresses) texts.push_back(AddressText(address));
  return texts;
}

void RemoveOwnAddress(size_t index) {
  // Delete works on the current entry, so the index is made current first. If that fails, nothing
  // is deleted.
  if (MoveToEntry(Cfg->Addresses, index)) Cfg->Addresses.Delete();
}

}  // namespace

// clang-format off
bool CGeneralOptDlg() {
  // The fields point straight into Cfg, so there are no values to copy back afterwards. A new row
  // also moves the buttons and the frame: the fields fill rows 0 to 6, the buttons stand in row 8
  // after an empty one, and the bottom is 7 + 8 + 3 = 18. The other dialogs here follow the same
  // sum.
  return RunOptions({" General Options ", {7, 5, 18, 73}, OkCancelHelp(8), {
      {0, 1, " Task Number   ", Number(&Cfg->TaskNumber)},
      {1, 1, " Log File      ", Text(Cfg->LogFile, 49)},
      {2, 1, " Events File   ", Text(Cfg->EventsFile, 49)},
      {3, 1, " Fax Command   ", Text(Cfg->FaxCommand, 49)},
      {4, 1, " After Caller  ", Text(Cfg->AfterCaller, 49)},
      {5, 1, " After Mail    ", Text(Cfg->AfterMail, 49)},
      {6, 1, " ZModem Telnet ", Toggle(&Cfg->ZModemTelnet)},
  }});
}

bool CSiteInfoDlg() {
  return RunOptions({" Site Informations ", {9, 5, 18, 73}, OkCancelHelp(6), {
      {0, 1, " System Name  ", Text(Cfg->SystemName, 50)},
      {1, 1, " Sysop        ", Text(Cfg->Sysop, 50)},
      {2, 1, " Location     ", Text(Cfg->Location, 50)},
      {3, 1, " Phone Number ", Text(Cfg->PhoneNumber, 40)},
      {4, 1, " Flags        ", Text(Cfg->Flags, 50)},
  }});
}

bool CAddressDlg() {
  // The field in row 11 and the buttons in row 13 leave the space above them to the panel, which
  // is 10 rows high. A higher panel means moving both.
  TDialog dialog{" Addresses ", {4, 22, 20, 56}, OkCancelHelp(13), {
      {11, 1, " Point Fake Net ", Number(&Cfg->PointFakeNet)},
  }};
  // Addresses is given as a function and not as a finished list, so the texts can be made afresh
  // after an entry is added or removed.
  const TAddressPanel panel{.AddTitle = " Add Address ",
                            .RemoveTitle = " Remove Address ",
                            .Height = 10,
                            .PickerTop = 5,
                            .Addresses = OwnAddresses,
                            .Add = [](std::string_view entry) { Cfg->Addresses.Add(entry); },
                            .Remove = RemoveOwnAddress};
  // Has to come before RunOptions, which gets the dialog with the panel already in it. The panel
  // is a local variable here and stays alive until the dialog has ended.
  panel.PlaceIn(dialog);
  return RunOptions(dialog);
}

bool CDirectoriesDlg() {
  // The first field edits what SystemPathSetting() returns, not Cfg->SystemPath, the member from
  // which the record editors open their databases.
  return RunOptions({" Directory / Paths ", {8, 5, 19, 73}, OkCancelHelp(8), {
      {0, 1, " System Path   ", Text(Cfg->SystemPathSetting(), 49)},
      {1, 1, " Outbound      ", Text(Cfg->Outbound, 49)},
      {2, 1, " Norm. Inbound ", Text(Cfg->NormalInbound, 49)},
      {3, 1, " Known Inbound ", Text(Cfg->KnownInbound, 49)},
      {4, 1, " Prot. Inbound ", Text(Cfg->ProtectedInbound, 49)},
      {5, 1, " Nodelist      ", Text(Cfg->Nodelist, 49)},
      {6, 1, " Hudson Base   ", Text(Cfg->HudsonBase, 49)},
  }});
}

bool CInternetDlg() {
  return RunOptions({" Internet Options ", {8, 6, 19, 71}, OkCancelHelp(8), {
      {0, 1, " Host Name   ", Text(Cfg->HostName, 48)},
      {1, 1, " News Server ", Text(Cfg->NewsServer, 48)},
      {2, 1, " Mail Server ", Text(Cfg->MailServer, 48)},
      {3, 1, " Enable PPP  ", Toggle(&Cfg->EnablePpp)},
      {4, 1, " Time Limit  ", Number(&Cfg->PppTimeLimit)},
      {5, 1, " Command     ", Text(Cfg->PppCommand, 48, 49)},
      {6, 1, " Max Msgs.   ", Number(&Cfg->NewsMaxMsgs)},
  }});
}

bool CFaxDlg() {
  // The external receiver is the same setting as Fax Command in CGeneralOptDlg, so a change made
  // in one dialog shows up in the other.
  return RunOptions({" Fax Options ", {8, 2, 16, 76}, OkCancelHelp(5), {
      {0, 1, " Use external recv. ", Toggle(&Cfg->UseExternalReceiver)},
      {1, 1, " External receiver  ", Text(Cfg->FaxCommand, 50)},
      {2, 1, " Receive path       ", Text(Cfg->FaxReceivePath, 50)},
      {3, 1, " After receive cmd. ", Text(Cfg->FaxAfterReceive, 50)},
  }});
}
// clang-format on
