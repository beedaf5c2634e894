#include "station/mail/inbound_bundles.h"

#include <algorithm>

#include "mailstore/msgid.h"
#include "vesk_api/outbound_tree.h"
#include "vesk_api/packer.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr size_t ExtensionLength = 4;
constexpr size_t HexStemLength = 8;

// A busy uplink goes on from the digits to letters, but so does many a file's name: hence the test of the stem.
bool IsBundleName(std::string_view name) {
  const std::string_view extension = ExtensionOf(name);
  const std::string_view stem = WithoutExtension(name);
  if (extension.size() != ExtensionLength) return false;
  if (std::ranges::none_of(DayExtensions, [&](std::string_view day) { return extension.starts_with(day); }))
    return false;
  return IsDigit(extension.back()) ||
         (IsLetter(extension.back()) && stem.size() == HexStemLength && std::ranges::all_of(stem, IsHexDigit));
}

bool FileMentions(const TFile &file, std::string_view text) {
  constexpr uint64_t BlockSize = uint64_t{256} * 1024;
  for (uint64_t offset = 0; offset < file.Size(); offset += BlockSize) {
    if (Contains(file.ReadBytes(offset, BlockSize + text.size()).value_or(""), text)) return true;
  }
  return false;
}

// Archivers match a mask letter for letter and fail when nothing matches, and a packet left in the bundle would be
// deleted with it. They all store their members' names as plain text, so the bundle itself tells which masks it needs.
std::vector<std::string_view> MasksFor(const std::string &bundle) {
  TFile file;
  if (!file.Open(bundle, FileMode::Read) || !FileMentions(file, ".PKT")) return {"*.pk?"};
  if (!FileMentions(file, ".pkt")) return {"*.PK?"};
  return {"*.pk?", "*.PK?"};
}

void FindPackets(const std::string &directory, std::vector<std::string> &paths) {
  for (const std::string &name : ListDirectory(directory)) {
    const std::string path = JoinPath(directory, name);
    const TFileInfo info = FileInfo(path, Links::DontFollow).value_or(TFileInfo{});
    if (info.Directory) FindPackets(path, paths);
    if (info.Regular && IsPacketName(name)) paths.push_back(path);
  }
}

bool MoveToInbound(const std::string &packet, std::string_view inbound, const TConfig &config) {
  std::string target = JoinPath(inbound, SafeFileName(packet));
  while (FileInfo(target, Links::DontFollow) || !IsPacketName(target)) {
    target = JoinPath(inbound, Format("%08x.pkt", NextMsgIdSerial(config.SystemPath)));
  }
  return RenameToNew(packet, target);
}

bool UnpackAfresh(TPacker &packer, const std::string &bundle, const std::string &scratch,
                  const std::vector<std::string_view> &masks) {
  return BuildEmptyPath(scratch) &&
         std::ranges::all_of(masks, [&](std::string_view mask) { return packer.DoUnpack(bundle, scratch, mask); });
}

std::string ScratchOf(std::string_view inbound) { return Format("%s%sunpack", inbound, HousekeepingPrefix); }

// Where a bundle goes once all its packets are unpacked: a kill after that finds them there, and not the bundle.
std::string TakenBundleIn(std::string_view scratch) {
  return JoinPath(scratch, std::string(HousekeepingPrefix).append("bundle"));
}

// Moves the packets of a taken bundle into the inbound; false when some are left.
bool Deliver(const std::string &scratch, std::string_view inbound, const TConfig &config) {
  std::vector<std::string> packets;
  FindPackets(scratch, packets);
  return std::ranges::all_of(packets,
                             [&](const std::string &packet) { return MoveToInbound(packet, inbound, config); }) &&
         RemoveTree(scratch);
}

enum class TUnpacking {
  Done,     // the packets are in the inbound, or on their way, and the bundle is gone
  Failed,   // for want of room perhaps
  Refused,  // for what the bundle is
};

// What went wrong; empty when the bundle is unpacked.
std::string Extract(TPacker &packer, const std::string &bundle, const std::string &scratch) {
  if (!RemoveTree(scratch) || !BuildPath(scratch)) return "cannot create " + scratch;
  const std::vector<std::string_view> masks = MasksFor(bundle);
  // Packed data may spell ".PKT" by chance. Not every archiver knows brackets, so they are the second choice.
  if (!UnpackAfresh(packer, bundle, scratch, masks) &&
      (masks.size() == 1 || !UnpackAfresh(packer, bundle, scratch, {"*.[Pp][Kk]?"}))) {
    return packer.CommandLine;
  }
  return {};
}

std::string FailureMarkOf(const std::string &bundle) {
  return Format("%s%sfailed.%s", DirectoryOf(bundle), HousekeepingPrefix, FileNameOf(bundle));
}

