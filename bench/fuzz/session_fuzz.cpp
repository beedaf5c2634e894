// A caller's keystrokes through a whole session on the starter board: as a stranger, or after a member's logon.
#include "bbs/session/bbs.h"
#include "bench/fuzz/board.h"
#include "bench/fuzz/peer.h"
#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "vesk_api/menu.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// The first bit picks a stranger's call. The others are preferences that SetPreferences writes
// into the member's record, so they have no effect together with Stranger.
enum Option : uint8_t { Stranger = 1, FullScreen = 2, NoGraphics = 4, Avatar = 8, NoHotKeys = 16, Pauses = 32 };

// Someone who reads each prompt before answering. The answers are separated by commas.
TTexts Typing(std::string_view answers) {
  // "M,1\r" becomes the pieces rM and r1\r: a single key for a menu, and a line with its Enter for
  // a prompt. An answer cannot contain a comma itself.
  TTexts pieces;
  for (const std::string_view answer : SplitWords(answers, ",")) pieces.push_back(Format("r%s", answer));
  return pieces;
}

class TSessionTarget : public TBoardTarget {
 public:
  // Lists of more than a screen.
  TSessionTarget() {
    const auto area = OpenMailStore({StorageJam, "msgs/general"}), mailbox = OpenMailStore(SpecialBase::EMail, Config);
    for (int i = 0; i < 22; i++) {
      ComposeMessage(*area);
      area->To = Member;
      // The letter is made from the message in the area, so the area's Add comes first, and &&
      // skips the second if it fails.
      Demand(area->Add() && mailbox->Add(area.get()), "a message can be stored");
      AddFileEcho(Format("F%d", i));
    }
  }

  void Run(const TInput &input) override {
    std::vector<std::string_view> pieces = input.Pieces;
    // Puts a logon in front of the input: a pause of five seconds, then the name, a confirmation
    // and the password, in pieces of their own. The added views point to string literals, which
    // live as long as the program.
    if (!input.Has(Stranger)) {
      SetPreferences(input);
      pieces.insert(pieces.begin(), {"pause", "rann miller\r", "ry", "rpass\r", "r\r"});
    }
    // Declared before bbs, so the peer outlives the session that points to it.
    TFuzzPeer peer(pieces);
    TBbs bbs;
    bbs.Com = &peer;
    bbs.Cfg = &Config;
    bbs.Log = &Log;
    bbs.Run();
    DemandSoundBases();
  }

  TTexts Seeds() override {
    const TTexts upload = ZModemSender("new.txt", "Some bytes");
    TTexts seeds{
        Seed(Stranger, TTexts{"pause"} + Typing("new caller\r,y,City\r,word\r,word\r,y,\r,\r,Y,\r,G,y")),
        Seed(Stranger, TTexts{"i{New Caller}{}{City}{}{}{word}{}{ANSI}{}{}{HOT}", "pause"} + Typing("\r,\r,\r,\r,G")),
        Seed(0, Typing("M,W,All\r,Subject\r,One\r,Two\r,/ok\r,L,E,1\r,One\r,1\r,S,B,1\r,R,\r,\r,Text\r,/save\r")),
        Seed(FullScreen, Typing("M,W,All\r,Subject\r,One two\r,\x1B[A,\x7F\b\x19,\x1A,R,\r,\x1B[B,\x1B[C,R,\r,\x1A")),
        Seed(0, Typing("E,W,Bob Reader\r,Subject\r,Text\r,/save\r,F,Sysop\r,2:100/2\r,y,Subject\r,Text\r,/save\r")),
        Seed(0, Typing("F,U,new.txt\r,Z") + upload + Typing("Description\r,/save\r")),
        Seed(0, Typing("F,T,readme.txt\r,\r,D,\r,\r,Z") + ZModemReceiver(1)),
        Seed(0, Typing("O,K,y,ZIP\r,Z") + ZModemReceiver(1))};
    seeds.push_back(Seed(0, Typing("F,P,Bob Reader\r,*\r,Z") + upload + Typing("\r,\r")));
    seeds.push_back(Seed(0, Typing("F,U,*\r,Z") + upload + Typing("One\r,/ok\r,L,C,1\r,One\r,1\r,S")));
    // The four bytes are the signature that opens a ZIP file, here with no archive behind it.
    seeds.push_back(Seed(0, Typing("O,U,Z") + ZModemSender("offline.rep", "PK\x03\x04")));
    // Makes one seed for each of the ten characters, typed after the same line of text. The
    // answers behind it are shared, whatever the command asks for.
    for (const char command : std::string_view("ACDEIJLQT?")) {
      seeds.push_back(Seed(0, Typing(Format("M,B,1\r,R,\r,\r,One\r,/ok\r,%c,1\r,One\r,2\r,y,/ok\r,S", command))));
    }
    // Menu files with the keys that lead to them from the main menu, which itself needs none.
    const std::pair<const char *, const char *> menus[] = {{"main", ""},   {"messages", "M"},  {"browse", "M,B"},
                                                           {"mail", "E"},  {"letters", "E,B"}, {"settings", "S"},
                                                           {"files", "F"}, {"offline", "O"},   {"internet", "I"}};
    for (const auto &[name, road] : menus) AddSeedsOfMenu(seeds, name, road);
    return seeds;
  }

