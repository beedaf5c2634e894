#include "station/console/keys.h"

#include "plyx/keys.h"
#include "station/console/node_dialogs.h"
#include "station/console/operator_menu.h"
#include "station/console/outbound_view.h"
#include "station/line/calls.h"
#include "station/line/line.h"
#include "station/mail/driver.h"

using namespace plyx;

bool HandleOperatorKey(int key) {
  switch (key) {
    case KeyEsc:
    case ScanEsc: ProcessMenu(); break;
    case altkey('Q'): RebuildOutbound(); break;
    case altkey('R'): CRequestDlg(); break;
    case altkey('S'): CAttachDlg(); break;
    case altkey('M'): CPollDlg(); break;
    case altkey('I'): MailProcessorThread(MP_IMPORT); break;
    case altkey('P'): MailProcessorThread(MP_IMPORT | MP_EXPORT | MP_PACK); break;
    case altkey('A'): AnswerNow(); break;
    case altkey('K'): LocalThread(); break;
    default: break;
  }
  return key != altkey('X');
}
