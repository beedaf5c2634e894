// Reading one string under a format, without a form.
#include <vector>

#include "plyx/form.h"
#include "plyx/keyboard.h"
#include "plyx/mask.h"
#include "plyx/output.h"
#include "plyx/window.h"
#include "vesk_api/support/text.h"

namespace plyx {
namespace {

// How far the format has been walked. One is kept for each character typed, which is all that Backspace needs.
struct Progress {
  std::string_view rest;
  MaskElement awaited = {};  // an input position, or the end
  std::string text = {};
  std::string switches = "R";  // the letters that are on
  int echoed = 0;
  int textAttr = 0;
  bool escEnabled = true;

  bool IsOn(char letter) const { return Contains(switches, letter); }
};

class TFormattedInput {
 public:
  explicit TFormattedInput(std::string_view format) : Now{format} {}

  ErrorCode Read(std::string &result) {
    if (!WalkToInput()) return ErrFormat;
    while (true) {
      const char ch = keychar(getxch());
      const bool full = Now.awaited.kind == MaskElement::End;
      if (ch == KeyEsc) {
        if (wescapes()) return Escaped;
      } else if (ch == KeyEnter) {
        if (full || Now.IsOn('R')) break;
      } else if (ch == KeyBackspace || ch == KeyRubout) {
        StepBack();
      } else if (!full && Take(ch) && !WalkToInput()) {
        return ErrFormat;
      }
    }
    result = Now.text;
    return Success;
  }

 private:
  [[nodiscard]] bool WalkToInput() {
    while (true) {
      const MaskElement &element = Now.awaited = takemaskelement(Now.rest);
      if (element.kind == MaskElement::Literal) {
        for (const char ch : element.text) Echo(ch);
        if (Now.IsOn('C')) Now.text += element.text;
      } else if (element.kind != MaskElement::Control || !Obey(element.text)) {
        return element.kind == MaskElement::Input || element.kind == MaskElement::End;
      }
    }
  }

  [[nodiscard]] bool Obey(std::string_view letters) {
    for (const char letter : letters) {
      if (letter == '+' || letter == '-') {
        wtextattr(_winfo.active->textAttr + (letter == '+' ? 1 : -1));
      } else if (letter == 'E') {
        _winfo.escEnabled = !_winfo.escEnabled;
      } else if (!Contains("CLMPRU", letter)) {
        return false;
      } else if (std::erase(Now.switches, letter) == 0) {
        Now.switches += letter;
      }
    }
    return true;
  }

  // A control character would move the cursor or ring instead of showing, and Backspace could not take it back.
  bool Take(char ch) {
    if (IsControl(ch)) return false;
    ch = Now.awaited.Convert(ch, Now.text, Now.switches);
    if (!Now.awaited.Accepts(ch)) return false;
    Now.textAttr = _winfo.active->textAttr;
    Now.escEnabled = _winfo.escEnabled;
    Earlier.push_back(Now);
    Echo(Now.awaited.Asks(ConvertHidden, Now.switches) ? ' ' : ch);
    Now.text += ch;
    return true;
  }

  void Echo(char ch) {
    wputc(ch);
    ++Now.echoed;
  }

  void StepBack() {
    if (Earlier.empty()) return;
    const int echoed = Now.echoed;
    Now = std::move(Earlier.back());
    Earlier.pop_back();
    wtextattr(Now.textAttr);
    _winfo.escEnabled = Now.escEnabled;
    for (int i = Now.echoed; i < echoed; ++i) wputs("\b \b");
  }

  Progress Now;
  std::vector<Progress> Earlier;
};

}  // namespace

ErrorCode winputsf(std::string &result, std::string_view format) {
  result.clear();
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  const TTypingScope typing;
  return wresult(TFormattedInput(format).Read(result));
}

}  // namespace plyx
