/*
 * Imports the TIC files of an inbound directory, oldest first, while holding a lock file. Import
 * hands its settings to a TTicRun, whose Process takes one TIC through parsing, the checks of
 * area, sender, names and CRC, copying into the download directory, listing in the file base and
 * queueing for other links. The first step that fails ends the chain, and the TIC is then renamed
 * instead of deleted. The steps pass data on through fields, so their order matters:
 * SenderIsAllowed fills AreaLinks for ChooseRecipients, and ArrivedWhole sets FilePath for the
 * steps after it.
 */
#include "station/mail/tic.h"

#include <algorithm>
#include <map>
#include <set>

#include "station/console/list.h"
#include "station/mail/addressing.h"
#include "station/mail/tic_file.h"
#include "vesk_api/filebase.h"
#include "vesk_api/filedata.h"
#include "vesk_api/log.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/saturate.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint64_t LargestTic = 1 << 20;
constexpr uint32_t TicNumbers = 1'000'000;

std::vector<std::string> TicsOldestFirst(std::string_view directory) {
  std::vector<std::pair<time_t, std::string>> found;
  for (const std::string &name : ListDirectory(directory)) {
    if (!EqualsNoCase(ExtensionOf(name), ".tic")) continue;
    const std::string path = JoinPath(directory, name);
    const auto info = FileInfo(path, Links::DontFollow);
    if (info && info->Regular) found.emplace_back(info->Modified, path);
  }
  // Pairs compare by time first, so files of the same second follow in the order of their paths.
  std::ranges::sort(found);

  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (auto &tic : found) paths.push_back(std::move(tic.second));
  return paths;
}

std::optional<uint32_t> CrcOfFile(std::string_view path) {
  constexpr size_t BlockSize = 1 << 16;
  TFile file;
  if (!IsRegularFile(path, Links::DontFollow) || !file.Open(path, FileMode::Read)) return std::nullopt;
  uint32_t crc = Crc32Start;
  for (uint64_t offset = 0;; offset += BlockSize) {
    const auto block = file.ReadBytes(offset, BlockSize);
    if (!block) return std::nullopt;
    crc = StringCrc32(*block, crc);
    // Only a short block ends the file, so one of exactly 131072 bytes takes two full blocks and
    // an empty third, which leaves the CRC as it is.
    if (block->size() < BlockSize) return ~crc;
  }
}

std::string PathLine(const ADDR &ours) {
  const time_t now = Now();
  tm utc{};
  char date[64] = "";
  if (gmtime_r(&now, &utc)) asctime_r(&utc, date);
  // asctime_r ends its text with a newline, which would split the Path line if it were not
  // trimmed.
  return Format("%s %lu %s GMT", AddressText(ours), now, TrimRight(date));
}

// A start for the six digits in a TIC's name: 12 minutes and 34 seconds give 123400, and 59:59
// gives 595900, so a run begins at least 100 numbers after one begun a second earlier in the same
// hour.
uint32_t TicNumberOfTheMoment() {
  const tm now = LocalNow();
  return now.tm_min * 10'000 + now.tm_sec * 100;
}

// One pass over one inbound directory, with the databases kept open.
class TTicRun : private TTicProcessor {
 public:
  // Copies the settings, so Inbound must have its final form before a run is made.
  explicit TTicRun(const TTicProcessor &processor) : TTicProcessor(processor) {}

  void Process(const std::string &path);

 private:
  void Open(const std::string &path);
  bool ImportTic();
  void Delete();
  void Reject();

  bool SenderIsAllowed();
  bool ArrivedWhole();
  bool Store();
  bool Catalogue();
  bool Forward();
  std::vector<ADDR> ChooseRecipients();
  bool Hatch(const ADDR &link);
  std::optional<std::string> WriteTic(std::string_view directory);

