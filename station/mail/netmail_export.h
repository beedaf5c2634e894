// Walks the netmail base: packs what is for other systems, and hands requests to the area managers.
#pragma once

#include <memory>
#include <optional>

#include "mailstore/packet.h"
#include "station/mail/addressing.h"
#include "station/mail/run.h"

class TNetMailExport {
 public:
  explicit TNetMailExport(const TMailRun &run);

  void ExportNetMail();

 private:
  // These work on the message that Base has loaded.
  void ServeRequest(uint32_t number);
  bool PackMessage(uint32_t number);
  bool QueueAttachments(const ADDR &receiver, char flavour);
  void MarkSent(uint32_t number);

  bool OpenPacket(const ADDR &receiver, char flavour);
  bool PackedBefore();

  const TMailRun &Run;
  const TConfig &Cfg;
  TOutboundTree Outbound;
  TNodes Nodes;
  std::unique_ptr<TMailStore> Base;

  // The packet last written stays open, because opening one means reading it to its end.
  std::string PacketPath;
  std::optional<TFileLock> PacketClaim;
  PACKET Packet;
  // Of the message that ended the packet when it was opened: a stop between packing it and marking it sent leaves
  // it there.
  struct TPackedKey {
    uint32_t Id;
    int64_t Written;
  };
  std::optional<TPackedKey> LastPacked;
};
