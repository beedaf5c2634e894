// A mail session from the first byte: sensing, EMSI, IEMSI and YooHoo, then the exchange with its file requests.
#include "bbs/mailer/detect.h"
#include "bbs/mailer/emsi_packet.h"
#include "bbs/mailer/hello.h"
#include "bench/fuzz/board.h"
#include "bench/fuzz/peer.h"
#include "vesk_api/events.h"
#include "vesk_api/outbound_tree.h"

namespace {

// Bits of the input's options, so they can be joined: WithJanus | MailOnly is 18. WeCall picks the
// side that opens the session; the others change the configuration or the event it starts with.
enum Option : uint8_t { WeCall = 1, WithJanus = 2, SenseTerminal = 4, NoEmsi = 8, MailOnly = 16 };

class TMailerTarget : public TBoardTarget {
 public:
  TMailerTarget() {
    // Both nodes have something waiting in the outbound, but with different contents: plain Mail
    // for 2:100/2, and Secret for 2:100/3.
    Write(TOutboundTree(Config.Outbound).NodeFile(ParseAddress("2:100/2"), "out"), "Mail");
    // Its password is one that no input knows.
    AddNode("2:100/3", [](NODES &node) { node.SessionPwd = "\xC4\xE9\xD1\xF2\xB7\xA3\x9C\xDB"; });
    Write(TOutboundTree(Config.Outbound).NodeFile(ParseAddress("2:100/3"), "out"), Secret);
  }

  void Run(const TInput &input) override {
    Config.Janus = input.Has(WithJanus);
    Config.Emsi = !input.Has(NoEmsi);
    if (input.Has(SenseTerminal)) {
      Config.AnsiAtLogon = LogonAnsiDetect;
      Config.UseAvatar = PreferenceDetect;
    }
    if (input.Has(MailOnly)) BeginMailHour();
    // The peer and the panel are declared before the call that keeps their addresses, so they are
    // destroyed after it.
    TFuzzPeer peer(input.Pieces);
    TMailerStatus panel;
    TDetect call;
    call.Com = &peer;
    call.Cfg = &Config;
    call.Log = &Log;
    call.MailerStatus = &panel;
    // RemoteMailer takes no argument, so the address has to be in the call before it starts. An
    // incoming call begins in Terminal, with the caller still unknown.
    if (input.Has(WeCall)) {
      call.Address.Add("2:100/2");
      call.RemoteMailer();
    } else {
      call.Terminal();
    }
  }

  TTexts Seeds() override {
    const std::string data =
        "e{EMSI}{2:100/2 2:100/3 "
        "3:7/2.1@net}{pw}{8N1}{JAN,ZAP}{FE}{Name}{1}{2}{IDENT}{[System][City][Sysop][1][9600][XA]}"
        "{TRX#}{[1]}{MTX#}{[1][2][3][4]}";
    const std::string ack = Format("r%s", EmsiAck);
    // The bytes of the record go as they are behind the letter y; TFuzzPeer adds the start byte
    // and the CRC. In the same way, data holds just the body of the EMSI packet.
    HELLO record{.Zone = 2, .Net = 100, .Node = 2, .Capabilities = TDetect::ZedZap};
    record.Password = "pw";
    const std::string hello = "y" + std::string(BytesOf(record));
    const TTexts emsi{Format("r%s", EmsiInquiry), data, ack};
    const TTexts requests = ZModemSender("00640001.req", "README.*\r\nFILES !pw\r\n") + ZModemReceiver(3);
    const TTexts turns = ZModemReceiver(1) + ZModemSender("a.pkt", "Mail") + ZModemReceiver(0);
    return {Seed(0, emsi + requests),
            Seed(WithJanus | MailOnly, emsi + JanusPartner("a.pkt", "Mail")),
            Seed(NoEmsi, TTexts{"r\r\xF1", hello, "r\x05", "r\x06"} + requests),
            Seed(WeCall, TTexts{Format("r%s", EmsiRequest), ack, data} + turns),
            Seed(WeCall, TTexts{"r\x05", "r\x06\xF1", hello} + turns),
            Seed(0, {"i{Ann}{Alias}{City}{1}{2}{pass}{0}{AVT0,24,80,0}{ZAP}{ASCII8}{HOT,MORE,FSED}{Term}{}"}),
            Seed(SenseTerminal, {"pause", "r\x1B[1;12R", "rRIPSCRIP015400", "r\x1B\x1B"})};
  }

  TTexts Dictionary() const override {
    return FramingWords() +
           TTexts{"**EMSI_", "DAT",  "ICI", std::string(EmsiNak),     std::string(EmsiRequest), "}{", "][", "}}",
                  "]]",      "\\7d", "ZMO", "65535:65535/65535.65535"};
  }

 private:
  // Reads the event record and writes it back with one flag changed, so its other fields stay as
  // they were. It must run before the session starts.
  void BeginMailHour() const {
    const std::string path = Config.EventsFile.Str() + ".dat";
    auto event = RecordFrom<EVENT>(Read(path));
    event.MailOnly = true;
    Write(path, BytesOf(event));
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TMailerTarget>(); }
