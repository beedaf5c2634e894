// Blue Wave packets, version 3, and their replies.
//
//   <Id>.INF   the system and the caller, then a record for each area on offer
//   <Id>.mix   for each packed area, its counts and where its headers begin in
//   <Id>.fti   the headers of the messages, each with the place of its text in
//   <Id>.dat   the texts, each behind one blank
//   <Id>.UPL   the headers of the replies, each naming a file with its text
//   <Id>.OLC   the areas that the caller wants in the next packet, when the reader changed them
//
// <Id> is the packet name cut to the eight characters that the .INF file has room for. An area's number is its place
// in the area file; a message's is the low 16 bits of its number in the base. Echomail areas take public messages
// only, the others private ones too.
#pragma once

#include "bbs/files/home.h"
#include "bbs/offline/offline.h"

struct BWUPL;

class TBlueWave : public TOffline {
 public:
  explicit TBlueWave(const TSessionContext &context)
      : TOffline(context, {.Title = "BlueWave", .MostInArea = UINT16_MAX}) {}

  bool FetchReply() override;

 private:
  std::string FileId() const { return Id.substr(0, DosNameLength); }
  std::string PacketName() const override { return FileId() + std::string(TodaysExtension()); }
  std::vector<TConference> Conferences() override;
  void BeginPacket() override;
  bool BeginArea() override;
  bool WriteMessage() override;
  bool EndArea() override;
  bool EndPacket() override;

  std::string InfoHeader() const;
  // bluewave_replies.cpp
  void TakeReply(const BWUPL &record);
  bool AnswersPrivate(uint32_t number);
  bool TakeAreaChanges();
  void ApplyAreaChanges(std::string_view file);

  std::vector<TConference> Tagged;
  std::string Info;
  std::string Mix;
  std::optional<TScratchFile> Headers;
  std::optional<TScratchFile> Texts;
  uint32_t FirstHeader = 0;  // of the area being packed
};
