// One newsgroup of an NNTP server as a message base. The message numbers are the article numbers.
#pragma once

#include "mailstore/internet_message.h"

// A group that cannot be opened has no articles. Once the connection is lost everything fails at once.
class USENET final : public TMailStore {
 public:
  using TMailStore::Add;
  using TMailStore::Read;

  std::string Newsgroup;  // set by Open

  // Who posts.
  std::string HostName{PlaceholderHostName};
  std::string User = "anonymous";
  std::string Organization = "No Organization";
  std::string Newsreader = "ZuzoVAD";

  std::string LastResponse;  // the server's last word on a posting, or its refusal of Open
  bool Unreachable = false;  // whether the latest Open got no greeting at all

  USENET() : TMailStore({.NewKeepsAddresses = true}) {}
  // Every wait ends when `abandoned` says so: see TTcpip.
  USENET(std::string_view server, std::string_view group, std::function<bool()> abandoned = {});

  bool Open(std::string_view server, std::string_view group);
  bool IsOpen() const { return Link.Up(); }
  bool Readable() override { return IsOpen(); }
  void Close() override;

  // Posts, and then asks for the group's numbers again.
  bool Add(const TTextLines &lines) override;
  // False too for a head without From or Subject. Splits From and To into name and address, which Read does not.
  bool ReadHeader(uint32_t number) override;
  bool Read(uint32_t number, TTextLines &lines, int width) override;
  // After a failed Read: whether the server said that there is no such article.
  bool ArticleMissing() const;
  // After a failed Read: whether the article came whole but is too large to store, as it always will be.
  bool ArticleTooLarge() const { return TooLarge; }

  uint32_t Number() override { return Count; }  // the server's estimate
  uint32_t Lowest() override { return First; }
  uint32_t Highest() override { return Last; }
  bool Next(uint32_t &number) override { return Step(number, +1); }
  bool Previous(uint32_t &number) override { return Step(number, -1); }
  // Positions take no notice of gaps; what lies outside the group is given back as it is.
  uint32_t MsgnToUid(uint32_t position) override;
  uint32_t UidToMsgn(uint32_t number) override;

 private:
  bool SelectGroup(std::string_view group);
  bool Select(uint32_t number);
  void ForgetArticle();
  bool Holds(int64_t number) const { return number != 0 && number >= First && number <= Last; }
  bool Step(uint32_t &number, int direction);
  bool Probe(uint32_t &number, int direction);
  TWireLines Compose(const TTextLines &lines) const;

  TServerLink Link;
  uint32_t Count = 0;
  uint32_t First = 0;
  uint32_t Last = 0;
  uint32_t Selected = 0;  // the server's current article; 0 when unknown
  bool TooLarge = false;  // of the latest Read
};
