// Uploaded replies as the archiver leaves them: QWK, Blue Wave or a point's packet. The first piece is the format's
// own file, and the others are the texts that Blue Wave's headers name.
#include "bbs/offline/bluewave.h"
#include "bbs/offline/point.h"
#include "bbs/offline/qwk.h"
#include "bench/fuzz/board.h"
#include "bench/fuzz/peer.h"
#include "tests/support/tossing_system.h"

namespace {

// Formats is the count and not a format: Run takes the options modulo it, so 5 gives 2, a point's
// packet, and no value is left without a format.
enum ReplyFormat : uint8_t { Qwk, BlueWave, Point, Formats };

constexpr size_t MostFiles = 4;

// Builds a message of two 128-byte blocks, header and text, which is the 2 near the end of the
// header. The fields before that 2 fill 116 bytes: 1 + 7 + 8 + 5 + 3 * 25 + 20. The text has to
// fit in its one block.
std::string QwkReply(int conference, std::string_view to, std::string_view subject, std::string_view text) {
  return Padded(Format("+%-7d03-24-9710:20%-25s%-25s%-25s%20s%-6d\xE1", conference, to, "ANN MILLER", subject, "", 2),
                128, ' ') +
         Padded(text, 128, ' ');
}

// The record has fixed offsets: 36 + 36 + 84 + 4 + 4 puts the file name at 164, and its 13 bytes
// put the area at 177. Padding brings the whole to 320.
std::string BlueWaveReply(std::string_view area, std::string_view textFile) {
  return Padded(Padded("Ann Miller", 36) + Padded("All", 36) + Padded("Subject", 84) + Le32(859198830) + Le32(0) +
                    Padded(textFile, 13).append(area),
                320);
}

class TOfflineTarget : public TBoardTarget {
 public:
  void Run(const TInput &input) override {
    TFuzzPeer peer({"pause"});
    const TMemberOnline member(*this, peer);
    switch (input.Options % Formats) {
      case Qwk: Import(TQWK(member), ".msg", input); break;
      case BlueWave: Import(TBlueWave(member), ".upl", input); break;
      case Point: Import(TPoint(member), ".pkt", input); break;
    }
    DemandSoundBases();
  }

  TTexts Seeds() override {
    const std::string qwk = Padded("OFFLINE", 128, ' '), blueWave(256, '\0');
    return {
        Seed(Qwk, {qwk + QwkReply(1, "ALL", "Local", "Text\xE3") + QwkReply(2, "ALL", "Echo", "Text\xE3--- X\xE3")}),
        Seed(Qwk, {qwk + QwkReply(1, "VeskQWK", "DROP", "") + QwkReply(2, "VeskQWK", "ADD", "")}),
        Seed(BlueWave, {blueWave + BlueWaveReply("TEST", "1") + BlueWaveReply("SQUISH", "2"), "Text\r\n",
                        "\001From: a@b\r * Origin: Here\r"}),
        Seed(Point, {InboundPacket({PackedEcho("TEST", "1"), PackedEcho("GENERAL", "2"), {}})})};
  }

  TTexts Dictionary() const override { return MessageWords() + TTexts{"\xE3", "HUDSON", "ADEPT", "FIDO", "PASS"}; }

 private:
  // The reply file is named after the format's own Id, and the texts are called 1, 2 and 3, as the
  // Blue Wave seeds expect. They must be on disk before FetchReply runs. Of six pieces, the last
  // two are dropped.
  void Import(TOffline &&format, std::string_view extension, const TInput &input) {
    Write(Format("%s%s%s", format.WorkPath, format.Id, extension), input.Piece(0));
    for (size_t i = 1; i < std::min(input.Pieces.size(), MostFiles); i++) {
      Write(format.WorkPath + std::to_string(i), input.Pieces[i]);
    }
    format.FetchReply();
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TOfflineTarget>(); }
