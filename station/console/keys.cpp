/*
 * Maps the operator's keys to the actions of the console. Escape and three of the dialogs run
 * under a TLineMeanwhile, which keeps the line served while they wait for keys; the other actions
 * run without it.
 */
#include "station/console/keys.h"

#include <optional>

#include "plyx/keys.h"
#include "station/console/line_meanwhile.h"
#include "station/console/node_dialogs.h"
#include "station/console/operator_menu.h"
#include "station/console/outbound_view.h"
#include "station/line/calls.h"
#include "station/line/line.h"
#include "station/mail/driver.h"

using namespace plyx;

namespace {

// A local session takes the keys itself, and the line must not answer a call beneath it.
bool RunsMeanwhile(int key) {
  return key == KeyEsc || key == ScanEsc || key == altkey('R') || key == altkey('S') || key == altkey('M');
}

}  // namespace

bool HandleOperatorKey(int key) {
  // Declared outside the switch, so that the line is served until the action has returned. For
  // other keys it stays empty.
  std::optional<TLineMeanwhile> line;
  if (RunsMeanwhile(key)) line.emplace();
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
  // Alt-X has no case above; it acts only through this result.
  return key != altkey('X');
}
