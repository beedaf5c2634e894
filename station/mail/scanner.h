// The scanner: sends the messages above each echomail area's high-water mark to the area's links.
#pragma once

#include "mailstore/dupes.h"
#include "station/mail/forwarder.h"

// After so many messages of an area the mark moves: a kill sends no more than these again.
inline constexpr uint32_t ScanBatch = 100;

// The next scan sees every area, and passes over the copies that are in the pending packets already. Until then those
// packets must stay where it can see them.
bool ScanWasCutShort(const TConfig &config);

class TScanner {
 public:
  explicit TScanner(TMailRun &run);

  // The areas that echotoss.log lists; all of them when it lists none.
  void Export();

 private:
  void ScanArea();
  bool SetMark(TMailStore &base, uint32_t mark);
  uint32_t MarkOf(TMailStore &base) const;
  // Returns the new mark: the last message up to which every copy is written.
  uint32_t SendAbove(uint32_t mark, TMailStore &base, const TLinks &links);
  // Whether the copies since the last call are in the packets.
  bool Written();
  std::optional<size_t> Send(uint32_t number, TMailStore &base, const TLinks &links);

  TMailRun &Run;
  TMsgData Area;
  TEchoLink EchoLink;
  TDupes Dupes;
  TEchoForwarder Forwarder;
  bool WriteFailed = false;
};
