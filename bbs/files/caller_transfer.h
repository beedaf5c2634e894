// Files to and from the caller: the time they take, the protocol menus, and the transfer by the protocol chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/terminal/context.h"
#include "bbs/transfer/file_queue.h"
#include "bbs/transfer/zmodem.h"
#include "vesk_api/packer.h"

enum class Protocol { None, Ascii, XModem, XModem1K, ZModem, External, Tag };

struct TProtocolChoice {
  Protocol Kind = Protocol::None;  // None after Enter alone, and when the session aborts
  std::string Key;
  std::string Name;  // "XMODEM", "XMODEM-1K" or "ZMODEM"; empty for the others
};

// The rows of a download menu.
struct TDownloadOffer {
  bool Ascii = false;
  bool XModem = false;  // both block sizes
  bool ZModem = false;
  bool External = false;
  bool Batch = false;  // of the external protocols, only those that send several files
  bool Tag = false;
};

uint64_t TransferSeconds(const TSessionContext &caller, uint64_t bytes);
uint64_t RoundedTransferMinutes(const TSessionContext &caller, uint64_t bytes);
// "minute" for one, else "minutes".
std::string_view MinutesWord(uint64_t minutes);

// "Approximate download time: ...", between empty lines.
void ShowDownloadTime(const TSessionContext &caller, uint64_t minutes);

// Shows the rows, and asks until the answer is one of them or empty.
TProtocolChoice AskDownloadProtocol(const TSessionContext &caller, const TDownloadOffer &offer);
// Shows no text of its own, and sets `Sent` in each file that the caller has received. A failure ends a batch; a file
// that the receiver skips does not. Protocols without batches send the first file.
void SendFiles(const TSessionContext &caller, const TProtocolChoice &protocol, std::span<TQueuedFile> files);
[[nodiscard]] bool SendFile(const TSessionContext &caller, const TProtocolChoice &protocol, std::string_view path);

// "To start uploading `subject`, type:", the rows and one question. XModem is offered for a single file only.
Protocol AskUploadProtocol(const TSessionContext &caller, std::string_view subject, bool singleFile);
// Gives the files that are new in `directory`; none replaces a file there. XModem creates `name` there, which must be
// a plain name, or a variant of it when it is taken; ZModem takes the sender's names in lower case, skips those that
// `accept` rejects, and makes variants of those that are taken.
std::vector<TReceivedFile> ReceiveFiles(const TSessionContext &caller, Protocol protocol, std::string_view directory,
                                        std::string_view name, const NameFilter &accept = {});

// Lists the archivers, and asks until the answer is one of them or empty. With one, it then asks the caller to wait.
std::optional<TPacker> AskCompressor(const TSessionContext &caller);
