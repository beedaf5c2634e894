// The editor for the description of an uploaded file.
#pragma once

#include "bbs/messages/editor.h"

//   TCommentEditor editor(*this, entry.Description);
//   if (editor.Write()) editor.Menu();
class TCommentEditor : public TEditor {
 public:
  // Borrows the description. Saving appends to it; throwing the comment away leaves it as it was.
  TCommentEditor(const TSessionContext &context, TTextLines &description);

  // True when the caller wants Menu.
  [[nodiscard]] bool Write();
  // Until the comment is saved or thrown away; a hang-up saves it as it stands.
  void Menu();
  void Save();

 private:
  bool Obey(char key);

  TTextLines &Description;
};
