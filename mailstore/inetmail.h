// Internet mail as a message base: it reads and deletes in a POP3 mailbox, and what is added leaves by SMTP.
#pragma once

#include "mailstore/internet_message.h"

class INETMAIL final : public TMailStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  // For sending.
  std::string Server;
  std::string HostName{PlaceholderHostName};
  std::string Sender;        // optional: our address in the envelope and the From line, whatever the header says
  std::string LastResponse;  // the reply that decided the latest Add; empty when there was none
  bool Unreachable = false;  // whether the latest Add got no greeting at all

  INETMAIL() : TMailStore({.NewKeepsAddresses = true}) {}
  INETMAIL(std::string_view server, std::string_view user, std::string_view password);
  ~INETMAIL() override { Close(); }

  // A mailbox that cannot be opened has no messages.
  bool Open(std::string_view server, std::string_view user, std::string_view password);
  bool IsOpen() const { return Mailbox.Up(); }
  // Ends the session. Only when this is true has the server removed what was deleted.
  bool Quit();
  void Close() override { Quit(); }

  // One SMTP session. Each end is its name when that holds an at sign, else its address; the receiving end may list
  // several, separated by commas, and the message goes to all of them or to none.
  bool Add(const TTextLines &lines) override;
  bool ReadHeader(uint32_t /*number*/) override { return false; }
  // The header lines go to Text as kludges, whatever `lines` is. To stays empty.
  bool Read(uint32_t number, TTextLines &lines, int width) override;
  bool Delete(uint32_t number) override;

  uint32_t Number() override { return Count; }
  uint32_t Lowest() override { return 1; }
  uint32_t Highest() override { return Count; }
  bool Next(uint32_t &number) override;
  bool Previous(uint32_t &number) override;

 private:
  TWireLines Compose(const TTextLines &lines) const;

  TServerLink Mailbox;
  uint32_t Count = 0;
};
