// The editor of private mail, which it stores in the mailbox.
#pragma once

#include <memory>

#include "bbs/messages/letter_editor.h"
#include "common/linux.h"

enum class MailKind { Local, FidoNet, Internet };

inline constexpr char MailboxTitle[] = "E-Mail";

// Null, with a line in the log, when the configuration names no usable format.
std::unique_ptr<TMailStore> OpenMailboxBase(const TSessionContext &context);

//   TMailEditor editor(*this);
//   if (editor.Reply(base, shown)) editor.Menu();
class TMailEditor : public TLetterEditor {
 public:
  MailKind Kind = MailKind::Local;

  explicit TMailEditor(const TSessionContext &context);

  // Does not ask for a To or a Subject that is set.
  [[nodiscard]] bool Write();
  // Answers a message of any base by the way it came: locally, as netmail or as Internet mail. Reads it afresh, applies
  // the privacy rule to it, and changes nothing in that base.
  [[nodiscard]] bool Reply(TMailStore &base, uint32_t number, ViewedIn place = ViewedIn::Area);

  // Netmail also goes into the netmail area, from where it is packed.
  [[nodiscard]] bool Save() override;
  bool InputTo() override;
  bool InputAddress();
  void InputSubject() override;

 private:
  uint32_t NextPosition() override;
  bool AcceptAddressee();
  ADDR Destination(std::string_view address) const;
  void ChooseKindOfReply();
  TTextLines AddressMail(TMessageHeader &header) const;
  TTextLines AddressNetmail(TMessageHeader &header) const;
  bool QueueNetmail(const TMessageHeader &header, const TTextLines &lines);
};
