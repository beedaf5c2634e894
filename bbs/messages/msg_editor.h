// The editor of a message in an area.
#pragma once

#include "bbs/messages/letter_editor.h"

struct MESSAGE;

//   TMsgEditor editor(*this, area, base);
//   if (editor.Reply(shown)) editor.Menu();
//
// It takes address, origin and title from the area. The creator applies the write rule first, and afterwards stores
// the area's counters and reads its own message again: the base is left with another loaded.
class TMsgEditor : public TLetterEditor {
 public:
  // Borrows the area and its open base.
  TMsgEditor(const TSessionContext &context, const MESSAGE &area, TMailStore &base);

  [[nodiscard]] bool Write();
  // Reads the message afresh, and applies the privacy rule to it.
  [[nodiscard]] bool Reply(uint32_t number);
  // Sends a copy of the loaded message to an addressee that it asks for.
  void Forward();

  [[nodiscard]] bool Save() override;
  bool InputTo() override;
  void InputSubject() override;

 private:
  uint32_t NextPosition() override { return Msg.Number() + 1; }
  void WarnOfEchomail();
  void ShowPrevious(std::string_view label, std::string_view value);

  const MESSAGE &Area;
  TMailStore &Msg;
};
