// QWK packets and their REP replies.
//
//   MESSAGES.DAT   blocks of 128 bytes: a notice, then for each message a header block and its text, 0xE3 ending a line
//   NNN.NDX        for each message of conference NNN, the number of its header block; PERSONAL.NDX for the caller's
//   CONTROL.DAT    the system, the caller and the conferences
//   DOOR.ID        where a reader sends its ADD and DROP requests
//   <Id>.MSG       the replies, as MESSAGES.DAT but with the conference in place of the message number
//
// A conference's number is its area's place in the area file, as in Blue Wave packets; a message's is its number in the
// base, by which a reply refers to it.
#pragma once

#include "bbs/offline/offline.h"
#include "bbs/offline/qwk_conferences.h"

struct QWKHEADER;

class TQWK : public TOffline {
 public:
  explicit TQWK(const TSessionContext &context) : TOffline(context, {.Title = "QWK"}) {}

  bool FetchReply() override;

  // The four bytes of Microsoft Binary Format. Not for zero.
  static uint32_t IEEToMSBIN(float value);
  // Without trailing blanks, but never without its first character.
  static std::string_view StripSpaces(std::string_view field);

 private:
  struct TRequest {
    std::string Key;
    std::string Command;
  };

  std::string PacketName() const override { return Id + ".QWK"; }
  std::vector<TConference> Conferences() override;
  void BeginPacket() override;
  bool WriteMessage() override;
  bool EndArea() override;
  bool EndPacket() override;
  void Delivered() override;

  std::string ControlFile();
  std::vector<std::string> KeysByPlace();
  std::vector<std::string> KeysOf(int64_t number) const;
  void TakeReply(const QWKHEADER &header, std::string_view text);
  // The name that `to` was cut from, in the area chosen for the reply; empty when there is none.
  std::string WholeAddressee(std::string_view to, int64_t reference);
  void RefuseUnplaced(uint16_t number, std::span<const std::string> keys, const TMessageHeader &reply,
                      const TTextLines &text);
  void Obey(const TRequest &request);

  std::optional<TScratchFile> Messages;
  std::string Index;
  std::string PersonalIndex;
  std::vector<TRequest> Requests;
  std::optional<TQwkConferences> Numbering;  // of the replies in hand
  std::vector<std::string> Places;           // the keys of the areas, in the order of the area file
  std::vector<uint16_t> Unplaced;
  std::vector<TConference> Given;  // the conferences of the packet in hand
};
