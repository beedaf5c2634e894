/*
 * Offers the transfer protocols as menu rows, matches the caller's answer against them, and moves
 * the files by the protocol chosen. Each row pairs a TProtocolChoice with its label, and the
 * choice goes back to the calling code, which passes it on to the sending or receiving functions.
 * Those create a TCallerTransfer, which works on the session's connection for as long as it lives.
 * Outcomes come back as data: a Sent mark in the queued files, or a list of the files received.
 */
#include "bbs/files/caller_transfer.h"

#include <algorithm>

#include "bbs/terminal/embedded.h"
#include "bbs/transfer/transfer.h"
#include "vesk_api/config.h"
#include "vesk_api/protocol.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint32_t BitsPerCharacter = 10;
constexpr size_t LongestOption = 9;
constexpr int64_t AfterTransferQuiet = Seconds(1);

struct TProtocolRow {
  TProtocolChoice Choice;
  std::string Label;
};

using TProtocolRows = std::vector<TProtocolRow>;

// The XModem flag yields two rows, one for each block size. ASCII has no Name, which SendBatch and
// OfferFile take as a sign to announce nothing.
TProtocolRows BuiltInRows(const TDownloadOffer &offer) {
  TProtocolRows rows;
  if (offer.Ascii) rows.push_back({{Protocol::Ascii, "A"}, "ASCII (continuos dump)"});
  if (offer.XModem) rows.push_back({{Protocol::XModem, "M", "XMODEM"}, "XMODEM (Checksum/CRC)"});
  if (offer.XModem) rows.push_back({{Protocol::XModem1K, "1", "XMODEM-1K"}, "XMODEM-1K"});
  if (offer.ZModem) rows.push_back({{Protocol::ZModem, "Z", "ZMODEM"}, "ZMODEM"});
  return rows;
}

TProtocolRows ExternalProtocols(const TConfig &config, bool batchOnly) {
  TProtocolRows rows;
  TProtocol protocol(config.SystemPath);
  for (bool more = protocol.First(); more; more = protocol.Next()) {
    // Inactive protocols are left out, and with batchOnly also those that can't send several
    // files. Name stays empty in these choices; the protocol's own name serves only as the label.
    if (protocol.Active && (protocol.Batch || !batchOnly))
      rows.push_back({{Protocol::External, protocol.Key.Str()}, protocol.Name.Str()});
  }
  return rows;
}

// Empty when the session aborts.
std::string ReadOption(TEmbedded &terminal) {
  // With hot keys a single key is the whole answer; otherwise a word of up to LongestOption
  // characters is read.
  const std::string answer = terminal.HotKeys ? terminal.Input(1, InputHotKey) : terminal.Input(LongestOption);
  return terminal.AbortSession() ? std::string() : answer;
}

TProtocolChoice Chosen(const TProtocolRows &rows, std::string_view key) {
  // Case is ignored and the first match wins. Built-in rows come first in the menu, so an external
  // protocol with the key "Z" is hidden behind ZMODEM when both are listed. No match gives a
  // choice of kind None.
  const auto row = std::ranges::find_if(rows, [&](const TProtocolRow &r) { return EqualsNoCase(r.Choice.Key, key); });
  return row == rows.end() ? TProtocolChoice() : row->Choice;
}

// Takes the channel over from the terminal, and gives it back without what the other end sent after the transfer:
// the rest of a protocol's closing, or its program's messages, are not the caller's typing.
class TCallerTransfer : public TTransfer {
 public:
  explicit TCallerTransfer(const TSessionContext &caller) : Caller(caller) {
    Com = caller.Embedded->Com;
    Log = caller.Log;
    Speed = caller.Speed;
    Progress = caller.Progress;
    Telnet = caller.Cfg->ZModemTelnet;
    Task = caller.Task;
    Device = caller.Cfg->ModemPort.Str();
    caller.Embedded->UnbufferBytes();
  }
  // A copy would share the connection, and its destructor would discard the caller's input a
  // second time.
  TCallerTransfer(const TCallerTransfer &) = delete;
  TCallerTransfer &operator=(const TCallerTransfer &) = delete;
  ~TCallerTransfer() {
    // Without a connection there is no input to discard.
    if (Com != nullptr) DiscardInput(AfterTransferQuiet);
  }

