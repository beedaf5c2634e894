/*
 * Builds one index over the configured nodelists: for each list a header, then an entry for each
 * zone, region, host and boss line with its place in the file. OutOfDate compares file times.
 * Rebuild walks the definitions, applies waiting nodediffs, gathers the index in memory and
 * replaces the file at the end, all under one lock. The current definition in Nodes is shared:
 * CompileList and UpToDateName work on the one that the walk has reached.
 */
#include "station/mail/nodelist_compiler.h"

#include "station/console/displays.h"
#include "station/globals.h"
#include "station/mail/nodediff.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/nodelist.h"
#include "vesk_api/nodes.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/text.h"

namespace {

constexpr uint16_t FallbackZone = 2;
constexpr uint32_t NodesBetweenDisplays = 16;

// The entry for a line that heads a zone, region, net or point list.
std::optional<NODEIDX> SectionEntry(std::string_view line, uint16_t zone) {
  const std::string_view keyword = line.substr(0, line.find(','));
  if (keyword.size() == line.size()) return std::nullopt;
  line.remove_prefix(keyword.size() + 1);
  const std::string_view field = line.substr(0, line.find(','));

  if (EqualsNoCase(keyword, "Boss")) {
    const ADDR boss = ParseAddress(field);
    return NODEIDX{boss.Zone != 0 ? boss.Zone : zone, boss.Net, boss.Node};
  }
  const auto number = static_cast<uint16_t>(LeadingNumber(field));
  if (EqualsNoCase(keyword, "Zone")) return NODEIDX{number, number};
  if (EqualsNoCase(keyword, "Region") || EqualsNoCase(keyword, "Host")) return NODEIDX{zone, number};
  return std::nullopt;
}

// An object serves one Rebuild: Index is only appended to, so a second one would write its lists
// twice. Config has to stay ahead of Nodes and IndexPath, whose initialisers read it.
class TCompiler {
 public:
  TCompiler(const TConfig &config, TLog *log, TStatus *status) : Config(config), Log(log), Status(status) {
    Nodes.LoadNodelist();
  }

  bool OutOfDate();
  void Rebuild();

 private:
  std::string NameOnDisk(std::string_view name) const {
    return FindNoCase(Config.Nodelist, name).value_or(std::string(name));
  }
  std::string PathOf(std::string_view name) const { return NodelistPath(Config.Nodelist, name); }
  std::string UpToDateName();
  void CompileList();
  std::string EntriesOf(std::string_view list, uint16_t zone);

  const TConfig &Config;
  TLog *Log;
  TStatus *Status;
  TNodes Nodes{Config.Nodelist};
  const std::string IndexPath = JoinPath(Config.Nodelist, NodelistIndexName);
  std::string Index;
  uint32_t NodeTotal = 0;
  uint32_t RecordTotal = 0;
};

bool TCompiler::OutOfDate() {
  const auto compiled = FileInfo(IndexPath);
  const auto index = ReadFile(IndexPath);
  if (!compiled || !index) return true;

  for (bool more = Nodes.FirstNodelist(); more; more = Nodes.NextNodelist()) {
    const auto list = FileInfo(PathOf(NameOnDisk(Nodes.Nodelist)));
    if (list && list->Modified > compiled->Modified) return true;
  }
  // An edition may have given way to a later one under another name. The loop above passes over
  // files it does not find, so here a missing file makes the index stale. Each step skips a header
  // and its Count entries.
  for (size_t offset = 0; offset + sizeof(NODEIDXHDR) <= index->size();) {
    const auto header = RecordFrom<NODEIDXHDR>(std::string_view(*index).substr(offset));
    const auto list = FileInfo(PathOf(header.Name));
    if (!list || list->Modified > compiled->Modified) return true;
    offset += sizeof header + header.Count * sizeof(NODEIDX);
  }
  return false;
}

void TCompiler::Rebuild() {
  if (Log) Log->Write(":Rebuild nodelist index");
  // Two lines must not apply one nodediff at once.
  const TFileLock lock(IndexPath);
  for (bool more = lock && Nodes.FirstNodelist(); more; more = Nodes.NextNodelist()) CompileList();
  // Without the lock no list has been compiled, and the old index stays. The totals go back to 0
  // so that the last log line does not claim records that were not written.
  if (!lock || !ReplaceFile(IndexPath, Index)) {
    if (Log) Log->Write("!Cannot write %s", IndexPath);
    NodeTotal = RecordTotal = 0;
  }
  if (Log) Log->Write("+%lu total nodes, %lu record(s) written", NodeTotal, RecordTotal);
}

// Applies every nodediff that waits for the current definition.
std::string TCompiler::UpToDateName() {
  // A name with a dot stands for one file and gets no nodediffs.
  auto edition = Contains(Nodes.Nodelist, '.') ? std::nullopt : NewestEdition(Config.Nodelist, Nodes.Nodelist);
  if (!edition) return NameOnDisk(Nodes.Nodelist);
  // With edition 005 and nodediffs 012 and 019, the passes reach 012, then 019, and the third gets
  // 019 back and ends the loop.
  for (;;) {
    const auto next = UpdateNodelist(Config.Nodelist, Nodes.Nodelist, Nodes.Nodediff, Log, Status);
    if (!next || next->Day == edition->Day) return edition->Name;
    edition = next;
  }
}

void TCompiler::CompileList() {
  const std::string name = UpToDateName();
  if (Log) Log->Write("+Compiling %s", name);
  if (Status) Status->SetLine(0, "Compiling %s", name);

  NODEIDXHDR header;
  header.Name = name;
  // A name too long for the field does not survive the assignment, and OutOfDate, which finds the
  // file by this name, would look for the wrong one.
  if (header.Name != name) {
    if (Log) Log->Write("!Nodelist name %s is longer than %u characters", name, header.Name.size());
    return;
  }
  const auto list = ReadFile(PathOf(name));
  if (!list) return;

  const uint16_t zone = Nodes.NodelistZone != 0 ? Nodes.NodelistZone : Config.Addresses.Main().Zone;
  const std::string entries = EntriesOf(*list, zone != 0 ? zone : FallbackZone);
  header.Count = entries.size() / sizeof(NODEIDX);
  RecordTotal += header.Count;
  Index.append(BytesOf(header)).append(entries);
}

std::string TCompiler::EntriesOf(std::string_view list, uint16_t zone) {
  std::string entries;
  for (const std::string_view line : SplitLines(TrimRight(list, "\x1A"))) {
    if (line.starts_with(';') || StartsWithNoCase(line, "Down,")) continue;
    NodeTotal++;
    auto entry = SectionEntry(line, zone);
    if (!entry) continue;
    zone = entry->Zone;
    // The offset counts from the start of the file, so the lines have to be views into `list` and
    // not copies.
    entry->Offset = line.data() - list.data();
    entries += BytesOf(*entry);
    if (Status && NodeTotal % NodesBetweenDisplays == 0) {
      Status->SetLine(1, "%5u:%-5u Total: %lu", zone, +entry->Net, NodeTotal);
    }
  }
  return entries;
}

}  // namespace

void CompileNodelist(const TConfig &config, TLog *log, TStatus *status, bool force) {
  if (status) status->Clear();
  TCompiler compiler(config, log, status);
  // OutOfDate moves through the definitions in Nodes, which does no harm, as Rebuild starts again
  // at the first.
  if (force || compiler.OutOfDate()) compiler.Rebuild();
  if (status) status->Clear();
}

void CompileNodelist(bool force) {
  TPMStatus status;
  CompileNodelist(*Cfg, Log, Daemon ? nullptr : &status, force);
}
