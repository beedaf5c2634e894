// The subfields that follow a JAM message header, each a JAMSUBFIELD and its data. We write the data with a NUL and
// count it; readers take it with or without one.
//
//   0 sender address   1 receiver address   2 sender   3 receiver   6 subject
//   4 MSGID   5 REPLY   7 PID       kludges that have a subfield of their own, shown in front of the text
//   2000                            any other kludge, without its 0x01, shown in front of the text
//   2001 SEEN-BY   2002 PATH        the trail, shown behind the text
//
// Other kludges (CHRS, TZUTC, FLAGS, Via ...) we leave in the text, since there every exporter passes them on; we read
// them from subfield 2000 too, where other programs keep them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mailstore/jam.h"
#include "mailstore/lines.h"

enum class JamSubfield : uint16_t {
  FromAddress = 0,
  ToAddress = 1,
  From = 2,
  To = 3,
  MsgId = 4,
  Reply = 5,
  Subject = 6,
  Pid = 7,
  Kludge = 2000,
  SeenBy = 2001,
  Path = 2002,
};

void AppendSubfield(std::string &bytes, JamSubfield id, std::string_view data);

// Visits each subfield with its data up to a NUL. Stops at the first subfield that does not fit the block.
template <typename Visit>
void ForEachSubfield(std::string_view block, Visit visit) {
  while (block.size() >= sizeof(JAMSUBFIELD)) {
    const auto subfield = RecordFrom<JAMSUBFIELD>(block);
    block.remove_prefix(sizeof subfield);
    if (subfield.Length > block.size()) return;
    const std::string_view data = block.substr(0, subfield.Length);
    visit(static_cast<JamSubfield>(subfield.Id), data.substr(0, data.find('\0')));
    block.remove_prefix(data.size());
  }
}

// What a header keeps of the first MSGID and the first REPLY, for threading: the CRC-32 of the data in small letters,
// with all bits set at the start and nothing inverted at the end. All bits are set when there is none.
struct TThreadCrcs {
  uint32_t MsgId;
  uint32_t Reply;
};

// Appends the subfields of the lines that have one, and the lines that are left to the text, each with its end. MSGID,
// REPLY, PID and PATH move wherever they stand, SEEN-BY lines only from the end of the message.
TThreadCrcs MoveToSubfields(const TTextLines &lines, std::string &subfields, std::string &text);

// The lines that the subfields show, in their stored order.
struct TSubfieldLines {
  std::vector<std::string> Kludges;  // for the front of the text
  std::vector<std::string> Trail;    // for its end
};
TSubfieldLines LinesOfSubfields(std::string_view subfields);