TUnpacking Unpack(const TMailRun &run, const std::string &bundle) {
  TPacker packer(run.Cfg->SystemPath);
  if (!packer.CheckArc(bundle)) {
    run.Note("!Unrecognized method for %s", FileNameOf(bundle));
    return TUnpacking::Refused;
  }
  run.Note("#Unpacking %s (%s)", bundle, packer.Display);
  const std::string inbound(DirectoryOf(bundle));
  const std::string scratch = ScratchOf(inbound);
  if (const std::string error = Extract(packer, bundle, scratch); !error.empty()) {
    RemoveTree(scratch);
    run.Note("!Return error: %s", error);
    return TUnpacking::Failed;
  }
  std::vector<std::string> packets;
  FindPackets(scratch, packets);
  if (packets.empty()) {
    RemoveTree(scratch);
    run.Note("!Return error: no packet in %s", bundle);
    return TUnpacking::Refused;
  }
  if (!RenameToNew(bundle, TakenBundleIn(scratch))) {
    RemoveTree(scratch);
    run.Note("!Return error: cannot move %s", bundle);
    return TUnpacking::Failed;
  }
  RemoveFile(FailureMarkOf(bundle));
  if (!Deliver(scratch, inbound, *run.Cfg)) run.Note("!Cannot move the packets of %s to the inbound", bundle);
  return TUnpacking::Done;
}

// A bundle that failed is tried once more in the next run, in case the disk was full, and set aside after that.
bool FirstFailure(const std::string &bundle) {
  const std::string mark = FailureMarkOf(bundle);
  if (FileExists(mark)) {
    RemoveFile(mark);
    return false;
  }
  TFile file;
  return file.Open(mark, FileMode::Create);
}

bool SetAside(const TMailRun &run, const std::string &bundle) {
  std::string target;
  for (int number = 1; target.empty() || FileInfo(target, Links::DontFollow); number++) {
    target = Format("%sbad_arc.%03d", DirectoryOf(bundle), number);
  }
  if (!RenameToNew(bundle, target)) return false;
  run.Note(":Renamed %s in %s", bundle, target);
  return true;
}

}  // namespace

bool IsPacketName(std::string_view name) {
  const std::string_view extension = ExtensionOf(name);
  return extension.size() == ExtensionLength && StartsWithNoCase(extension, ".pk");
}

bool TInboundBundles::AnyWaiting(std::string_view directory) {
  if (directory != Directory) Waiting.clear();
  Directory = directory;
  // Another line may have unpacked some since they were listed.
  while (!Waiting.empty() && !IsRegularFile(Waiting.back())) Waiting.pop_back();
  if (!Waiting.empty() || HasTakenBundle()) return true;

  for (const std::string &name : ListDirectory(Directory)) {
    const std::string path = JoinPath(Directory, name);
    if (IsBundleName(name) && !Stuck.contains(path) && IsRegularFile(path)) Waiting.push_back(path);
  }
  std::ranges::reverse(Waiting);
  return !Waiting.empty();
}

bool TInboundBundles::HasTakenBundle() const {
  const std::string scratch = ScratchOf(JoinPath(Directory, ""));
  return !Stuck.contains(scratch) && IsRegularFile(TakenBundleIn(scratch));
}

bool TInboundBundles::UnpackNext(const TMailRun &run, std::string_view directory) {
  const TFileLock lock = LockMailProcessing(*run.Cfg);
  if (!AnyWaiting(directory)) return false;
  if (lock && HasTakenBundle()) {
    FinishEarlierUnpacking(run);
    return true;
  }
  while (!Waiting.empty()) {
    const std::string bundle = std::move(Waiting.back());
    Waiting.pop_back();
    const TUnpacking result = lock ? Unpack(run, bundle) : TUnpacking::Failed;
    if (result == TUnpacking::Done) return true;
    if (lock && result == TUnpacking::Failed && FirstFailure(bundle)) {
      run.Note(":%s is tried again in the next run", bundle);
    } else if (lock && SetAside(run, bundle)) {
      continue;
    } else {
      run.Note("!Cannot remove %s from the inbound", bundle);
    }
    Stuck.insert(bundle);
    AnyWaiting(directory);
  }
  return false;
}

// Its packets were unpacked whole, and some may be in the inbound already.
void TInboundBundles::FinishEarlierUnpacking(const TMailRun &run) {
  const std::string scratch = ScratchOf(JoinPath(Directory, ""));
  run.Note("#Unpacking the rest of a bundle in %s", scratch);
  if (Deliver(scratch, JoinPath(Directory, ""), *run.Cfg)) return;
  run.Note("!Cannot move the packets of %s", scratch);
  Stuck.insert(scratch);
}