  std::string InArea(std::string_view name) const { return JoinPath(FileData.DownloadPath, name); }
  // The parser lower-cases both names, so a plain comparison will do. A TIC that replaces its own
  // name must not count, or Catalogue would remove the copy that Store has just made.
  bool ReplacesAnother() const { return !Tic.Replaces.empty() && Tic.Replaces != Tic.File; }
  // Problems add up on the line, so a sender can be shown with both a bad origin and a bad
  // password.
  void Mark(std::string_view problem) {
    ListLine += problem;
    if (List) List->Update(ListLine);
  }
  void Note(std::string_view format, const auto &...values) const {
    if (Log) Log->Write(format, values...);
  }
  // Returns false, so that a step can log its reason and fail in one expression.
  bool Fail(std::string_view format, const auto &...values) const {
    Note(format, values...);
    return false;
  }

  TFileData FileData{Cfg->SystemPath};
  TFilechoLink EchoLinks{Cfg->SystemPath};
  TNodes Nodes{Cfg->Nodelist};
  std::map<std::string, TFileBase> Libraries;
  const TOutboundTree Tree = OutboundOf(*Cfg);
  uint32_t TicNumber = TicNumberOfTheMoment();

  TTicFile Tic;
  TLinks AreaLinks;
  std::string TicPath;
  std::string FilePath;  // in the inbound
  std::string ListLine;
};

void TTicRun::Process(const std::string &path) {
  Open(path);
  if (ImportTic()) {
    Delete();
  } else {
    Reject();
  }
}

// A TIC that cannot be read names no area, and is refused for that.
void TTicRun::Open(const std::string &path) {
  TFile file;
  // The size is tested before the content is read, so an oversized file is never loaded and parses
  // as empty text.
  const bool readable = file.Open(path, FileMode::Read) && file.Size() <= LargestTic;
  Tic = TTicFile::Parse(readable ? file.ReadBytes().value_or("") : "");
  TicPath = path;
  if (Tic.Area.empty() || Tic.File.empty()) return;
  Note(":AREA: %s", Tic.Area);
  Note(":%s - %s", Tic.File, Tic.Title());
  Note(":Originated by %s", AddressText(Tic.Origin));
}

bool TTicRun::ImportTic() {
  ListLine = Format(" %-12.12s  %7ld  %-19.19s  %-24.24s", Tic.File, Tic.Size, Tic.Area, AddressText(Tic.From));
  if (List) List->Add(ListLine);

  if (!FileData.ReadEcho(Tic.Area)) {
    Mark(" Bad area");
    return Fail("!Unknown area \"%s\" in %s", Tic.Area, TicPath);
  }
  if (!SenderIsAllowed()) return false;
  // Must come before ArrivedWhole, the first step to build a path from a name in the TIC.
  if (!Tic.NamesAreSafe()) return Fail("!Bad file name in %s", TicPath);
  return ArrivedWhole() && Store() && Catalogue() && Forward();
}

bool TTicRun::SenderIsAllowed() {
  EchoLinks.Load(Tic.Area);
  AreaLinks = LinksOf(EchoLinks, *Cfg);
  const TLink *sender = FindLink(AreaLinks, FullAddress(Tic.From, *Cfg));
  // A listed sender is refused when its link only receives; an unlisted one is refused only under
  // SecureMail.
  const bool badOrigin = sender ? sender->Settings.ReceiveOnly : Cfg->SecureMail;
  if (badOrigin) {
    Note("!Bad origin node %s", AddressText(Tic.From));
    Mark(" Bad origin");
  }
  // Records out of reach must not pass for a sender without a password.
  const auto passwords = NodePasswords(Nodes, Tic.From, &NODES::TicPwd, *Cfg);
  // An empty list means that no password is asked for. This is tested even after a bad origin, so
  // that both problems reach the log.
  const bool badPassword = !passwords || (!passwords->empty() && !IsOneOf(Tic.Pw, *passwords));
  if (badPassword) {
    Note("!Bad password from %s", AddressText(Tic.From));
    Mark(" Bad password");
  }
  return !badOrigin && !badPassword;
}

