// The interpreter of display text. Other code reaches it through TEmbedded.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bbs/terminal/display_source.h"
#include "bbs/terminal/embedded.h"

// A code that prints a value. The tables write codes in caret notation, with a blank between equivalent ones.
struct TDisplayField {
  std::string_view Codes;
  std::string (*Text)(const TEmbedded &terminal);
};

std::span<const TDisplayField> DisplayFields();

// One text being shown. A link or a door shows further ones inside it, each with its own source.
class TDisplay {
 public:
  enum class Trust { Sysop, Stranger };

  TDisplay(TEmbedded &terminal, TDisplaySource source, Trust trust = Trust::Sysop);
  TDisplay(const TDisplay &) = delete;
  TDisplay &operator=(const TDisplay &) = delete;
  ~TDisplay();

  // The display-file search.
  static std::optional<TDisplaySource> OpenFile(const TEmbedded &terminal, std::string_view name);

  void Show();
  void ShowPrompt(uint8_t color, uint8_t hilight);

 private:
  struct TCode;
  static const TCode *FindCode(std::string_view bytes);

  template <typename... Values>
  void WriteLog(std::string_view format, const Values &...values);
  bool Stopped();
  void Put(int c);
  void ProcessControl(char c);
  void NewLine();
  uint8_t Operand();
  std::string TakeWord();
  void SkipPast(char first, char second);
  void SkipLine() { SkipPast('\r', '\n'); }
  void SkipTo(char marker) { SkipPast(Ctrl('O'), marker); }

  // The screen.
  void WaitForKey();
  void ClearScreen();
  void SetColor();
  void MoveCursor();
  void RepeatCharacter();
  void RepeatPattern();
  void SetMore(bool more);
  void ShowQuote();

  // The flow.
  void RunDoor();
  void Link();
  void SwitchFile();
  void Jump();
  void LoadLanguage();

  // Questionnaires.
  void OpenAnswerFile();
  void CloseAnswerFile();
  void AskKey();
  void AskLine();
  void WriteAnswerHeader();
  void WriteAnswer(std::string line);

  TEmbedded &Terminal;
  TEmbedded::TDisplayState &State;
  TDisplaySource Source;
  const Trust Author;
  const int OuterLineCount;
  bool AfterReturn = false;
};
