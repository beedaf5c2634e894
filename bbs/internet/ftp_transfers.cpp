// The FTP client's listings and file transfers. Each runs BeginTransfer, then moves the data, then EndTransfer.
#include <algorithm>

#include "bbs/files/home.h"
#include "bbs/internet/ftp.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/log.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr uint64_t BytesPerMark = 1024;
constexpr uint16_t DataPortStep = 2;
constexpr size_t ReplyTextStart = 4;
constexpr uint64_t LongestNameList = 4 * 1024 * 1024;
constexpr int64_t LateConnectionTime = Seconds(5);

enum ReplyClass { Preliminary = 1, Completed = 2 };

constexpr int ClassOf(uint16_t code) { return code / 100; }

std::string PortArgument(uint32_t address, uint16_t port) {
  const auto byte = [](uint32_t value, int index) { return (value >> (8 * index)) & 0xFF; };
  return Format("%u,%u,%u,%u,%u,%u", byte(address, 3), byte(address, 2), byte(address, 1), byte(address, 0),
                byte(port, 1), byte(port, 0));
}

// The line ends of type A, for a text that passes in blocks which may part a CR from its LF.
class TLineEnds {
 public:
  // A line that ends in CR LF already stays as it is.
  std::string ToNetwork(std::string_view block) {
    std::string text;
    for (const char c : block) {
      if (c == '\n' && !AfterReturn) text += '\r';
      text += c;
      AfterReturn = c == '\r';
    }
    return text;
  }

  // A CR is held back until the next byte, or Rest, tells what it was.
  std::string FromNetwork(std::string_view block) {
    std::string text;
    for (const char c : block) {
      if (AfterReturn && c != '\n') text += '\r';
      AfterReturn = c == '\r';
      if (!AfterReturn) text += c;
    }
    return text;
  }
  std::string_view Rest() const { return AfterReturn ? "\r" : ""; }

 private:
  bool AfterReturn = false;
};

}  // namespace

void TFtpClient::List(std::string_view argument) {
  SendType(false);
  if (!BeginTransfer("LIST", argument)) return;
  Receive(false, [this](std::string_view block) { Embedded->BufferBytes(block); });
  EndTransfer();
}

void TFtpClient::Get(std::string_view remote, std::string_view local) {
  const std::optional<std::string> path = LocalPath(local);
  if (!path) return;
  SendType(Binary);
  if (BeginTransfer("RETR", remote)) FetchAndTag(*path);
}

// STOR empties the remote file, so it is sent only once there is something to fill that with.
void TFtpClient::Put(std::string_view remote, std::string_view local) {
  const std::optional<std::string> path = LocalPath(local);
  if (!path) return;
  TFile file;
  if (!IsRegularFile(*path, Links::DontFollow) || !file.Open(*path, FileMode::Read, Links::DontFollow)) {
    return Complain("No such file in your directory", FileNameOf(*path));
  }
  SendType(Binary);
  if (!BeginTransfer("STOR", remote)) return;
  const bool whole = FTP_PUT(file);
  if (!EndTransfer() || !whole) Complain("File not sent", FileNameOf(*path));
}

void TFtpClient::FTP_MGET(std::string_view pattern) {
  const std::string names = FetchNames(pattern);
  if (names.empty()) return;
  SendType(Binary);
  for (const std::string_view name : SplitLines(names)) {
    if (!Control.Online()) break;
    const std::optional<std::string> path = name.empty() ? std::nullopt : LocalPath(name);
    if (!path || !BeginTransfer("RETR", name)) continue;
    Log->Write("+%s", LastReply.substr(std::min(ReplyTextStart, LastReply.size())));
    FetchAndTag(*path);
  }
}

// The list's file is gone before the first fetch, which may bring one of the same name.
std::string TFtpClient::FetchNames(std::string_view pattern) {
  const std::string path = Home + "nlst.tmp";
  SendType(false);
  if (!BeginTransfer("NLST", pattern, Echo::Hidden)) return {};
  const std::optional<uint64_t> size = FTP_GET(path, false, Echo::Hidden);
  if (size > LongestNameList) Complain("Too many files", pattern);
  std::string names = size && *size <= LongestNameList ? ReadFile(path).value_or("") : "";
  RemoveFile(path);
  return names;
}

// A path that a tag would cut short names another file, so it is refused too.
std::optional<std::string> TFtpClient::LocalPath(std::string_view name) {
  const std::string last(FileNameOf(AdjustPath(name)));
  const std::string path = Home + last;
  if (IsPlainFileName(last) && OwnFileTag(FetchedLibrary, path, 0).Complete == path) return path;
  Complain("Not a usable file name", name);
  return std::nullopt;
}

void TFtpClient::SendType(bool binary) { Ask("TYPE", binary ? "I" : "A", Echo::Hidden); }

