// The dialogs of the menu Configure, Mailer.
#include "station/setup/options.h"
#include "station/setup/setup.h"
#include "station/setup/storage_field.h"

// clang-format off
bool CMailerMiscDlg() {
  // Rows 2 to 4 hold two switches each, at columns 1 and 17, so eight fields take five rows. The
  // buttons in row 6 leave one row empty, and the frame ends at 8 + 6 + 3 = 17.
  return RunOptions({" Miscellaneous ", {8, 5, 17, 73}, OkCancelHelp(6), {
      {0, 1, " Mail-only ", Text(Cfg->MailOnly, 53)},
      {1, 1, " Enter-BBS ", Text(Cfg->EnterBbs, 53)},
      {2, 1, " WaZOO     ", Toggle(&Cfg->Wazoo)},
      {3, 1, " EMSI      ", Toggle(&Cfg->Emsi)},
      {4, 1, " Janus     ", Toggle(&Cfg->Janus)},

      {2, 17, " Secure Mail   ", Toggle(&Cfg->SecureMail)},
      {3, 17, " Keep Netmail  ", Toggle(&Cfg->KeepNetmail)},
      {4, 17, " Track Netmail ", Toggle(&Cfg->TrackNetmail)},
  }});
}

// NetMail, dupes and bad mail take two rows each, the storage with its board number at column 37
// and the path below. The settings that belong to no single area start in row 6.
bool CMailProcessingDlg() {
  // One list serves all three storage fields. It has no StoragePassthrough, so these areas can't
  // be given that format here, unlike the new areas in CAreafixDlg.
  const std::vector<int> formats{StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson};
  return RunOptions({" Mail Processing ", {6, 4, 20, 75}, OkCancelHelp(11, {}, ButtonRole::Disabled), {
      {0, 1, " NetMail Storage  ", Storage(&Cfg->NetMailStorage, formats)},
      {1, 1, " NetMail Path     ", Text(Cfg->NetMailPath, 49)},
      {2, 1, " Dupes Storage    ", Storage(&Cfg->DupesStorage, formats)},
      {3, 1, " Dupes Path       ", Text(Cfg->DupesPath, 49)},
      {4, 1, " Bad Storage      ", Storage(&Cfg->BadStorage, formats)},
      {5, 1, " Bad Path         ", Text(Cfg->BadPath, 49)},
      {6, 1, " Import Empty     ", Toggle(&Cfg->ImportEmpty)},
      {7, 1, " Force INTL       ", Toggle(&Cfg->ForceIntl)},
      {8, 1, " Replace Tearline ", Toggle(&Cfg->ReplaceTearline)},
      {9, 1, " Tearline         ", Text(Cfg->Tearline, 49)},

      {0, 37, " Board ", Number(&Cfg->NetMailBoard)},
      {2, 37, " Board ", Number(&Cfg->DupesBoard)},
      {4, 37, " Board ", Number(&Cfg->BadBoard)},
      {6, 24, " Separate NetMail ", Toggle(&Cfg->SeparateNetMail)},
      {7, 24, " Single Pass      ", Toggle(&Cfg->SinglePass)},
  }});
}

bool CAreafixDlg() {
  // The format chosen here is copied into each area that SetDefaults fills in the message area
  // editor. A format added to this list must therefore be in the list of MessageAreaForm too,
  // which has these six and StorageUsenet.
  const std::vector<int> formats{StorageJam, StorageSquish, StorageFido, StorageAdept, StorageHudson,
                                 StoragePassthrough};
  // The path for new areas is used as a prefix: SetDefaults appends the area's key to it as it
  // stands.
  return RunOptions({" Areafix ", {8, 5, 17, 73}, OkCancelHelp(6), {
      {0, 1, " AREAS.BBS        ", Text(Cfg->AreasBbs, 47)},
      {1, 1, " Use AREAS.BBS    ", Toggle(&Cfg->UseAreasBbs)},
      {2, 1, " Update AREAS.BBS ", Toggle(&Cfg->UpdateAreasBbs)},
      {3, 1, " New Areas Base   ", Storage(&Cfg->NewAreasBase, formats)},
      {4, 1, " New Areas Path   ", Text(Cfg->NewAreasPath, 47)},
  }});
}

bool CExternalProcDlg() {
  // The labels are padded to 13 characters, which keeps the fields in one column. From column 1,
  // label and text take 13 + 52 characters and end in column 65, inside a frame that has room for
  // columns 0 to 66. A longer label means a shorter text or a wider frame.
  return RunOptions({" External Processing ", {8, 5, 17, 73}, OkCancelHelp(6), {
      {0, 1, " Import      ", Text(Cfg->ImportCommand, 52)},
      {1, 1, " Export      ", Text(Cfg->ExportCommand, 52)},
      {2, 1, " Pack        ", Text(Cfg->PackCommand, 52)},
      {3, 1, " Single Pass ", Text(Cfg->SinglePassCommand, 52)},
      {4, 1, " Newsgroups  ", Text(Cfg->NewsgroupsCommand, 52)},
  }});
}
// clang-format on
