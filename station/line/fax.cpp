#include "station/line/fax.h"

#include <algorithm>

#include "vesk_api/support/text.h"

namespace {

constexpr uint8_t Etx = 0x03;
constexpr uint8_t Dle = 0x10;
constexpr uint8_t Dc2 = 0x12;
constexpr uint8_t Sub = 0x1A;

constexpr int64_t ResponseTimeout = Seconds(10);
constexpr int64_t ResultTimeout = Seconds(4);
constexpr int64_t EscapeTimeout = Seconds(4);
constexpr int64_t SilenceWithCarrier = Seconds(60);
constexpr int64_t SilenceWithoutCarrier = Seconds(15);

constexpr int LastFaxNumber = 255;
constexpr int PostPageRounds = 5;
constexpr uint64_t LargestEmptyPage = 256;
constexpr size_t WriteSize = 1024;
constexpr size_t LongestLine = 254;
constexpr size_t LongestId = 49;

// The modem delivers each byte with its first bit lowest.
constexpr auto SwapTable = [] {
  std::array<char, 256> table{};
  for (unsigned byte = 0; byte < table.size(); byte++) {
    for (int bit = 0; bit < 8; bit++) table[byte] = static_cast<char>(table[byte] << 1 | (byte >> bit & 1));
  }
  return table;
}();

}  // namespace

bool TFax::faxreceive() {
  PageResult result = PageReceived;
  for (int page = 0; result == PageReceived; page++) {
    result = get_fax_file(page);
    Log.Write(">FAX get_fax_file returns = %d", result);
  }
  const bool complete = result == HungUp && HangupCode == 0;
  Log.Write(complete ? " FAX Received %d pages" : " FAX Error during transmission", PagesKept);
  return complete;
}

std::string TFax::PageName(int page) const { return Format("%sfax%03d%02d.fax", Directory, FaxNumber, page + 1); }

// Any page counts: an older fax may have lost its first.
bool TFax::ChooseNumber() {
  const auto names = ListDirectory(Directory);
  const auto isPage = [&](const std::string &name) {
    return name.starts_with(Format("fax%03d", FaxNumber)) && name.ends_with(".fax");
  };
  while (FaxNumber <= LastFaxNumber && std::ranges::any_of(names, isPage)) FaxNumber++;
  if (FaxNumber > LastFaxNumber) Log.Write("!FAX Couldn't create output file");
  return FaxNumber <= LastFaxNumber;
}

TFax::PageResult TFax::get_fax_file(int page) {
  Log.Write(">FAX [get_fax_file]");
  if (page == 0 && !ChooseNumber()) return PageError;
  if (const PageResult result = faxmodem_receive_page(); result != PageReceived) return result;
  // Another line may have begun a fax while the modems were training.
  if (page == 0 && !ChooseNumber()) return PageError;

  const std::string name = PageName(page);
  TFile file;
  if (!file.Open(name, FileMode::CreateNew)) {
    Log.Write("!FAX Couldn't create output file %s", name);
    return PageError;
  }
  if (page == 0) Log.Write(" FAX Connect with %s", RemoteId);
  const PageResult result = read_g3_stream(file);
  const bool closed = file.Close();
  if (closed && Bytes > LargestEmptyPage) {
    Log.Write(" FAX File received %s (%lub)", name, Bytes);
    PagesKept++;
  } else {
    RemoveFile(name);
  }
  return closed ? result : PageError;
}

TFax::PageResult TFax::faxmodem_receive_page() {
  Bytes = 0;
  OkSeen = Connected = false;
  Log.Write(">FAX Waiting for OK  [faxmodem_receive_page]");
  if (const PageResult result = AwaitResponse(OkSeen); result != PageReceived) return result;
  Port.SendBytes("AT+FDR\r");
  Log.Write(">FAX AT+FDR  [faxmodem_receive_page]");
  Log.Write(">FAX Waiting for CONNECT  [faxmodem_receive_page]");
  return AwaitResponse(Connected);
}

TFax::PageResult TFax::AwaitResponse(const bool &seen) {
  const TDeadline deadline = TimerSet(ResponseTimeout);
  while (!seen) {
    const std::string line = get_faxline(deadline);
    if (line.empty()) return PageError;
    Log.Write("> Response from peer: %s", line);
    parse_text_response(line);
    if (Failed) return PageError;
    if (HangupCode) return HungUp;
  }
  return PageReceived;
}

