#include "station/mail/driver.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "station/console/displays.h"
#include "station/console/list.h"
#include "station/console/outbound_view.h"
#include "station/globals.h"
#include "station/line/call_queue.h"
#include "station/mail/processor.h"
#include "station/mail/scanner.h"
#include "station/mail/tic.h"
#include "vesk_api/config.h"
#include "vesk_api/support/shell.h"

namespace {

// The selected ones, each directory once.
std::vector<std::string> Inbounds(uint16_t flags) {
  const std::pair<uint16_t, std::string_view> inbounds[] = {{MP_IMPORT_NORMAL, Cfg->NormalInbound},
                                                            {MP_IMPORT_KNOWN, Cfg->KnownInbound},
                                                            {MP_IMPORT_PROTECTED, Cfg->ProtectedInbound}};
  std::vector<std::string> selected;
  for (const auto &inbound : inbounds) {
    const auto same = [&](const std::string &other) { return SameDirectory(inbound.second, other); };
    if ((flags & inbound.first) && std::ranges::none_of(selected, same)) selected.emplace_back(inbound.second);
  }
  return selected;
}

void ProcessTics() {
  std::optional<TPMList> list;
  TTicProcessor processor;
  processor.Cfg = Cfg;
  processor.Log = Log;
  if (!Daemon) processor.List = &list.emplace();
  Log->Write("+Processing inbound TICs");
  for (const std::string &inbound : Inbounds(MP_IMPORT)) {
    processor.Inbound = inbound;
    processor.Import();
  }
}

// The steps of one run that need the mail processor.
class TMailSteps {
 public:
  explicit TMailSteps(uint16_t flags) : Flags(flags) {
    Processor.Cfg = Cfg;
    Processor.Log = Log;
    if (Daemon) return;
    Processor.List = &List.emplace();
    Processor.Status = &StatusRows;
  }

  void Run() {
    if (Flags & MP_IMPORT) Import();
    if (Flags & MP_IMPORT_BAD) Processor.ImportBad();
    if (Flags & MP_NEWS) Gate(&TMailProcessor::News);
    if (Flags & MP_MAIL) Gate(&TMailProcessor::Mail);
    // The pending packets wait for a scan that ends by itself, when one was cut short.
    if ((Flags & MP_EXPORT) && (Flags & MP_PACK) && Cfg->SeparateNetMail) Pack(!ScanWasCutShort(*Cfg));
    if ((Flags & MP_EXPORT) && !RunInstead(Cfg->ExportCommand)) Processor.Export();
    if (Flags & MP_PACK) Pack(!ScanWasCutShort(*Cfg));
  }

 private:
  // True when the sysop's command has taken the place of the built-in step. Built-in steps that follow each other run
  // under one lock; a command runs without it, because it may be another station.
  bool RunInstead(std::string_view command) {
    if (command.empty() || (Flags & MP_INTERNAL)) {
      if (!Lock) Lock.emplace(LockMailProcessing(*Cfg));
      return false;
    }
    Lock.reset();
    RunExternal(command);
    return true;
  }

  void Import() {
    if (RunInstead(Cfg->ImportCommand)) return;
    for (const std::string &inbound : Inbounds(Flags)) {
      Processor.Inbound = inbound;
      while (Processor.IsArcmail() && Processor.UnpackArcmail()) continue;
      Processor.Import();
    }
    if (Processor.Packets == 0) return Log->Write("+No ECHOmail processed at this time");
    Log->Write("+%d packet(s): %lu NETmail, %lu ECHOmail, %lu Dupes, %lu Bad", Processor.Packets,
               Processor.NetmailCount, Processor.MessageCount - Processor.NetmailCount, Processor.DupeCount,
               Processor.BadCount);
  }

  void Gate(void (TMailProcessor::*gateway)()) {
    Lock.reset();  // other lines must not wait while we wait for a server
    (Processor.*gateway)();
    Log->Write("+%lu message(s): %lu Sent, %lu Received", Processor.SentCount + Processor.MessageCount,
               Processor.SentCount, Processor.MessageCount);
  }

  void Pack(bool route = true) {
    if (RunInstead(Cfg->PackCommand)) return;
    Processor.ExportNetMail();
    if (route) Processor.Pack(JoinPath(Cfg->SystemPath, "route.cfg"));
  }

  uint16_t Flags;
  std::optional<TFileLock> Lock;
  std::optional<TPMList> List;
  TPMStatus StatusRows;
  TMailProcessor Processor;
};

}  // namespace

void ProcessMail(uint16_t flags) {
  if (flags & MP_TIC) ProcessTics();
  TMailSteps(flags).Run();
}

void MailProcessorThread(uint16_t flags) {
  ProcessMail(flags);
  if (flags & MP_PACK) RebuildQueue();
  if (flags & MP_BATCH) return;
  Log->WriteBlank();
  RefreshOutbound();
}

uint16_t ImportFlags(const EVENT &event) {
  return (event.ImportNormal ? MP_IMPORT_NORMAL : 0) | (event.ImportKnown ? MP_IMPORT_KNOWN : 0) |
         (event.ImportProtected ? MP_IMPORT_PROTECTED : 0);
}
