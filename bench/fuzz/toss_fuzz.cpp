// Packets through the tosser, and what follows from them: forwarding, new areas, netmail routing, areafix and raid.
// Each piece is a packet.
#include "bench/fuzz/board.h"
#include "station/mail/processor.h"
#include "tests/support/tossing_system.h"

namespace {

// The values are single bits, so one input can turn on several at once: Secure | Scan is 5, and
// Run tests each bit by itself. A new option needs the next free bit, 32.
enum Option : uint8_t { Secure = 1, PackNetmail = 2, Scan = 4, TossBad = 8, AreasBbs = 16 };

// Run leaves pieces beyond the third unread, which bounds the work of one input.
constexpr size_t MostPackets = 3;

class TTossTarget : public TBoardTarget {
 public:
  void Run(const TInput &input) override {
    Config.SecureMail = input.Has(Secure);
    // Both settings follow one bit, so no input reads the area list without updating it, or the
    // reverse.
    Config.UseAreasBbs = Config.UpdateAreasBbs = input.Has(AreasBbs);
    TMailProcessor processor;
    processor.Cfg = &Config;
    processor.Log = &Log;
    processor.Inbound = Config.ProtectedInbound;
    for (size_t i = 0; i < std::min(input.Pieces.size(), MostPackets); i++) {
      // The index makes the name, so pieces cannot overwrite each other: piece 0 becomes
      // 00000000.pkt and piece 2 becomes 00000002.pkt.
      Write(Format("%s%08d.pkt", processor.Inbound, i), input.Pieces[i]);
    }
    // Import must come first, since the optional steps work on what it has left behind.
    processor.Import();
    if (input.Has(TossBad)) processor.ImportBad();
    if (input.Has(PackNetmail)) processor.ExportNetMail();
    if (input.Has(Scan)) processor.Export();
    // The bases are checked once, after the last step, whichever steps the input chose.
    DemandSoundBases();
  }

  TTexts Seeds() override {
    const auto packet = [](const std::vector<TPackedMessage> &mail) { return InboundPacket(mail, "2:100/2", "pw"); };
    TTexts seeds;
    for (const char *tag : {"JAM", "SQUISH", "FIDO", "ADEPT", "HUDSON", "PASS", "NEW"}) {
      const TPackedMessage rescan{.To = "Areafix", .Subject = "pw", .Text = Format("%%rescan %s\r", tag)};
      // The same echo stands twice in one packet, which gives the fuzzer a duplicate to start from
      // for each kind of base.
      seeds.push_back(Seed(Secure | Scan, {packet({PackedEcho(tag, "1"), PackedEcho(tag, "1")})}));
      // The rescan request follows an echo for the same tag, so the area is named before the robot
      // is asked for it.
      seeds.push_back(Seed(PackNetmail, {packet({PackedEcho(tag, "1"), rescan})}));
    }
    for (const char *to : {"Areafix", "Raid", "Sysop", Member}) {
      const char *text = "\001INTL 2:100/1 2:100/2\r%list\r+TEST\r-JAM\r-UTILS\r%help\r%pwd new\r%packer zip\r---\r";
      seeds.push_back(Seed(PackNetmail, {packet({{.To = to, .Subject = "pw", .Text = text}})}));
    }
    for (const char *text : {"%passive\r%active\r%linked\r%unlinked\r%-all\r", "%pktpwd a\r%sessionpwd b\r"}) {
      seeds.push_back(Seed(PackNetmail, {packet({{.To = "Areafix", .Subject = "pw", .Text = text}})}));
    }
    // INTL gives the destination before the origin, and TOPT and FMPT add the points: this message
    // goes from 2:100/2.1 to 3:7/9.4.
    const TPackedMessage inTransit{.ToAddress = "7/9",
                                   .Text = "\001INTL 3:7/9 2:100/2\r\001TOPT 4\r\001FMPT 1\rText\r"};
    // In the last seed two packets bring mail for one new area, the first from 2:5/5.5 with no
    // password given.
    return seeds + TTexts{Seed(PackNetmail, {packet({inTransit})}),
                          Seed(TossBad | AreasBbs,
                               {InboundPacket({PackedEcho("NEW", "1")}, "2:5/5.5"), packet({PackedEcho("NEW", "2")})})};
  }

  TTexts Dictionary() const override {
    return MessageWords() + TTexts{"%linked\r",   "%unlinked\r",  "%passive\r", "%active\r",
                                   "%-all\r",     "%query\r",     "%pktpwd ",   "%inpktpwd ",
                                   "%outpktpwd ", "%sessionpwd ", "%rescan",    "\r+*",
                                   "KFS TFS DIR", " -l -r",       "Areamgr",    "Mon 24 Mar 97 10:20"};
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TTossTarget>(); }
