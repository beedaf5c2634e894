// What the steps of mail processing share: the settings, where they report, their counters and their lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "bbs/status.h"
#include "station/console/list.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/mail_lock.h"

class TMailStore;

// At which the gateways wrap the text that they store or post.
inline constexpr int GatewayWidth = 512;

// The pointers are borrowed, and all but Cfg may be null.
struct TMailRun {
  enum StatusLine : uint16_t { StepLine = 0, ProgressLine = 1 };

  TConfig *Cfg = nullptr;
  TLog *Log = nullptr;
  TPMList *List = nullptr;
  TStatus *Status = nullptr;

  // These add up over the inbound directories of a run.
  uint16_t Packets = 0;
  uint32_t MessageCount = 0;  // read by the tosser, or received by a gateway
  uint32_t NetmailCount = 0;
  uint32_t DupeCount = 0;
  uint32_t BadCount = 0;
  uint32_t SentCount = 0;  // copies written by the scanner, or messages sent by a gateway

  template <typename... Values>
  void Note(std::string_view format, const Values &...values) const {
    if (Log) Log->Write(format, values...);
  }
  template <typename... Values>
  void ShowStatus(StatusLine line, std::string_view format, const Values &...values) const {
    if (Status) Status->SetLine(line, format, values...);
  }
  void ShowProgress(uint32_t done, uint32_t total) const { ShowStatus(ProgressLine, "   %lu / %lu", done, total); }
  // The progress of a walk through a base: at every tenth message, and at those that it stops for.
  void ShowWalk(TMailStore &base, uint32_t number, bool stopping = false) const;
  void ClearStatus() const {
    if (Status) Status->Clear();
  }
  void ClearList() const {
    if (List) List->Clear();
  }
};

// As the list window shows a storage code.
const char *StorageName(uint16_t storage);
