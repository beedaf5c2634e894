// The dialogs of the menu Configure, Modem.
#include "station/setup/options.h"
#include "station/setup/setup.h"

// clang-format off
bool CHardwareDlg() {
  return RunOptions({" Modem Hardware ", {6, 12, 18, 66}, OkCancelHelp(9), {
      {0, 1, " Modem Port       ", Text(Cfg->ModemPort, 32)},
      {1, 1, " Baud Rate        ", Number(&Cfg->BaudRate, 6)},
      {2, 1, " Lock Speed       ", Toggle(&Cfg->LockSpeed)},
      {3, 1, " Strip Dashes     ", Toggle(&Cfg->StripDashes)},
      {4, 1, " Fax Message      ", Text(Cfg->FaxMessage, 32)},
      {5, 1, " Ring Message     ", Text(Cfg->RingMessage, 32)},
      {6, 1, " Dial Timeout     ", Number(&Cfg->DialTimeout, 6)},
      {7, 1, " DCD Drop Timeout ", Number(&Cfg->DcdDropTimeout, 6)},
  }});
}

bool CCommandsDlg() {
  return RunOptions({" Command Strings ", {7, 12, 17, 66}, OkCancelHelp(7), {
      {0, 1, " Init. 1  ", Text(Cfg->Init1, 40)},
      {1, 1, " Init. 2  ", Text(Cfg->Init2, 40)},
      {2, 1, " Init. 3  ", Text(Cfg->Init3, 40)},
      {3, 1, " Dialing  ", Text(Cfg->Dialing, 40)},
      {4, 1, " Hangup   ", Text(Cfg->Hangup, 40)},
      {5, 1, " Off Hook ", Text(Cfg->OffHook, 40)},
  }});
}

bool CAnswerDlg() {
  return RunOptions({" Answer Control ", {7, 12, 16, 66}, OkCancelHelp(6), {
      {0, 1, " Manual Answer  ", Toggle(&Cfg->ManualAnswer)},
      {1, 1, " Answer Command ", Text(Cfg->AnswerCommand, 34)},
      {2, 1, " Limited Hours  ", Toggle(&Cfg->LimitedHours)},
      {3, 1, " Starting Time  ", TimeOfDay(&Cfg->StartingTime)},
      {4, 1, " Ending Time    ", TimeOfDay(&Cfg->EndingTime)},
  }});
}
// clang-format on
