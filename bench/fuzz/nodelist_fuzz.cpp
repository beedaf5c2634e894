// A nodelist and the two nodediffs after it, through the compiler and then through look-ups.
#include "bench/fuzz/harness.h"
#include "station/mail/nodelist_compiler.h"
#include "vesk_api/nodelist.h"

namespace {

class TNodelistTarget : public TFuzzTarget {
 public:
  TNodelistTarget() {
    TNodes nodes(Config.Nodelist);
    nodes.AddNodelist("nodelist", "nodediff", 2);
    Demand(nodes.SaveNodelist(), "a nodelist can be defined");
  }

  void Run(const TInput &input) override {
    const char *names[] = {"nodelist.100", "nodediff.107", "nodediff.114"};
    // Pieces are matched to names by position: the first is the full list, the next two are the
    // diffs for days 107 and 114. With fewer than three the remaining names are not written, and
    // further pieces are ignored.
    for (size_t i = 0; i < std::min(input.Pieces.size(), std::size(names)); i++) {
      Write(JoinPath(Config.Nodelist, names[i]), input.Pieces[i]);
    }
    CompileNodelist(Config, &Log, nullptr, true);
    TNodes nodes(Config.Nodelist);
    for (const char *address : {"2:2/0", "2:10/4", "2:100/2", "2:100/2.7", "2:100/3.1", "1:1/1"}) nodes.Read(address);
  }

  TTexts Seeds() override {
    const std::string list = ";A Day 100\r\nZone,2,Z\r\nHost,100,H\r\n,2,Old_Name\r\n,3,Third\r\n\x1A";
    // The first diff replaces the day line (D1, A1), copies Zone and Host (C2), swaps Old_Name for
    // New_Name (D1, A1) and copies Third (C1). The second starts from that result: after the day
    // line it copies three lines and adds the hub before Third.
    return {
        Seed(0, {list, ";A Day 100\r\nD1\r\nA1\r\n;A Day 107 : 62188\r\nC2\r\nD1\r\nA1\r\n,2,New_Name\r\nC1\r\n\x1A",
                 ";A Day 107 : 62188\r\nD1\r\nA1\r\n;A Day 114\r\nC3\r\nA1\r\nHub,4,X\r\nC1\r\n"}),
        Seed(0, {"Region,10,R\nPvt,4,The_Name,City,Sysop,1-555-0100,9600,CM,XA\nBoss,2:100/2\n,7,Point\n"})};
  }

  TTexts Dictionary() const override {
    return {"\nZone,", "\nHost,", "\nRegion,", "\nBoss,",    "\nDown,", "\nPoint,",
            "\nA",     "\nC",     "\nD",       "4294967296", "-1"};
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TNodelistTarget>(); }
