/*
 * Builds a board that works, as the state from which inputs start. The order of the steps matters:
 * the starter board brings the configuration that the later steps extend, and the areas that are
 * filled with messages. `Secret` is planted in each base that is filled, so that `Overhear`
 * notices when it is sent. On top of this, a session can be wired up for the member without a
 * logon.
 */
#include "bench/fuzz/board.h"

#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "vesk_api/filebase.h"
#include "vesk_api/support/shell.h"

namespace {

constexpr uint16_t MemberLevel = 20;
constexpr const char *StarterAreas[] = {"GENERAL", "TEST"};

void Fill(TMailStore &base, std::string_view to) {
  for (const char *subject : {"First", "Second", "Third"}) {
    ComposeMessage(base, subject, {"\001MSGID: 2:100/2 1", "Text", "AB> Quoted", std::string(200, 'x')});
    base.To = to;
    // The second message gets 30 more lines, which is more than the 24 of a member's screen.
    for (int line = 0; base.Subject == "Second" && line < 30; line++) base.Text.Add("More");
    Demand(base.Add(), "a message can be stored");
  }
  // The secret is subject as well as text, so a list of headers can give it away too.
  ComposeMessage(base, Secret, {Secret});
  base.From = base.To;
  base.Private = true;
  Demand(base.Add(), "a private message can be stored");
}

}  // namespace

TBoardTarget::TBoardTarget() {
  LayOutStarter();
  JoinNetwork();
  AddMembers();
  AddMessages();
  AddFile();
}

void TBoardTarget::LayOutStarter() {
  // The board is made in `new` and moved up; `rm -r` also takes what the `*` does not match, such
  // as dot files.
  const std::string command = Format("%s %s new && mv new/* . && rm -r new", ShellQuote(ProgramPath("mksystem")),
                                     ShellQuote(SourcePath("starter")));
  Demand(Shell(command).Status == 0 && Config.Load() && Config.EnterSystemDirectory(), "the starter board is laid out");
}

void TBoardTarget::JoinNetwork() {
  Config.Addresses.Clear();
  Config.Addresses.Add("2:100/1");
  Config.Addresses.Add("3:7/1");
  Config.HudsonBase = "hudson/";
  AddNode("2:100/2", [](NODES &node) {
    node.SessionPwd = node.AreaMgrPwd = node.TicPwd = "pw";
    node.InPacketPwd = "pw";
    node.NewEchoMail = node.RemapMail = true;
  });
  const std::pair<const char *, StorageCode> echoes[] = {{"JAM", StorageJam},       {"SQUISH", StorageSquish},
                                                         {"FIDO", StorageFido},     {"ADEPT", StorageAdept},
                                                         {"HUDSON", StorageHudson}, {"PASS", StoragePassthrough}};
  // Later addresses leave out what they share with the one before: after 2:100/2, `3` is 2:100/3
  // and `1.5` is 2:100/1.5, a point of our own.
  for (const auto &[tag, storage] : echoes) AddEcho(tag, "2:100/2 3 1.5", storage);
  AddFileEcho("UTILS", "2:100/2 3");
}

void TBoardTarget::AddMembers() {
  for (const char *name : {Member, "Bob Reader"}) {
    TUser user(Config);
    user.Name = user.RealName = name;
    user.Level = MemberLevel;
    user.LimitClass = "MEMBER";
    user.ScreenHeight = 24;
    user.ScreenWidth = 80;
    if (user.Name == Member) user.SetPassword("pass");
    Demand(user.Add(), "a user can be added");
    for (const char *area : StarterAreas) {
      user.MsgTag.New();
      user.MsgTag.Area = area;
      user.MsgTag.Tagged = true;
      user.MsgTag.Add();
    }
    // The tags are set after `Add` has made the user, so they need this second store.
    Demand(user.Update(), "tags can be stored");
  }
}

void TBoardTarget::AddMessages() {
  // The opened base is a temporary, closed at the end of the statement, before the next one is
  // opened.
  Fill(*OpenMailStore(SpecialBase::EMail, Config), Member);
  TMsgData area;
  for (const char *key : StarterAreas) {
    Demand(area.Read(key), "the starter board has its areas");
    Fill(*OpenMailStore(area, Config), Member);
  }
}

void TBoardTarget::AddFile() {
  TFileBase base(Config.SystemPath, "GENERAL");
  base.Area = "GENERAL";
  base.Name = "readme.txt";
  base.Complete = Write("files/general/readme.txt", "Read me.\r\n");
  // Taken from the file itself, here 10 bytes, so that the entry and the file agree.
  base.Size = Read(base.Complete).size();
  base.UploadDate = base.FileDate = TFileDate::From(Now());
  base.Description.Add("A text file");
  Demand(base.Add(), "a file can be listed");
}

void TBoardTarget::DemandSoundBases() {
  TMsgData area;
  for (bool more = area.First(); more; more = area.Next()) {
    const auto base = OpenMailStore(area, Config);
    if (!base || area.Storage == StorageUsenet) continue;
    // Unlike in a base made of raw input, a message that cannot be read is a finding here. `Next`
    // looks for the number after the given one, so 0 starts at the first.
    for (uint32_t number = 0; base->Next(number);) Demand(base->Read(number, 79), "what was stored can be read");
  }
}

// The context is built before the members whose addresses it takes, so nothing may be used through
// them until the body runs. A copy of this object would still point into the first one.
TMemberOnline::TMemberOnline(TBoardTarget &board, TCom &com)
    : TSessionContext{&Terminal, &board.Config, &board.Log, &Account, &Texts}, Account(board.Config) {
  Demand(Account.GetData(TBoardTarget::Member), "the member is known");
  Terminal.Com = &com;
  Terminal.User = User;
  Terminal.Language = Language;
  Terminal.Cfg = Cfg;
  Terminal.Log = Log;
  Terminal.TextFiles = Cfg->GeneralTextDirectory.Str();
  Terminal.StartTime = Now();
  Terminal.TimeLimit = 60;
  Terminal.FollowUser();
}

TTexts MessageWords() {
  // The leading `\r` ends the line before, so a word starts a line of its own wherever it is
  // inserted. The `\001` has to stay octal: `\x01` would take the F of `FMPT` as another digit.
  return {"AREA:",        "\r\001MSGID: ", "\r\001REPLY: ", "\r\001INTL ",   "\r\001FMPT ",  "\r\001TOPT ",
          "\r\001PATH: ", "\r\001FLAGS ",  "\r\001Via ",    "\r\001PID: ",   "\r\001From: ", "\r\001To: ",
          "\rSEEN-BY: ",  "\r--- ",        "\r * Origin: ", "2:100/2.3@net", "65535/65535",  "\x8D"};
}
