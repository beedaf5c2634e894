// The files that wait for other systems, and the call queue made from them.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "vesk_api/collect.h"
#include "vesk_api/outbound_tree.h"
#include "vesk_api/support/path.h"

// One queued file and its destination.
struct OUTFILE : ADDR {
  std::string Name;      // to send it under
  std::string Complete;  // its path
  uint64_t Size = 0;
  bool ArcMail = false;  // a mail bundle
  bool Mail = false;     // a mail packet
  bool Request = false;
  bool Poll = false;  // no file: the system is to be called all the same
  bool DeleteAfter = false;
  bool TruncateAfter = false;
  char Flavour = 0;
};

// What the call queue knows about one destination.
struct TNodeQueue {
  uint64_t Bytes = 0;
  uint32_t Files = 0;
  bool Crash = false;
  bool Direct = false;
  bool Hold = false;
  bool Immediate = false;
  bool Normal = false;
  uint16_t Attempts = 0;
  uint16_t Failed = 0;
  std::string Status;
};

struct OUTNODE : ADDR, TNodeQueue {};

// A scan of the tree: a list of files and a list of destinations, each with a cursor of its own. Both load the
// inherited fields. Other lines go on changing the tree; nothing they add is lost. A session sends so:
//
//   while (outbound.First()) {
//     if (!outbound.BeginSend()) outbound.Skip();
//     else if (outbound.Poll || Send(outbound.Complete)) outbound.Remove();
//     else break;
//   }
//   outbound.Update();
//
// To queue a file, TOutboundTree::Queue is enough and needs no scan.
class TOutbound : public OUTFILE, public TNodeQueue, public TOutboundTree {
 public:
  explicit TOutbound(std::string_view path, uint16_t defaultZone = 2) : TOutboundTree(path, defaultZone) {}
  TOutbound(std::string_view path, uint16_t zone, uint16_t net, uint16_t node, uint16_t point = 0,
            std::string_view domain = {});
  TOutbound(const TOutbound &) = delete;
  TOutbound &operator=(const TOutbound &) = delete;
  ~TOutbound();

  std::string AddressText;  // of the current file or destination
  uint32_t FileCount = 0;
  uint32_t NodeCount = 0;
  uint64_t TotalBytes = 0;

  void Clear();
  void New();

  // Adds what the tree holds for one system: packets, flow-file entries, the request. False when there is nothing.
  bool Add(const ADDR &address);
  bool Add(uint16_t zone, uint16_t net, uint16_t node, uint16_t point = 0, std::string_view domain = {});
  // Replaces both lists by what the whole tree holds. A `path` becomes the tree's Path.
  void BuildQueue();
  void BuildQueue(std::string_view path);

  // Queues the current fields in memory; Update writes them. A poll takes its flavour from Crash, Direct, Normal or
  // Immediate, the first that is set.
  bool Add();
  // Counts a file into the call queue only.
  bool AddQueue(const OUTFILE &file);
  [[nodiscard]] bool PollNode(std::string_view address, char flavour) const;

  bool First();
  bool Next();
  bool FirstNode();  // in address order; these two put the destination's Bytes into Size as well
  bool NextNode();

  // Claims the current file until Remove, Skip or the next BeginSend, and brings Size up to date. False when the file
  // is gone, or when another process is writing or sending it.
  [[nodiscard]] bool BeginSend();
  // The current file was delivered: deletes or empties it as flagged and takes it off the lists. A file that has
  // changed since BeginSend (without one, since the scan) stays queued on disk.
  void Remove();
  // Takes the current file off the lists only: it stays queued for the next session.
  void Skip();
  // Drops the lines of the delivered files from their flow files, and adds the files that Add() queued.
  [[nodiscard]] bool Update();

  bool AddAttempt(std::string_view address, bool failed, std::string_view status = {});
  void ClearAttempt(std::string_view address);

 private:
  // What this scan knows about one flow file.
  struct TFlow {
    ADDR Address;
    size_t Waiting = 0;                                    // entries still on the file list
    bool Unsettled = false;                                // something was delivered that the file does not show yet
    std::set<std::string> Dead;                            // lines that named no file when they were read
    std::map<std::string, std::optional<TFileInfo>> Sent;  // delivered lines, and how Remove left their files
  };

  struct TEntry {
    OUTFILE File;
    std::optional<TFileInfo> State;  // when it was scanned or claimed
    std::string Flow{};              // empty for a packet or request that is a file of the tree itself
    std::string Line{};
    bool Unwritten = false;
  };

  using TNodeKey = std::pair<uint64_t, std::string>;
  static TNodeKey KeyOf(const ADDR &address);

  void Scan(const TOutboundName &name, char flavour);
  void ScanFlow(const std::string &path, const OUTFILE &common);
  void Enter(TEntry entry);
  void DropCurrent();
  OUTNODE &NodeFor(const ADDR &address);
  bool Show(const TEntry *entry);
  bool ShowNode(std::map<TNodeKey, OUTNODE>::const_iterator node);

  bool Finish(const TEntry &entry) const;
  bool IsAbandoned(std::string_view path) const;
  bool WriteNewLines();
  bool Settle(const std::string &path, TFlow &flow) const;
  bool SettleAll();

  void ScanAttempts(const TOutboundName &name);
  void ShareAttempts(const ADDR &address, uint16_t attempts, uint16_t failed, std::string_view status);
  void RemoveAttemptFiles(const ADDR &address, std::string_view except = {}) const;

  TCollection<TEntry> Entries;
  std::map<std::string, TFlow> Flows;
  std::map<TNodeKey, OUTNODE> Nodes;
  std::optional<TNodeKey> NodeCursor;
  std::optional<TFileLock> Sending;
};
