// How far the toss of a packet has come. It lies beside the packet, whose bad name it shares, so that the next toss
// finishes a packet that a kill or a full disk cut short and stores none of its messages twice:
//
//   bad_pkt.NNN          the packet while it is tossed, until its messages are written, and after it was refused
//   .vesk-tossing.NNN    TOSSMARK while the packet is unfinished; once it is done, until the next packet takes it over
//
// The mark is written over itself, so that it can move on a full disk, and is small enough to reach the disk whole.
// Older marks end after CutShort; what they lack reads as zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vesk_api/support/file.h"

// After so many messages, of one packet or several, the bases are flushed: then the packets read to their end go, and
// the mark of the one being read moves. It comes sooner when the messages take so many bytes or the packets are so
// many. A toss that goes on after a kill looks for no more than these in the bases.
inline constexpr uint32_t TossBatch = 5000;
inline constexpr size_t TossBatchBytes = 8 << 20;
inline constexpr size_t TossBatchPackets = 32;

struct [[gnu::packed]] TOSSMARK {
  uint32_t Stored = 0;     // the messages from the packet's start that are in their bases
  uint16_t CutShort = 0;   // tosses that began since the last one that ended by itself
  uint32_t Forwarded = 0;  // the messages from the packet's start whose pass-through copies are in the links' packets
};
static_assert(sizeof(TOSSMARK) == 10);

class TTossMark {
 public:
  // Of the packet at `path`, which has its bad name.
  explicit TTossMark(std::string_view path);
  const std::string &Path() const { return MarkPath; }

  // For a packet that is about to take its bad name: a toss begins from its start. A spare mark, which a finished
  // packet left, is taken over: making a file anew costs more than the rest of a small packet's toss.
  [[nodiscard]] bool Begin(std::string_view spare);
  // For a packet found with its bad name: how far it came, when it has a mark. Its toss begins again from there.
  std::optional<TOSSMARK> Resume();

  [[nodiscard]] bool Advance(uint32_t stored);
  // For copies that went out in a batch that failed: the links' packets may be packed before the next toss looks.
  void NoteForwarded(uint32_t forwarded);
  uint32_t Forwarded() const { return Mark.Forwarded; }
  // The toss ended by itself before the packet was done: the next one goes on.
  void Pause();
  // The packet is done, or refused and left for the sysop.
  void Remove();
  // The packet is done and gone: closes the mark and gives its path, to be the next one's spare or removed. No toss
  // reads a mark whose packet is missing, and Begin writes it over before another packet takes the name.
  std::string Keep();

 private:
  bool Write();

  std::string MarkPath;
  TFile File;
  TOSSMARK Mark;
};
