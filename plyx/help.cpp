#include "plyx/help.h"

#include "plyx/window.h"

namespace plyx {

ErrorCode whelpush() { return whelpushc(_winfo.helpCategory); }

ErrorCode whelpushc(int category) {
  HelpRecord *help = _winfo.helpRecord;
  if (help == nullptr) return wresult(ErrNoHelpRecord);
  if (help->top + 1 == std::ssize(help->stack)) return wresult(ErrHelpStackFull);
  help->stack[++help->top] = category;
  return wresult(Success);
}

ErrorCode whelpop() {
  HelpRecord *help = _winfo.helpRecord;
  if (help == nullptr) return wresult(ErrNoHelpRecord);
  if (help->top < 0) return wresult(ErrHelpStackEmpty);
  _winfo.helpCategory = help->stack[help->top--];
  return wresult(Success);
}

THelpScope::THelpScope() {
  const ErrorCode code = _winfo.errorCode;
  Pushed = whelpush() == Success;
  wresult(code);
}

THelpScope::~THelpScope() {
  const ErrorCode code = _winfo.errorCode;
  if (Pushed) whelpop();
  wresult(code);
}

}  // namespace plyx
