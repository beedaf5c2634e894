// The stranger on the line. No fuzzer guesses a CRC, so a piece of the input begins with a letter that says how the
// rest is to be framed:
//
//   r   as it is                        h   ZModem hex header: the type and four bytes
//   p   silence, a second for each byte     b   ZModem binary header
//   e   the body of an EMSI packet      d   ZModem subpacket: the end letter, then the data
//   i   the body of an IEMSI packet     j   Janus packet: the type, then the data
//   y   a YooHoo hello                  x   XModem block: its number, then the data
//
// A piece comes once the system has waited a moment; with a capital letter it follows the one before at once. After the
// last the peer is silent for a while, and hangs up.
#pragma once

#include <deque>

#include "bench/fuzz/harness.h"
#include "comm/com.h"

class TFuzzPeer : public TCom {
 public:
  explicit TFuzzPeer(const std::vector<std::string_view> &pieces) : Pieces(pieces.begin(), pieces.end()) {}

 protected:
  bool Connected() override { return !Pieces.empty() || !TimeUp(Due) || RxBytes != 0; }
  void Fetch() override {}
  void Transmit(std::string_view bytes) override { Overhear(bytes); }
  void Sleep(TDeadline deadline) override;

 private:
  void Say(std::string_view piece);

  std::deque<std::string_view> Pieces;
  TDeadline Due = 0;
};

// Pieces for seeds: what the other side says while it sends a file, or receives so many.
TTexts ZModemSender(std::string_view name, std::string_view bytes);
TTexts ZModemReceiver(int files);
TTexts JanusPartner(std::string_view name, std::string_view bytes);
TTexts XModemSender(std::string_view bytes);

// For the dictionary.
TTexts FramingWords();
