// Packets for a FidoNet point: the messages as echomail in a bundle, and the echomail that the point sends back.
#pragma once

#include "bbs/offline/offline.h"
#include "mailstore/packet.h"

class TPoint : public TOffline {
 public:
  explicit TPoint(const TSessionContext &context)
      : TOffline(context, {.Title = "PointMail", .Width = Unwrapped, .FromNode = true}) {}

  bool FetchReply() override;

 private:
  std::string PacketName() const override;
  bool BeginArea() override;
  bool WriteMessage() override;
  bool EndArea() override { return Packet->Flush(); }
  bool EndPacket() override;

  void ImportPacket(std::string_view name);
  void TakeReply(PACKET &packet);
  std::string KeyOfTag(std::string_view tag);

  std::optional<PACKET> Packet;
  std::string PacketPath;
  std::string ReplyTag;  // of the area that is chosen for replies; empty for none
};
