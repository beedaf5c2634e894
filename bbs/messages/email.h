// The private mailbox: one base for all users, in which each sees only the mail to or from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "bbs/messages/mail_editor.h"
#include "bbs/messages/navigation.h"
#include "bbs/terminal/context.h"

// The base is open only while an operation runs.
class TEMail : public TSessionContext {
 public:
  bool ShowKludges = false;

  explicit TEMail(const TSessionContext &context) : TSessionContext(context) {}

  void CheckUnread();
  // The reading loop over the mail to the caller: all of it, or what is not yet received.
  void ReadMessages(bool all);

  // These go through the mail to and from the caller, and move the last-read pointer.
  void ReadNext();
  void ReadPrevious();
  void Read(uint32_t position);
  void ReadNonStop();

  void BriefList();
  void Delete();
  // `arguments` may preset the addressee and the subject: /T="Sysop" /S="Feedback".
  void Write(MailKind kind, std::string_view arguments = {});

 private:
  uint32_t NextToCaller(TMailStore &base, uint32_t after, bool all) const;
  void ReadingLoop(TMailStore &base, uint32_t number, bool all);
  void ReadNearest(TMailStore &base, uint32_t from, bool forward);
  void DisplayCurrent(TMailStore &base, uint32_t number);
  TMessageViewer Viewer(TMailStore &base) const;
  void Reply(TMailStore &base, uint32_t number);
  bool Kill(TMailStore &base, uint32_t number);
  bool Erase(TMailStore &base, uint32_t number);
};
