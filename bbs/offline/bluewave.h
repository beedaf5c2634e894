// Blue Wave packets, version 3, and their replies.
//
//   <Id>.INF   the system and the caller, then a record for each area on offer
//   <Id>.mix   for each packed area, its counts and where its headers begin in
//   <Id>.fti   the headers of the messages, each with the place of its text in
//   <Id>.dat   the texts, each behind one blank
//   <Id>.UPL   the headers of the replies, each naming a file with its text
//
// An area's number is its place in the area file.
#pragma once

#include "bbs/offline/offline.h"

struct BWUPL;

class TBlueWave : public TOffline {
 public:
  explicit TBlueWave(const TSessionContext &context)
      : TOffline(context, {.Title = "BlueWave", .MostInArea = UINT16_MAX}) {}

  bool FetchReply() override;

 private:
  std::string PacketName() const override { return Id + std::string(TodaysExtension()); }
  std::vector<TConference> Conferences() override;
  void BeginPacket() override;
  bool BeginArea() override;
  bool WriteMessage() override;
  bool EndArea() override;
  bool EndPacket() override;

  std::string InfoHeader() const;
  void TakeReply(const BWUPL &record);

  std::vector<TConference> Tagged;
  std::string Info;
  std::string Mix;
  std::optional<TScratchFile> Headers;
  std::optional<TScratchFile> Texts;
  uint32_t FirstHeader = 0;  // of the area being packed
};