// All lines draw on the same ports.
bool TFtpClient::Listen() {
  const uint16_t first = DataPort;
  do {
    const bool listening = Data.Initialize(DataPort);
    DataPort = DataPort < LastDataPort ? DataPort + DataPortStep : FirstDataPort;
    if (listening) return true;
  } while (DataPort != first);
  Complain("No free data port", Format("%u-%u", FirstDataPort, LastDataPort));
  return false;
}

// True when the server is about to move the data, and so owes a closing reply. A refusal is shown even where the
// dialogue is not, so that the caller learns why nothing comes.
bool TFtpClient::BeginTransfer(std::string_view verb, std::string_view argument, Echo echo) {
  LastReply.clear();
  if (Listen() && Ask("PORT", PortArgument(Control.LocalAddress, Data.ListenPort()), echo) == CommandOk) {
    const uint16_t code = Ask(verb, argument, echo);
    if (code == AboutToOpen || code == AlreadyOpen) return true;
    if (ClassOf(code) == Preliminary) GetResponse(echo);
  }
  if (echo == Echo::Hidden && Control.Online() && !LastReply.empty()) ShowLine(LastReply);
  Data.Close();
  return false;
}

// A closing reply ends the wait, but one that tells of success may have overtaken its data.
bool TFtpClient::AcceptServer() {
  for (TDeadline end = TimerSet(ReplyTime); !TimeUp(end) && Control.Online();) {
    if (Control.RxBytes != 0) {
      end = std::min(end, TimerSet(Control.PeekBytes().starts_with('2') ? LateConnectionTime : 0));
    }
    if (!Data.WaitClient()) continue;
    if (Data.PeerAddress == Control.PeerAddress) return true;
    Log->Write("!Data connection from another host refused");
  }
  return false;
}

bool TFtpClient::EndTransfer(Echo echo) {
  Data.Close();
  return ClassOf(GetResponse(echo)) == Completed;
}

// True when the server closed the data connection; whether that was the end of the data, only its reply tells.
bool TFtpClient::Receive(bool hashMarks, const std::function<void(std::string_view)> &take) {
  if (!AcceptServer()) return false;
  const time_t start = Now();
  uint64_t total = 0;
  uint64_t marks = 0;
  const bool closed = Data.ReadToEnd([&](std::string_view block) {
    take(block);
    total += block.size();
    if (hashMarks && marks < total / BytesPerMark) {
      Embedded->BufferBytes("#");
      ++marks;
    }
  });
  ShowTotal("received", total, start, hashMarks);
  return closed;
}

// Ends the transfer, and gives the size of the file. Unless all went well, `path` is left as it was.
std::optional<uint64_t> TFtpClient::FTP_GET(const std::string &path, bool hashMarks, Echo echo) {
  Log->Write(" Receiving %s", path);
  TScratchFile file(path);
  TLineEnds lineEnds;
  const bool whole = Receive(
      hashMarks, [&](std::string_view block) { Binary ? file.Write(block) : file.Write(lineEnds.FromNetwork(block)); });
  file.Write(lineEnds.Rest());
  const uint64_t size = file.Size();
  if (!EndTransfer(echo) || !whole || !file.Commit()) {
    Complain("File not received", FileNameOf(path));
    return std::nullopt;
  }
  Log->Write("+Received %s, %lu bytes", path, size);
  return size;
}

void TFtpClient::FetchAndTag(const std::string &path) {
  const std::optional<uint64_t> size = FTP_GET(path, Hash);
  if (!size) return;
  const FILETAG tag = OwnFileTag(FetchedLibrary, path, Saturate<uint32_t>(*size));
  if (AddTag(User->FileTag, tag) == 0) return Complain("File not tagged", tag.Name);
  Embedded->Printf(LIGHT_GREEN "The file %s is tagged for download\n", tag.Name);
  Log->Write(":Tagged file %s, library %s", tag.Name, tag.Area);
}

bool TFtpClient::FTP_PUT(const TFile &file) {
  if (!AcceptServer()) return false;
  const time_t start = Now();
  TLineEnds lineEnds;
  uint64_t total = 0;
  std::optional<std::string> block;
  while (Data.Carrier() && (block = file.ReadBytes(total, THostLink::BlockSize)) && !block->empty()) {
    Data.SendBytes(Binary ? *block : lineEnds.ToNetwork(*block));
    total += block->size();
    if (Hash && total % BytesPerMark == 0) Embedded->Putch('#');
  }
  ShowTotal("sent", total, start, Hash);
  return block && block->empty();
}

void TFtpClient::ShowTotal(std::string_view verb, uint64_t bytes, time_t start, bool hashMarks) {
  if (hashMarks && bytes >= BytesPerMark) Embedded->Printf("\n");
  const uint64_t seconds = std::max<time_t>(Now() - start, 1);
  Embedded->Printf("%lu bytes %s in %lu seconds (%lu bytes/sec.).\n", bytes, verb, seconds, bytes / seconds);
}