TFax::PageResult TFax::read_g3_stream(TFile &file) {
  Log.Write(">FAX [read_g3_stream]");
  PageStatus = PostPage = std::nullopt;
  Port.ClearInbound();
  const bool hadCarrier = Port.Carrier();
  if (!hadCarrier) Log.Write(">FAX modem doesn't assert DCD [read_g3_stream]");
  Log.Write(">FAX DC2  [read_g3_stream]");
  Port.SendByte(Dc2);
  if (CopyPage(file, hadCarrier)) return AwaitPostPage();

  Log.Write("!FAX Error receiving page");
  get_modem_result_code();
  return PageError;
}

// Leaves in `Bytes` how much of the page is worth keeping.
bool TFax::CopyPage(TFile &file, bool hadCarrier) {
  std::string block;
  const auto flush = [&] {
    Bytes = file.Write(block) ? Bytes + block.size() : 0;
    return std::exchange(block, {}).empty() || Bytes != 0;
  };
  while (hadCarrier ? Port.WaitInput(SilenceWithCarrier) : Port.WaitOfflineUntil(TimerSet(SilenceWithoutCarrier))) {
    uint8_t byte = Port.ReadByte();
    if (byte == Dle) {
      if (!Port.WaitOfflineUntil(TimerSet(EscapeTimeout))) {
        Bytes = 0;
        return false;
      }
      byte = Port.ReadByte();
      if (byte == Etx) return flush();
      if (byte == Sub && Class20) block += SwapTable[byte = Dle];
    }
    block += SwapTable[byte];
    if (block.size() >= WriteSize && !flush()) return false;
  }
  // Some modems end a page by dropping the carrier. Silence is an error.
  return flush() && hadCarrier && !Port.Carrier();
}

TFax::PageResult TFax::AwaitPostPage() {
  Log.Write(">FAX Waiting for +FET/+FHNG  [read_g3_stream]");
  for (int round = 1; !PostPage; round++) {
    get_modem_result_code();
    if (PageStatus == 0 || round > PostPageRounds || Failed) return PageError;
    if (HangupCode) return HungUp;
  }
  return PageReceived;
}

// Empty when no line is complete in time.
std::string TFax::get_faxline(TDeadline deadline) {
  while (!TimeUp(deadline) && Port.WaitOfflineUntil(deadline)) {
    const char byte = static_cast<char>(Port.ReadByte());
    if (byte == '\r' && !PartialLine.empty()) return std::exchange(PartialLine, {});
    if (byte != '\r' && byte != '\n' && PartialLine.size() < LongestLine) PartialLine += byte;
  }
  return {};
}

void TFax::get_modem_result_code() {
  Log.Write(">FAX [get_modem_result_code]");
  parse_text_response(get_faxline(TimerSet(ResultTimeout)));
}

void TFax::parse_text_response(std::string_view line) {
  std::string_view value;
  // A report has one keyword in class 2 and another in class 2.0; its value follows a colon.
  const auto reports = [&](std::string_view keyword2, std::string_view keyword20) {
    const bool newer = StartsWithNoCase(line, keyword20);
    if (!newer && !StartsWithNoCase(line, keyword2)) return false;
    Class20 |= newer;
    value = line.substr(std::min(line.size(), (newer ? keyword20 : keyword2).size() + 1));
    return true;
  };

  if (StartsWithNoCase(line, "OK")) OkSeen = true;
  if (StartsWithNoCase(line, "CONNECT")) Connected = true;
  if (StartsWithNoCase(line, "NO CARRIER") || StartsWithNoCase(line, "ERROR")) Failed = true;
  if (reports("+FHNG", "+FHS")) HangupCode = LeadingNumber(value, Class20 ? 16 : 10);
  if (reports("+FPTS", "+FPS")) PageStatus = LeadingNumber(value);
  if (reports("+FTSI", "+FTI")) RemoteId = value.substr(0, LongestId);
  if (StartsWithNoCase(line, "+FET")) PostPage = LeadingNumber(TrimLeft(line.substr(4), ":"));
  if (reports("+FDCS", "+FCS")) {
    for (int32_t &parameter : Session) parameter = static_cast<int32_t>(LeadingNumber(TakeWord(value, ",")));
  }
}