bool TTicRun::ArrivedWhole() {
  // Tic.File is in lower case whatever the sender wrote, so the directory is searched for the name
  // as it lies on disk. Without a match the name itself is tried, and reading it reports the
  // failure.
  FilePath = JoinPath(Inbound, FindNoCase(Inbound, Tic.File).value_or(Tic.File));
  const auto crc = CrcOfFile(FilePath);
  if (!crc) return Fail("!Cannot read %s", FilePath);
  return *crc == Tic.Crc || Fail("!%s bad CRC! (%08lX / %08lX)", Tic.File, Tic.Crc, *crc);
}

bool TTicRun::Store() {
  // An empty path is the system directory, where a peer's file must never land.
  if (FileData.DownloadPath.empty()) return Fail("!File area %s has no download path", FileData.Key);
  const std::string destination = InArea(Tic.File);
  Note(" Moving %s to %s", FilePath, destination);
  // The inbound file stays for now: Catalogue reads its size and date, and Delete removes it once
  // everything has succeeded.
  return CopyFile(FilePath, destination) || Fail("!Cannot write %s", destination);
}

bool TTicRun::Catalogue() {
  // Each area's file base is opened once per run and found again by its key for later TICs.
  TFileBase &base = Libraries.try_emplace(FileData.Key.Str(), Cfg->SystemPath, FileData.Key).first->second;
  int deleted = 0;
  // Up to two entries go: the one that the TIC replaces, and an older one with the new file's own
  // name.
  if (ReplacesAnother() && base.Read(Tic.Replaces) && base.Delete()) deleted++;
  if (base.Read(Tic.File) && base.Delete()) deleted++;

  const TFileInfo file = FileInfo(FilePath).value_or(TFileInfo());
  base.Clear();
  base.Area = FileData.Key;
  base.Name = Tic.File;
  base.Complete = InArea(Tic.File);
  for (const std::string &line : Tic.Desc) base.Description.Add(line);
  base.UploadDate = TFileDate::From(Now());
  base.FileDate = TFileDate::From(file.Modified);
  base.Size = file.Size;
  base.Uploader = "TIC Processor";
  if (!base.Add()) return Fail("!Cannot add %s to the file base", Tic.File);

  // Only now that the new file is listed can the one it replaces go.
  if (ReplacesAnother()) {
    // In whatever letter case it lies there, as the entry just removed was found in any.
    const std::string old = InArea(FindNoCase(FileData.DownloadPath, Tic.Replaces).value_or(Tic.Replaces));
    Note(FileExists(old) && RemoveFile(old) ? "*Replaces: %s" : "*%s doesn't exist", old);
  }

  // With 10 active files and both old entries deleted this gives 10 - 2 + 1 = 9; with none
  // deleted, 11.
  FileData.ActiveFiles = SaturatingAdd(SaturatingAdd(FileData.ActiveFiles, -deleted), 1);
  if (!FileData.Update()) Note("!Cannot update file area %s", FileData.Key);
  return true;
}

bool TTicRun::Forward() {
  // Added once, before the first TIC is written, so that every link's copy carries the same step.
  Tic.Path.push_back(PathLine(Cfg->Addresses.Main()));
  bool allQueued = true;
  for (const ADDR &link : ChooseRecipients()) {
    Note("+Sending %s to %s", Tic.File, AddressText(link));
    // A failure does not stop the loop, so the remaining links still get the file, but the TIC is
    // then rejected.
    if (!Hatch(link)) allQueued = Fail("!Cannot queue %s for %s", Tic.File, AddressText(link));
  }
  return allQueued;
}