  // A skipped file stays unsent and the batch goes on; any other failure stops it, and the files
  // after it are not tried. ZEndSender runs once in either case, after the last file, because the
  // files share one ZModem session.
  void SendByZModem(std::span<TQueuedFile> files) {
    for (TQueuedFile &file : files) {
      if (Caller.Embedded->AbortSession()) break;
      const SendResult result = SendZModem(file.Path);
      file.Sent = result == SendResult::Sent;
      if (!file.Sent && result != SendResult::Skipped) break;
    }
    ZEndSender();
  }

  void SendByProgram(std::string_view key, std::span<TQueuedFile> files) {
    for (const TQueuedFile &file : files) {
      // Assigns only the TQueuedFile part of the queue's current record, which Add then stores.
      static_cast<TQueuedFile &>(Queue) = file;
      Queue.Add();
    }
    TProtocol protocols(Caller.Cfg->SystemPath);
    RunExternalProtocol(Direction::Download, key, &protocols);
    // Reads the records back in the order in which they were added, so that each result lands in
    // the file it belongs to. Adding or reordering records between the two loops would mix them
    // up.
    Queue.First();
    for (TQueuedFile &file : files) {
      file.Sent = Queue.Sent;
      Queue.Next();
    }
  }

 private:
  const TSessionContext &Caller;
};

}  // namespace

uint64_t TransferSeconds(const TSessionContext &caller, uint64_t bytes) {
  // At a speed of 9600 this is 960 characters a second, so 96,000 bytes take 100 seconds. A speed
  // below 10 would give a divisor of zero, hence the minimum of 1.
  return bytes / std::max<uint32_t>(caller.Speed / BitsPerCharacter, 1);
}

std::string_view MinutesWord(uint64_t minutes) { return minutes == 1 ? "minute" : "minutes"; }

uint64_t RoundedTransferMinutes(const TSessionContext &caller, uint64_t bytes) {
  // Rounds to the nearest minute: 89 seconds give 1, 90 give 2. Under 30 seconds gives 0, which
  // ShowDownloadTime words as "< 1 minute".
  return (TransferSeconds(caller, bytes) + 30) / 60;
}

void ShowDownloadTime(const TSessionContext &caller, uint64_t minutes) {
  // The text for zero has no placeholders, so the two arguments go unused there.
  caller.Embedded->Printf(minutes == 0 ? "\n" LIGHT_GREEN "Approximate download time: < 1 minute.\n\n"
                                       : "\n" LIGHT_GREEN "Approximate download time: %ld %s.\n\n",
                          minutes, MinutesWord(minutes));
}

TProtocolChoice AskDownloadProtocol(const TSessionContext &caller, const TDownloadOffer &offer) {
  TProtocolRows rows = BuiltInRows(offer);
  // Batch matters only here: it narrows the external protocols and leaves the built-in rows as the
  // offer states them.
  if (offer.External) std::ranges::move(ExternalProtocols(*caller.Cfg, offer.Batch), std::back_inserter(rows));
  if (offer.Tag) rows.push_back({{Protocol::Tag, "T"}, "Tag file(s) for later download"});

  TEmbedded &terminal = *caller.Embedded;
  for (const TProtocolRow &row : rows) terminal.Printf(TText::FileProtocolList, row.Choice.Key, row.Label);
  for (;;) {
    terminal.Printf("\n" LIGHT_CYAN "Choose a download option (or RETURN to exit): ");
    const std::string answer = ReadOption(terminal);
    if (answer.empty()) return {};
    // No row has the kind None, so None means that the answer matched nothing, and the question is
    // put again.
    if (TProtocolChoice choice = Chosen(rows, answer); choice.Kind != Protocol::None) return choice;
  }
}

