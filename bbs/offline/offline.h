// Offline mail: what all packet formats share. One object serves one menu command.
//
// A message counts as read only once its packet has been sent or tagged. An upload is deleted only once every reply in
// it is stored, by it or by an earlier upload; otherwise the caller is told why not, and it stays in the home directory
// as *.bad.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/offline/stored_replies.h"
#include "bbs/terminal/context.h"
#include "mailstore/mailstore.h"
#include "vesk_api/msgdata.h"

struct USER;

class TOffline : public TSessionContext {
 public:
  std::string Id;        // the base name of packets and of the files in them
  uint32_t MaxMessages;  // in one packet; 0 for no limit
  std::string HomePath;  // finished packets and uploads
  std::string WorkPath;  // this line's, for the files of one packet or upload; emptied before and after each

  uint32_t AreaMessages = 0;
  uint32_t AreaPersonal = 0;  // addressed to the caller
  uint32_t TotalMessages = 0;
  uint32_t TotalPersonal = 0;

  explicit TOffline(const TSessionContext &context);
  TOffline(const TOffline &) = delete;
  TOffline &operator=(const TOffline &) = delete;
  virtual ~TOffline();

  // Whether the caller's MailBox can name a directory; says so when it cannot. Nothing below may run without it.
  [[nodiscard]] bool CheckMailBox();

  // area_selection.cpp
  void ManageTagged();
  void AddConference();
  void RemoveArea();
  void Display();
  void RestrictDate();

  // offline.cpp. Prescan is true when the caller wants the packet; Create, when one was sent or tagged.
  [[nodiscard]] bool Prescan();
  bool Create();
  // Counts all messages after that one, of whatever date.
  void Scan(std::string_view key, uint32_t after);
  static bool TooOld(uint32_t when, const TMessageHeader &message);

  // delivery.cpp. Offers the packet that waits under this one's name, if there is one. True when the name is free.
  [[nodiscard]] bool OfferWaiting();

  // upload.cpp. Takes the reply packet that waits, or receives some, and hands each to all of the formats.
  void Upload(std::span<TOffline *const> formats);
  // Imports this format's replies from the work directory; false when it holds no file of them.
  virtual bool FetchReply() { return false; }

  // replies.cpp. Gives echomail whichever it lacks of MSGID, PID, tear line and origin line.
  void AddKludges(TTextLines &text, const MESSAGE &area) const;

 protected:
  struct TConference {
    uint16_t Number;
    std::string Key;
  };

  static constexpr int PackedWidth = 79;

  struct TFormat {
    std::string_view Title;  // for the log
    int Width = PackedWidth;
    uint32_t MostInArea = UINT32_MAX;
    // Whether the replies come from a FidoNet system, whose own MSGID and origin line identify them. Those of an
    // offline reader are whatever its user typed, and give way to ours.
    bool FromNode = false;
  };

  TMsgData Areas;
  std::unique_ptr<TMailStore> Base;
  uint16_t AreaNumber = 0;
  unsigned StoredBefore = 0;  // replies of the upload in hand that an earlier one stored

  TOffline(const TSessionContext &context, const TFormat &format);

  // What a format adds. `Areas` and `AreaNumber` show the area being packed, and `Base` has the message loaded. A
  // failure to write may be reported as late as EndPacket; any gives up the whole packet.
  virtual std::string PacketName() const { return {}; }
  // In packing order. Unless overridden: the tagged areas that are on offer, numbered from 1.
  virtual std::vector<TConference> Conferences();
  virtual void BeginPacket() {}
  virtual bool BeginArea() { return true; }
  virtual bool WriteMessage() { return false; }
  virtual bool EndArea() { return true; }
  virtual bool EndPacket() { return true; }
  // The packet has been sent or tagged.
  virtual void Delivered() {}

  std::vector<std::string> TaggedKeys() const;
  // Loads the area, and tells whether it is on offer to the caller.
  bool ReadOffered(std::string_view key);
  // Of the loaded area; none for a newsgroup, which lies on its server.
  void OpenBase();
  // The loaded message without its kludges and SEEN-BY lines.
  std::string VisibleText(std::string_view lineEnd) const;
  static std::string TodaysExtension();

  // area_selection.cpp. Sets the tag, which is made when the area has none, and tells the caller.
  void ChangeTag(std::string_view key, bool tagged);

  // replies.cpp
  // The names in the work directory of the files with our identifier and that extension.
  std::vector<std::string> ReplyFilesNamed(std::string_view extension) const;
  // Refuses what cannot be read.
  std::optional<std::string> ReadReplyFile(std::string_view name);
  // Of those files, refuses all when there are two: either may hold the replies.
  std::optional<std::string> ReadSoleReplyFile(std::span<const std::string> names);
  // Makes the area with that key the one for StoreReply, or refuses the reply under the `label` that it came with.
  bool ChooseReplyArea(std::string_view key, std::string_view label, std::string_view subject);
  // Of the header it takes names, subject, Written, Private, and the addresses where it has them; a non-empty
  // `addressee` takes the place of its To. A reply that an earlier upload stored is counted in StoredBefore and not
  // stored again.
  void StoreReply(const TMessageHeader &reply, TTextLines text, std::string_view addressee = {});
  // Whether an upload has stored that reply in the area with that key.
  bool WasStored(std::string_view key, const TMessageHeader &reply, const TTextLines &text) const;
  // Tells the caller and the log why something was not stored, and has the upload kept.
  void Refuse(std::string_view reason);

 private:
  struct TPackedArea {
    std::string Key;
    uint32_t LastRead;
  };

  // offline.cpp
  bool EmptyWorkPath();
  bool IsSelected(uint32_t oldestDate) const;
  void CountMessage();
  void PrescanArea();
  bool Full() const;
  bool Build();
  bool PackArea(uint32_t &last, uint32_t oldestDate);
  void ShowProgress();

  // delivery.cpp
  bool Compress(const std::string &archive);
  enum class Delivery { None, Sent, Tagged };
  Delivery Download(const std::string &path);
  bool TagForLater(const std::string &path);
  void CommitLastRead();

  // upload.cpp
  std::vector<std::string> WaitingReplies() const;
  std::vector<std::string> ReceiveReplies();
  bool Unpack(const std::string &archive);
  void Import(const std::string &archive, std::span<TOffline *const> formats);
  void KeepAsBad(const std::string &archive);

  // replies.cpp
  bool MayStore(std::string_view subject);
  std::string SenderOf(const TMessageHeader &reply) const;
  uint64_t DigestOf(std::string_view key, const TMessageHeader &reply, const TTextLines &text) const;
  TMessageHeader ReplyHeader(const TMessageHeader &reply, std::string_view addressee) const;

  TFormat PacketFormat;
  std::vector<TPackedArea> Packed;
  uint32_t BarTotal = 0;
  uint32_t BarShown = 0;
  bool Refused = false;              // something of the upload in hand
  TStoredReplies *Stored = nullptr;  // while an upload runs
};

// Whether the caller may tag the area and take its messages away.
bool IsOnOffer(const USER &user, const MESSAGE &area);
bool IsTagged(TUser &user, std::string_view key);
// The file beside the home directory that records the replies stored, and is locked while they are taken.
std::string RepliesFileOf(std::string_view homePath);
