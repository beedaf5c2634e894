// The object that a session transfers files with: ZModem, XModem, YModem, plain text and external programs.
// Set `Com`, `Log`, `Speed`, `Progress` and `Telnet` first.
#pragma once

#include <string>
#include <string_view>

#include "bbs/transfer/file_queue.h"
#include "bbs/transfer/zmodem.h"

class TProtocol;

class TTransfer : public TZModem {
 public:
  enum class Direction { Upload, Download };

  // For external protocols.
  uint16_t Task = 1;   // "%k"
  std::string Device;  // "%P"
  TFileQueue Queue;    // filled by the caller, who reads each entry's `Sent` afterwards

  // True when the receiver has confirmed the whole file, whose last block is padded with Ctrl-Z.
  [[nodiscard]] bool SendXModem(std::string_view path);
  [[nodiscard]] bool Send1kXModem(std::string_view path);
  // A batch of one file, with its name, size and time.
  [[nodiscard]] bool SendYModem(std::string_view path);
  [[nodiscard]] bool SendYModemG(std::string_view path);

  // Creates `path`, which must not exist yet, once the whole file has come; a failure leaves nothing. Both take
  // either block size.
  [[nodiscard]] bool ReceiveXModem(std::string_view path);
  [[nodiscard]] bool Receive1kXModem(std::string_view path) { return ReceiveXModem(path); }

  // Sends the bytes as they are. Typing pauses them, erasing what was typed resumes them, and a control key stops
  // them (false).
  [[nodiscard]] bool SendASCIIDump(std::string_view path);

  // Runs the active protocol of that key on `Queue` and marks the entries that its log reports as sent. Does nothing
  // when there is no such protocol, or it cannot take as many files. Only downloads run a program.
  void RunExternalProtocol(Direction direction, std::string_view key, TProtocol *protocols);

 private:
  static constexpr size_t ShortBlock = 128;
  static constexpr size_t LongBlock = 1024;
  static constexpr int XTries = 10;
  static constexpr int64_t XPatience = Seconds(10);
  static constexpr uint8_t WantCrc = 'C';
  static constexpr uint8_t WantStream = 'G';

  enum class XBlock { New, Repeated, Bad };

  [[nodiscard]] std::string BlockCheck(std::string_view data) const;
  [[nodiscard]] bool CancelFollows();

  bool SendXFile(std::string_view path, size_t blockSize);
  bool SendYFile(std::string_view path, bool mayStream);
  bool SendBlocks(TOutgoingFile &file, uint32_t length, size_t blockSize, bool mayStream);
  bool AwaitRequest(bool mayStream);
  void SendPacket(std::string_view data);
  bool DeliverPacket(std::string_view data, bool mayRepeat = true);
  bool DeliverEnd();
  int AwaitAnswer(int64_t patience);

  bool ReceiveXFile(TFile &file);
  int AwaitBlockStart(bool started);
  XBlock ReceivePacket(size_t size);

  bool SitOutPause();

  void ReadProtocolLog(const TProtocol &protocol, std::string_view text);

  bool XUseCrc = false;
  bool XStreaming = false;  // the receiver acknowledges no blocks
  uint8_t XBlockNumber = 0;
};