void SendFiles(const TSessionContext &caller, const TProtocolChoice &protocol, std::span<TQueuedFile> files) {
  // Must come before front(), which is undefined for an empty span.
  if (files.empty()) return;
  TCallerTransfer transfer(caller);
  TQueuedFile &first = files.front();
  switch (protocol.Kind) {
    case Protocol::Ascii: first.Sent = transfer.SendASCIIDump(first.Path); break;
    case Protocol::XModem: first.Sent = transfer.SendXModem(first.Path); break;
    case Protocol::XModem1K: first.Sent = transfer.Send1kXModem(first.Path); break;
    case Protocol::ZModem: transfer.SendByZModem(files); break;
    case Protocol::External: transfer.SendByProgram(protocol.Key, files); break;
    case Protocol::None:
    case Protocol::Tag: break;
  }
}

bool SendFile(const TSessionContext &caller, const TProtocolChoice &protocol, std::string_view path) {
  TQueuedFile file{.Name = std::string(FileNameOf(path)), .Path = std::string(path)};
  // When the file can't be examined, Size keeps its default and the transfer is still tried; its
  // result decides what is returned.
  if (const auto info = FileInfo(path)) file.Size = info->Size;
  SendFiles(caller, protocol, {&file, 1});
  return file.Sent;
}

Protocol AskUploadProtocol(const TSessionContext &caller, std::string_view subject, bool singleFile) {
  TEmbedded &terminal = *caller.Embedded;
  const TProtocolRows rows = BuiltInRows({.XModem = singleFile, .ZModem = true});
  terminal.Printf("\n" LIGHT_GREEN "To start uploading %s, type:\n\n", subject);
  for (const TProtocolRow &row : rows)
    terminal.Printf("  " LIGHT_CYAN "%s ... " YELLOW "%s\n", row.Choice.Key, row.Label);
  terminal.Printf("\n" LIGHT_CYAN "Choose an upload option, or RETURN to exit: ");
  // Only the first character counts, so a typed "zmodem" selects "Z". An empty answer matches no
  // row and gives None.
  return Chosen(rows, ReadOption(terminal).substr(0, 1)).Kind;
}

std::vector<TReceivedFile> ReceiveFiles(const TSessionContext &caller, Protocol protocol, std::string_view directory,
                                        std::string_view name, const NameFilter &accept) {
  std::vector<TReceivedFile> files;
  TCallerTransfer transfer(caller);
  if (protocol == Protocol::ZModem) {
    // The filter has to be in place before the first file is received.
    transfer.AcceptName = accept;
    // The loop runs until the sender has no more files. Those that arrived with another outcome
    // than Stored are dropped from the result but do not end it.
    while (auto file = transfer.ReceiveZModem(directory)) {
      if (file->Outcome == Arrival::Stored) files.push_back(std::move(*file));
    }
  } else if ((protocol == Protocol::XModem || protocol == Protocol::XModem1K) && IsPlainFileName(name)) {
    // The path is settled before the transfer, so an existing file is left alone. AnnouncedName
    // below keeps the name asked for, which may differ from the one on disk.
    const std::string path = FreeVariant(JoinPath(AdjustPath(directory), name));
    // The size comes from the file on disk after a successful transfer. If either step fails, the
    // list stays empty.
    const auto info = transfer.ReceiveXModem(path) ? FileInfo(path) : std::nullopt;
    if (info)
      files.push_back({.Path = path, .Size = static_cast<uint32_t>(info->Size), .AnnouncedName = std::string(name)});
  }
  return files;
}

std::optional<TPacker> AskCompressor(const TSessionContext &caller) {
  TEmbedded &terminal = *caller.Embedded;
  TPacker packer(caller.Cfg->SystemPath);
  terminal.Printf("\n\n");
  for (bool more = packer.First(); more; more = packer.Next())
    terminal.Printf("  " LIGHT_CYAN "%s ... " YELLOW "%s\n", packer.Key, packer.Display);

  std::string key;
  // Read moves packer to the chosen record, so the object returned holds that archiver's settings
  // and not those of the last one listed. An unknown key asks again.
  do {
    terminal.Printf("\n" LIGHT_CYAN "Choose a compression option (or RETURN to exit): ");
    key = terminal.Input(packer.Key.MaxLength);
    if (key.empty() || terminal.AbortSession()) return std::nullopt;
  } while (!packer.Read(key));
  terminal.Printf("\n" YELLOW "Please wait while compressing your mail packet.\n");
  terminal.UnbufferBytes();
  return packer;
}
