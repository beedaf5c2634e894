// The exchange of files that follows a handshake. With ZModem the sides take turns:
//
//   caller     its outbound                                        (answers to requests)
//   answerer                 its outbound, requested files, report
#include "bbs/mailer/detect.h"
#include "bbs/mailer/file_requests.h"
#include "bbs/transfer/janus.h"
#include "bbs/transfer/transfer.h"
#include "vesk_api/config.h"
#include "vesk_api/outbound.h"
#include "vesk_api/support/text.h"

// One object serves one session and borrows the TDetect, whose Cfg and Log must be set by then.
// The turn methods fix the order of the batches, while SendFailed and RequestSent carry what
// happened in one step to the later ones.
class TDetect::TExchange {
 public:
  explicit TExchange(TDetect &call) : Call(call), Cfg(*call.Cfg), Log(*call.Log) {
    Connect(ZModem);
    ZModem.Telnet = Cfg.ZModemTelnet;
  }

  void Run(void (TExchange::*takeTurns)()) {
    for (const ADDR &address : Call.Access.Withheld) {
      Log.Write("!Password not matched, nothing is sent for %s", AddressText(address));
    }
    if (!BuildPath(Call.Inbound)) Log.Write("!Can't create %s", Call.Inbound);
    // Janus needs our setting as well as the other side's offer, and ignores takeTurns. When
    // neither branch applies, nothing is transferred and only the summary follows.
    if (Cfg.Janus && (Call.Capabilities & Janus) != 0) {
      Log.Write(":Session method: %s", "Janus");
      if (!Call.AbortSession()) RunJanus();
    } else if ((Call.Capabilities & (ZedZip | ZedZap)) != 0) {
      Log.Write(":Session method: %s", "ZedZap");
      (this->*takeTurns)();
    }
    if (Received.Files != 0) Call.Remote = MailReceived;
    LogSummary();
  }

  // Request files from the first batch are handed to the collector at once, but served only after
  // our outbound, and not at all once a transfer has failed.
  void ReceiveThenSend() {
    TFileRequests requests(Cfg, Log, [this](auto path, auto name) { return Send(path, name); });
    ReceiveBatch(&requests);
    if (Call.AbortSession()) return;
    SendOutbound();
    if (MaySend()) requests.Serve(Call.Address.Main(), Call.LastPacketTime);
    ZModem.ZEndSender();
    // Answers can be expected only if a request of ours was delivered.
    if (RequestSent) ReceiveBatch();
  }

  void SendThenReceive() {
    if (Call.AbortSession()) return;
    SendOutbound();
    ZModem.ZEndSender();
    ReceiveBatch();
    if (!Call.AbortSession()) ZModem.ZEndSender();  // the other side may be waiting for answers to its requests
  }

 private:
  struct TCount {
    uint32_t Files = 0;
    uint64_t Bytes = 0;

    void Add(uint64_t size) {
      ++Files;
      Bytes += size;
    }
  };

  // Assigns the base part only: the engine gets the call's link settings and nothing of the
  // handshake.
  void Connect(TTransferLink &engine) const { engine = Call; }
  bool MaySend() const { return !SendFailed && !Call.AbortSession(); }

  // False when nothing waits for the address.
  bool Queue(const ADDR &address) {
    if (Call.Calling) Outbound.ClearAttempt(AddressNumbers(address));
    return Outbound.Add(address);
  }

  void RunJanus() {
    // All addresses are queued before the start, since Janus is handed the outbound as a whole and
    // there are no turns per address.
    for (const ADDR &address : Call.Access.Served) Queue(address);
    TJanus janus;
    Connect(janus);
    janus.Inbound = Call.Inbound;
    janus.Outbound = &Outbound;
    janus.Transfer();
    Received = {janus.FilesReceived, janus.BytesReceived};
    Sent = {janus.FilesSent, janus.BytesSent};
  }

  // Request files go to `requests`; without it they are files like any other.
  void ReceiveBatch(TFileRequests *requests = nullptr) {
    while (!Call.AbortSession()) {
      const std::optional<TReceivedFile> file = ZModem.ReceiveZModem(Call.Inbound);
      if (!file) return;
      Received.Add(file->Size);  // also one that was there already: it is still waiting to be processed
      // Tests the name that the sender announced, not the path under which the file was stored.
      if (requests == nullptr || !EndsWithNoCase(file->AnnouncedName, ".req")) continue;
      requests->Take(file->Path);
      // One that was there already, by name, size and time, came in some other way and is not ours to delete.
      if (file->Outcome == Arrival::Stored) RemoveFile(file->Path);
    }
  }

  void SendOutbound() {
    for (const ADDR &address : Call.Access.Served) {
      // After a failure the remaining addresses are not queued at all. The current one still
      // reaches Update, because the check in the loop below ends only that loop.
      if (!MaySend()) return;
      if (!Queue(address)) {
        Log.Write("+Nothing to send to %s", AddressText(address));
        continue;
      }
      while (MaySend() && Outbound.First()) SendQueuedFile();
      if (!Outbound.Update()) Log.Write("!Can't update the outbound");
    }
  }

  void SendQueuedFile() {
    // Each way out calls Skip or Remove, on which the loop in SendOutbound relies to get past the
    // entry. Only a poll or a delivered file is removed.
    if (!Outbound.BeginSend()) return Outbound.Skip();
    if (Outbound.Poll) return Outbound.Remove();
    const std::string name = Outbound.Mail ? NextPacketName(Call.LastPacketTime) : Outbound.Name;
    if (!IsDelivered(Send(Outbound.Complete, name))) return Outbound.Skip();
    // Counted before Remove, while Outbound still describes this entry.
    Sent.Add(Outbound.Size);
    RequestSent = RequestSent || Outbound.Request;
    Outbound.Remove();
  }

  SendResult Send(std::string_view path, std::string_view name) {
    const bool longBlocks = (Call.Capabilities & ZedZap) != 0;
    const SendResult result = longBlocks ? ZModem.SendZModem8K(path, name) : ZModem.SendZModem(path, name);
    // Failed bars all later sending through MaySend; any other result leaves the way open for the
    // next file.
    if (result == SendResult::Failed) SendFailed = true;
    return result;
  }

  void LogSummary() const {
    Log.Write("*End of WaZOO/EMSI Session");
    Log.Write(" Received: %u/%lu Sent: %u/%lu Total: %u/%lu", Received.Files, Received.Bytes, Sent.Files, Sent.Bytes,
              Received.Files + Sent.Files, Received.Bytes + Sent.Bytes);
    // A clock that was set back during the call would give a negative time, which counts as 0.
    const time_t seconds = std::max<time_t>(Now() - Call.StartTime, 0);
    // 125 seconds are logged as 2:05, and 59 as plain seconds.
    if (seconds >= 60) {
      Log.Write("*Minutes: %lu:%02lu  System: %s", seconds / 60, seconds % 60, Call.Address.String);
    } else {
      Log.Write("*Seconds: %lu  System: %s", seconds, Call.Address.String);
    }
  }

  TDetect &Call;
  const TConfig &Cfg;
  TLog &Log;
  // Built from Cfg, which therefore has to be declared above it: members are initialised in the
  // order of their declaration.
  TOutbound Outbound{Cfg.Outbound, HomeZone(Cfg)};
  TTransfer ZModem;
  TCount Received;
  TCount Sent;  // from the outbound only
  bool SendFailed = false;
  bool RequestSent = false;
};

void TDetect::Receiver() { TExchange(*this).Run(&TExchange::ReceiveThenSend); }

void TDetect::Sender() { TExchange(*this).Run(&TExchange::SendThenReceive); }