  TTexts Dictionary() const override {
    TTexts words = Typing("\r,y,n,Q,?,1\r,all\r,*\r,GENERAL\r,TEST\r,readme.txt\r,Bob Reader\r,/save\r,/ok\r,/quote\r");
    // With the separator in front, an inserted word becomes a piece of its own; the words added
    // below have none and can go inside a piece.
    for (std::string &word : words) word.insert(0, Separator);
    return words + TTexts{"\x1B[A",     "\x1B[B",   "\x1B[C", "\x1B[D",  "\x1B[H",
                          "\x1B[K",     "\x1B[6~",  "\x0B",   "\x11",    "1-9",
                          "4294967295", "01-01-97", "a@b.c",  "2:100/2", std::string(60, 'x')};
  }

 private:
  // Sets all these preferences on every call, so none is left over from an earlier run. With
  // options 0 the member has graphics and hot keys, but no full screen, Avatar or pauses.
  void SetPreferences(const TInput &input) {
    TUser user(Config);
    user.GetData(Member);
    user.FullEditor = user.FullReader = user.FullScreenLists = input.Has(FullScreen);
    user.Ansi = user.Color = !input.Has(NoGraphics);
    user.Avatar = input.Has(Avatar);
    user.HotKey = !input.Has(NoHotKeys);
    user.MorePrompt = input.Has(Pauses);
    Demand(user.Update(), "the member can be changed");
  }

  // Each command, with answers that most questions take.
  void AddSeedsOfMenu(TTexts &seeds, std::string_view name, std::string_view road) const {
    TMenu menu;
    Demand(menu.LoadFile(Format("%s%s.mnu", Config.MenuDirectory, name)), "the starter board has its menus");
    std::string previous;
    for (bool more = menu.First(); more; more = menu.Next()) {
      // Skips an item without a key, and one whose key equals the key before it: A, A, B gives two
      // commands. An item without a key leaves previous as it was, because || stops before the
      // exchange.
      if (menu.Key.empty() || std::exchange(previous, menu.Key.Str()) == menu.Key.Str()) continue;
      const auto add = [&](uint8_t options, std::string_view answers) {
        seeds.push_back(Seed(options, Typing(Format("%s,%s,%s", road, menu.Key, answers))));
      };
      // A command gets two seeds. This one answers line by line, with a file name in the files
      // menu and a number elsewhere; the next sends cursor and control keys to the full-screen
      // versions.
      add(Pauses, name == "files" ? "readme.txt\r,\r,y,\r" : "1\r,\r,y,\r");
      add(FullScreen, "\r,\x1B[B,\x16,\x19,\x1B[A, ,\r,X");
    }
  }
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeFuzzTarget() { return std::make_unique<TSessionTarget>(); }
