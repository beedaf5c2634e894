// A text that the caller writes, and the three ways of filling it: line by line, full-screen, or in another program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/terminal/context.h"
#include "mailstore/lines.h"

class TEditor : public TSessionContext {
 public:
  uint16_t Width;       // the caller's; a line typed in the line editor holds ten characters less
  bool FullScreenMode;  // the caller's choice, where the terminal allows it
  TTextLines Text;      // its cursor is where the line editor inserts

  virtual ~TEditor() = default;

  void Clear() { Text.Clear(); }

  // These read lines until "/OK". They return false when the text is to be saved at once: after "/SAVE", and when the
  // session aborts in the middle of it.
  bool InputText();
  bool AppendText();
  bool InsertLines();

  void ListText();
  void ChangeText();
  void RetypeLine();
  void DeleteLine();

  // True when the caller saved, or when the session aborted: the text is then kept as it stands, as in the line
  // editor. Otherwise Text is empty.
  bool FullScreen();
  // Hands Text to the program in ExternalTextFile, which the caller of this has locked. True when it came back changed;
  // its control characters are then blanks.
  bool ExternalEditor(std::string_view command);

 protected:
  static constexpr char ExternalTextFile[] = "msgtmp";

  explicit TEditor(const TSessionContext &context);

  // The six rows above the full-screen editor's window.
  virtual void DisplayScreen() {}

  // These call the text by its `noun`: "message" or "comment". The first is InputText behind a banner.
  bool StartText(std::string_view noun);
  bool ConfirmThrowAway(std::string_view noun);

  void ListLines(const TTextLines &lines);

 private:
  friend class TFullScreenEditor;

  size_t LineLength() const;
  std::string GetString();
  void ShowContinueBanner();
  void ShowRuler();
  bool ContinueText();
  size_t ChooseLine(std::string_view question, size_t digits);
  size_t ChooseAndShowLine(std::string_view question, size_t digits);
  void ShowCurrentLine(std::string_view heading, size_t number);

  std::string Carry;  // the word that wrapping moved off the previous line
};
