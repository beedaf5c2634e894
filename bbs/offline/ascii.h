// Plain-text packets: a file NNN.TXT for each area, to be read with anything. They have no replies.
#pragma once

#include "bbs/offline/offline.h"

class TAscii : public TOffline {
 public:
  explicit TAscii(const TSessionContext &context) : TOffline(context, {.Title = "Ascii"}) {}

 private:
  std::string PacketName() const override { return Id + ".MSG"; }
  bool BeginArea() override;
  bool WriteMessage() override;
  bool EndArea() override { return File.Close(); }

  TFile File;
};
