// The transfer protocols: the receivers of ZModem, Janus and XModem, and the senders, which obey what they hear.
#include "bbs/transfer/janus.h"
#include "bench/fuzz/peer.h"
#include "tests/support/transfer_peers.h"

namespace {

// Engines is the count, here 7, and must stay last: Run takes the options modulo Engines, so 9
// selects XModemIn. Another engine changes the divisor, and with it the engine that a stored input
// of 7 or more reaches.
enum Engine : uint8_t { ZModemIn, Janus, XModemIn, ZModemOut, XModemOut, YModemOut, AsciiOut, Engines };

class TTransferTarget : public TFuzzTarget {
 public:
  // The file in/taken is the one that must survive every run, and ours is what the senders offer.
  // Both are made once, before the first input.
  TTransferTarget() {
    Write("in/taken", "Here before");
    Write("ours", RandomBytes(3000));
  }

  void Run(const TInput &input) override {
    // Taken before an engine runs, so that the last check compares against the state this input
    // found.
    const TTexts before = List();
    TFuzzPeer peer(input.Pieces);
    TWired<TTransfer> transfer(peer, Log);
    switch (input.Options % Engines) {
      case ZModemIn: ReceiveBatch(transfer, "in"); break;
      case Janus: RunJanus(peer); break;
      case XModemIn: (void)transfer.ReceiveXModem("in/new"); break;
      case ZModemOut:
        // The closing exchange runs only when the send did not fail.
        if (transfer.SendZModem("ours") != SendResult::Failed) transfer.ZEndSender();
        break;
      case XModemOut: (void)transfer.Send1kXModem("ours"); break;
      case YModemOut: (void)transfer.SendYModemG("ours"); break;
      case AsciiOut: (void)transfer.SendASCIIDump("ours"); break;
    }
    // Checked for the senders as well, since the peer's bytes steer those too.
    Demand(Read("in/taken") == "Here before", "no file is replaced");
    Demand(List() == before, "files arrive in the inbound only");
  }

  TTexts Seeds() override {
    // 0x06 is the ACK of XModem, and 0x15 in the seeds below is its NAK, which asks for the last
    // block again. The C asks for blocks with a CRC.
    const std::string ack = "r\x06";
    TTexts brokenOff = ZModemSender("new", "Some bytes");
    // Only the first four pieces of a session are kept. The seed then appends a whole session for
    // the same file, as when a sender breaks off and starts again.
    brokenOff.resize(4);
    // The name ../TAKEN tries both a path out of the inbound and another case of an existing name.
    // The 1,030 bytes are six more than the largest XModem block of 1,024, so they cannot arrive
    // in one.
    return {Seed(ZModemIn, ZModemSender("new", "Some bytes")),
            Seed(ZModemIn, ZModemSender("../TAKEN", "Some bytes")),
            Seed(ZModemIn, brokenOff + ZModemSender("new", "Some bytes")),
            Seed(Janus, JanusPartner("new", "Some bytes")),
            Seed(Janus, JanusPartner("taken", "Here before")),
            Seed(XModemIn, XModemSender("Some bytes")),
            Seed(XModemIn, XModemSender(std::string(1030, 'x'))),
            Seed(ZModemOut, ZModemReceiver(1)),
            Seed(XModemOut, {"rC", ack, "r\x15", ack, ack, ack}),
            Seed(YModemOut, {"rC", ack, "rC", ack, ack, ack, ack, "rC", ack}),
            Seed(AsciiOut, {"ra\b"})};
  }

  TTexts Dictionary() const override { return FramingWords() + TTexts{"taken", ".vesk-unfinished", Le32(UINT32_MAX)}; }

 private:
  // Janus sends and receives in one session, so it needs both a queue with our file and an
  // inbound. The queue is declared before janus, which holds a pointer to it, and is therefore
  // destroyed after it.
  void RunJanus(TCom &peer) {
    TFileQueue queue;
    queue.Name = queue.Path = "ours";
    queue.Add();
    TWired<TJanus> janus(peer, Log);
    janus.Inbound = "in/";
    janus.SendQueue = &queue;
    janus.Transfer();
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TTransferTarget>(); }
