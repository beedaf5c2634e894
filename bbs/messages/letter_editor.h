// What the editors of messages and of private mail share: a header, quoting, the choice of editor and the menu.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bbs/messages/editor.h"
#include "bbs/messages/viewer.h"
#include "mailstore/mailstore.h"

// One object serves one message. Write, Reply and Modify return true when the creator must run Menu: the caller asked
// for it, or the message could not be stored and its text is still here.
class TLetterEditor : public TEditor {
 public:
  static constexpr size_t NameLength = 35;
  static constexpr size_t SubjectLength = 71;

  std::string From;  // the caller
  std::string To;
  std::string Subject;
  std::string Address = "0:0/0";  // ours
  std::string ToAddress;
  std::string AreaName;
  MDATE Date = MDATE::Now();
  uint32_t Number = 0;  // of the new message, once it is stored

  // Until the message is stored or thrown away. When the session aborts, the text is stored as it stands.
  void Menu();
  // Tells the caller and the log how it went. Text stays as it was typed.
  [[nodiscard]] virtual bool Save() = 0;
  // Saves the text unless nothing was typed in it; true when Menu must follow, since it could not be stored.
  [[nodiscard]] bool Store();
  virtual bool InputTo() = 0;
  virtual void InputSubject() = 0;
  void QuoteText();
  // A new message that starts as a copy of the one that the base has loaded.
  [[nodiscard]] bool Modify(const TMailStore &original);

 protected:
  TLetterEditor(const TSessionContext &context, std::string_view areaName);

  // The position that the new message will have.
  virtual uint32_t NextPosition() = 0;
  void DisplayScreen() override;

  // Reads the message to be answered, wrapped for quoting, and gives its header as shown. Refuses, and tells the
  // caller, when it is gone or not for the caller's eyes.
  std::optional<TMessageHeader> LoadOriginal(TMailStore &base, uint32_t number, int width, ViewedIn place);
  static std::string Initials(std::string_view name);
  void ShowField(std::string_view label, std::string_view value);
  std::string AskField(std::string_view label, size_t length, unsigned flags = 0);
  bool Edit();
  // These two return false.
  bool Abort();
  bool ReportNotStored(std::string_view where);
  TMessageHeader NewHeader() const;
  // The text as it is stored: the caller's own words, without a line that would speak for the network.
  TTextLines WrittenText() const;
  void CopyText(const TMailStore &original);

  TTextLines Quotable;  // the message being answered, as it is quoted

 private:
  std::optional<bool> EditExternally();
  void ShowMenu();
  bool Obey(char key);
  void ChangeAddressee();
};
