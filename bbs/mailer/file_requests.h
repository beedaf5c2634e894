// A caller's file requests: served from every library of the file base, or else from the file-request list, and
// answered with a netmail that reports on each.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/transfer/zmodem.h"
#include "common/linux.h"
#include "mailstore/lines.h"

class TConfig;
class TFileBase;

// A mailer skips only what it has already.
inline bool IsDelivered(SendResult result) { return result == SendResult::Sent || result == SendResult::Skipped; }

class TFileRequests {
 public:
  // Sends one file; an empty name means the file's own.
  using SendFile = std::function<SendResult(std::string_view path, std::string_view name)>;

  TFileRequests(const TConfig &config, TLog &log, SendFile send) : Cfg(config), Log(log), Send(std::move(send)) {}

  // Takes the lines of a request file.
  void Take(std::string_view path);
  // Sends the files and then the report, until a transfer fails. `lastPacketTime` is that of NextPacketName.
  void Serve(const ADDR &requester, uint32_t &lastPacketTime);

 private:
  bool AllowedNow() const;
  bool ServeFromFileBase(TFileBase &base, std::string_view pattern);
  void ServeFromList(std::string_view name);
  bool Deliver(std::string_view path, std::string_view name);
  void ReportFile(std::string_view name, uint64_t size, std::string_view description);
  void ReportAbsence(std::string_view name, std::string_view reason);
  bool WriteReport(std::string_view path, const ADDR &requester) const;
  void SendReport(const ADDR &requester, uint32_t &lastPacketTime);

  const TConfig &Cfg;
  TLog &Log;
  SendFile Send;
  std::vector<std::string> Requests;
  TTextLines Findings;      // the report's lines about the requests
  uint64_t TotalBytes = 0;  // of the files from the file base
  bool Broken = false;
};
