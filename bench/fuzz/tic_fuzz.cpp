// TIC files, one to a piece, beside two files that they may name.
#include "bench/fuzz/board.h"
#include "station/mail/tic.h"
#include "vesk_api/filebase.h"

namespace {

enum Option : uint8_t { Secure = 1 };

constexpr size_t MostTics = 3;

class TTicTarget : public TBoardTarget {
 public:
  TTicTarget() {
    // Nine bytes whose CRC-32 is cbf43926, which is what the Size and Crc lines of the seeds say.
    for (const char *name : {"in/TOOL.ZIP", "in/next.zip"}) Write(name, "123456789");
  }

  void Run(const TInput &input) override {
    Config.SecureMail = input.Has(Secure);
    // Writes 0.tic, 1.tic and 2.tic at most; a fourth piece is ignored.
    for (size_t i = 0; i < std::min(input.Pieces.size(), MostTics); i++) Write(Format("in/%d.tic", i), input.Pieces[i]);
    TTicProcessor{.Inbound = "in/", .Cfg = &Config, .Log = &Log}.Import();

    // Reads back the files that the file base lists after the import and hands them to Overhear,
    // as the peer does with the bytes sent to it.
    TFileBase base(Config.SystemPath);
    for (bool more = base.First(); more; more = base.Next()) Overhear(Read(base.Complete));
  }

  TTexts Seeds() override {
    const std::string rest =
        "Desc A tool\r\nLdesc More\r\nSize 9\r\nCrc cbf43926\r\nFrom 2:100/2@net\r\nOrigin 2:5/5\r\nPath 2:5/5 1\r\n"
        "Seenby 2:100/4.0\r\nPw pw\r\n";
    const std::string first = "Area UTILS\r\nFile TOOL.ZIP\r\n" + rest;
    // The last seed brings in both files, and its second TIC names the first file in lower case as
    // the one to replace.
    return {Seed(Secure, {first}), Seed(0, {"Area NEW\r\nFile tool.zip\r\n" + rest}),
            Seed(0, {first, "Area utils\r\nFile next.zip\r\nReplaces tool.zip\r\n" + rest})};
  }

  TTexts Dictionary() const override {
    // Here 0.tic is the name under which Run stores the first TIC itself.
    return {"\nArea ", "\nFile ", "\nReplaces ", "\nDesc ", "\nSeenby ", "\nPath ", "*.*", "0.tic", "readme.txt"};
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TTicTarget>(); }