// The links that want the file and have not seen it. Brings Seenby up to date on the way.
std::vector<ADDR> TTicRun::ChooseRecipients() {
  std::set<uint64_t> seen;
  const auto addSeenBy = [&](const std::string &address) {
    const bool added = seen.insert(AddressKey(FullAddress(address, *Cfg))).second;
    if (added) Tic.SeenBy.push_back(address);
    return added;
  };
  // The list is moved out first because addSeenBy appends to Tic.SeenBy during the loop. What
  // comes back has each address once, in the order of its first appearance.
  for (const std::string &address : std::exchange(Tic.SeenBy, {})) addSeenBy(address);

  std::vector<ADDR> recipients;
  for (const TLink &link : AreaLinks) {
    if (SameAddress(link.Address, FullAddress(Tic.From, *Cfg))) continue;
    // addSeenBy stands first so that passive and send-only links are listed in Seenby too, though
    // nothing is sent to them.
    if (addSeenBy(link.Text) && !link.Settings.Passive && !link.Settings.SendOnly) recipients.push_back(link.Address);
  }
  addSeenBy(AddressText(Cfg->Addresses.Main()));
  for (const ADDR &link : recipients) addSeenBy(AddressText(Cfg->Addresses.BestForZone(link.Zone)));
  return recipients;
}

// The file goes first, so that a broken call never leaves the link with a TIC whose file is missing.
bool TTicRun::Hatch(const ADDR &link) {
  // Overwrites the sender's address and password with ours for this link. ChooseRecipients
  // compares links with Tic.From, so it must have finished before the first call.
  Tic.From = Cfg->Addresses.BestForZone(link.Zone);
  const auto passwords = NodePasswords(Nodes, link, &NODES::TicPwd, *Cfg).value_or(std::vector<std::string>());
  Tic.Pw = passwords.empty() ? "" : passwords.front();
  const auto path = WriteTic(Tree.Directory(link));
  if (!path) return false;
  if (Tree.Queue(link, FlavourNormal, {{InArea(Tic.File)}, {.Path = *path, .After = AfterSending::Delete}}))
    return true;
  RemoveFile(*path);
  return false;
}

std::optional<std::string> TTicRun::WriteTic(std::string_view directory) {
  for (uint32_t tried = 0; tried < TicNumbers; tried++) {
    // The counter runs on across links and TICs, and the remainder keeps the name at six digits:
    // after 999999 comes 000000.
    std::string path = JoinPath(directory, Format("zv%06u.tic", TicNumber++ % TicNumbers));
    TFile file;
    if (file.Open(path, FileMode::CreateNew)) {
      if (file.Write(Tic.Text()) && file.Close()) return path;
      RemoveFile(path);
    }
    // A name that is taken leads to the next number. If no file is there, creating or writing it
    // failed for another reason, and more numbers would not help.
    if (!FileExists(path)) break;
  }
  return std::nullopt;
}

void TTicRun::Delete() {
  Note("+Deleting %s", TicPath);
  // The TIC goes first. If it cannot be removed, its file stays beside it, so the next run still
  // finds the pair.
  if (!RemoveFile(TicPath)) {
    Note("!Cannot delete %s", TicPath);
    return;
  }
  // An area whose download path is the inbound has no other copy.
  const auto received = FileInfo(FilePath);
  const auto stored = FileInfo(InArea(Tic.File));
  if (received && stored && !received->SameFile(*stored)) RemoveFile(FilePath);
}

void TTicRun::Reject() {
  const std::string_view stem = WithoutExtension(TicPath);
  std::string bad = Format("%s.bad", stem);
  // For a.tic the names tried are a.bad, a.1.bad, a.2.bad and so on, so earlier rejects are kept.
  // None ends in .tic, so later runs pass them by.
  for (int number = 1; FileExists(bad); number++) bad = Format("%s.%d.bad", stem, number);
  Note(":Renaming %s in %s", TicPath, bad);
  if (!RenameToNew(TicPath, bad)) Note("!Cannot rename %s", TicPath);
}

}  // namespace

void TTicProcessor::Import() {
  Inbound = JoinPath(AdjustPath(Inbound), "");
  // Two lines that took the same TIC would forward its file twice.
  const TFileLock lock(JoinPath(Cfg->SystemPath, "tic"));
  if (!lock) {
    if (Log) Log->Write("!Cannot lock the TIC files of %s", Inbound);
    return;
  }
  TTicRun run(*this);
  // The directory is listed under the lock, so TICs that another holder has already dealt with are
  // not in the list.
  for (const std::string &path : TicsOldestFirst(Inbound)) run.Process(path);
}
