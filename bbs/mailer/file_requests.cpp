#include "bbs/mailer/file_requests.h"

#include "common/version.h"
#include "mailstore/packet.h"
#include "vesk_api/config.h"
#include "vesk_api/events.h"
#include "vesk_api/filebase.h"
#include "vesk_api/okfile.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t LongestRequest = 126;
// A stranger decides how much arrives, and each request costs a search.
constexpr size_t MostRequests = 1000;
constexpr size_t MostRequestBytes = MostRequests * (LongestRequest + 2);

// An empty file in the working directory, under a packet name that no other line has. Empty on failure.
std::string CreatePacketFile(uint32_t &lastPacketTime) {
  while (true) {
    std::string name = NextPacketName(lastPacketTime);
    if (TFile().Open(name, FileMode::CreateNew)) return name;
    if (!FileInfo(name, Links::DontFollow)) return {};
  }
}

}  // namespace

void TFileRequests::Take(std::string_view path) {
  TFile file;
  const std::string text = file.Open(path, FileMode::Read) ? file.ReadBytes(0, MostRequestBytes).value_or("") : "";
  for (const std::string_view line : SplitWords(text, "\r\n")) {
    // An empty pattern would match the whole file base.
    const std::string request(Trim(ReplaceControls(line.substr(0, LongestRequest), ' ')));
    if (!request.empty() && Requests.size() < MostRequests) Requests.push_back(request);
  }
}

void TFileRequests::Serve(const ADDR &requester, uint32_t &lastPacketTime) {
  if (Requests.empty()) return;
  if (!AllowedNow()) return Log.Write("!File requests are not allowed during this event");
  Log.Write("+Processing file requests");
  TFileBase base(Cfg.SystemPath);
  for (const std::string &request : Requests) {
    if (!ServeFromFileBase(base, request)) ServeFromList(request);
    if (Broken) return;
  }
  SendReport(requester, lastPacketTime);
}

bool TFileRequests::AllowedNow() const {
  const std::optional<EVENT> event = RunningEvent(Cfg.EventsFile);
  return !event || event->AllowFileRequests;
}

// False when no entry matches.
bool TFileRequests::ServeFromFileBase(TFileBase &base, std::string_view pattern) {
  if (!base.First(pattern)) return false;
  do {
    if (!IsRegularFile(base.Complete) || !Deliver(base.Complete, base.Name)) {
      ReportAbsence(base.Name, "* Removed from filebase *");
      continue;
    }
    base.DlTimes = SaturatingAdd(base.DlTimes, 1);
    if (!base.ReplaceHeader()) Log.Write("!Can't count the download of %s", base.Name);
    TotalBytes += base.Size;
    const std::string *line = base.Description.First();
    ReportFile(base.Name, base.Size, line != nullptr ? *line : "");
    while ((line = base.Description.Next()) != nullptr) Findings.Add(*line);
  } while (!Broken && base.Next(pattern));
  return true;
}

void TFileRequests::ServeFromList(std::string_view name) {
  TOkFile list(Cfg.SystemPath);
  if (!list.Read(name)) return ReportAbsence(name, "* Not found *");
  const std::string path = AdjustPath(list.Path);
  const std::optional<TFileInfo> file = FileInfo(path);
  if (file && Deliver(path, {})) ReportFile(list.Name, file->Size, {});
}

bool TFileRequests::Deliver(std::string_view path, std::string_view name) {
  const SendResult result = Send(path, name);
  Broken = result == SendResult::Failed;
  return IsDelivered(result);
}

void TFileRequests::ReportFile(std::string_view name, uint64_t size, std::string_view description) {
  Findings.Add(Format("%-12s %8lu   %s", name, size, description));
}

void TFileRequests::ReportAbsence(std::string_view name, std::string_view reason) {
  Findings.Add(Format("%-12s            %s", name, reason));
}

bool TFileRequests::WriteReport(std::string_view path, const ADDR &requester) const {
  const std::string ownAddress = AddressText(Cfg.Addresses.Main());
  TTextLines text{Format("The following is the result of a file-request to %s ...", ownAddress), "",
                  "Filename        Bytes   Description", "--------      -------   -----------"};
  for (const std::string &line : Findings) text.Add(line);
  text.Add("              -------");
  text.Add(Format("Total        %8lu", TotalBytes));
  text.Add("");
  text.Add(Format("%s, %s", Cfg.Sysop, ownAddress));
  text.Add(Cfg.SystemName.Str());

  PACKET packet;
  packet.New();
  packet.FromAddress = AddressNumbers(Cfg.Addresses.Main());
  packet.ToAddress = AddressNumbers(requester);
  if (!packet.Open(path, true)) return false;
  packet.From = SystemProductName;
  packet.To = "Sysop";
  packet.Subject = "Report on file-request";
  return packet.Add(text);
}

void TFileRequests::SendReport(const ADDR &requester, uint32_t &lastPacketTime) {
  const std::string path = CreatePacketFile(lastPacketTime);
  if (!path.empty() && WriteReport(path, requester)) {
    Deliver(path, {});
  } else {
    Log.Write("!Can't write the report on the file requests");
  }
  if (!path.empty()) RemoveFile(path);
}
