// The FTP client's login, its commands and the server's replies.
#include "bbs/internet/ftp.h"

#include <algorithm>

#include "bbs/files/home.h"
#include "bbs/internet/internet.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestInput = 47;

}  // namespace

// What follows the command word.
struct TFtpClient::TTypedLine {
  std::string_view Rest;
  std::string_view First;
  std::string_view Second;

  std::string_view LocalName() const { return Second.empty() ? First : Second; }
};

struct TFtpClient::TVerb {
  std::string_view Words;  // one that ends in '*' stands for every word that begins so
  size_t Arguments;        // with fewer the command does nothing
  std::string_view Sent;   // a command that is only passed on, with its argument if it has one
  void (*Run)(TFtpClient &ftp, const TTypedLine &typed) = nullptr;

  bool Matches(std::string_view typed) const {
    return std::ranges::any_of(SplitWords(Words), [&](std::string_view word) {
      return word.ends_with('*') ? StartsWithNoCase(typed, TrimRight(word, "*")) : EqualsNoCase(typed, word);
    });
  }
};

const TFtpClient::TVerb TFtpClient::Verbs[] = {
    {"account", 1, "ACCT"},
    {"cd", 1, "CWD"},
    {"cdup", 0, "CDUP"},
    {"del*", 1, "DELE"},
    {"mkdir md", 1, "MKD"},
    {"pwd", 0, "PWD"},
    {"remotehelp", 0, "HELP"},
    {"rmdir rd", 1, "RMD"},
    {"syst", 0, "SYST"},
    {"? help", 0, {}, [](auto &ftp, auto &) { ftp.Embedded->DisplayFile("ftphelp"); }},
    {"dir ls", 0, {}, [](auto &ftp, auto &typed) { ftp.List(typed.First); }},
    {"get retr", 1, {}, [](auto &ftp, auto &typed) { ftp.Get(typed.First, typed.LocalName()); }},
    {"mget", 1, {}, [](auto &ftp, auto &typed) { ftp.FTP_MGET(typed.First); }},
    {"put stor", 1, {}, [](auto &ftp, auto &typed) { ftp.Put(typed.First, typed.LocalName()); }},
    {"quit bye", 0, {}, [](auto &ftp, auto &) { ftp.Quit(); }},
    {"site", 1, {}, [](auto &ftp, auto &typed) { ftp.Ask("SITE", typed.Rest); }},
    {"ren*",
     2,
     {},
     [](auto &ftp, auto &typed) {
       ftp.Ask("RNFR", typed.First);
       ftp.Ask("RNTO", typed.Second);
     }},
    {"ascii",
     0,
     {},
     [](auto &ftp, auto &) {
       ftp.Binary = false;
       ftp.ShowLine("200 Type set to A.");
     }},
    {"bin* image",
     0,
     {},
     [](auto &ftp, auto &) {
       ftp.Binary = true;
       ftp.ShowLine("200 Type set to I.");
     }},
    {"hash",
     0,
     {},
     [](auto &ftp, auto &) {
       ftp.Hash = !ftp.Hash;
       ftp.ShowLine(ftp.Hash ? "Hash mark printing on (1024 bytes/hash mark)." : "Hash printing off.");
     }},
};

void TInternet::FTP(std::string_view host, uint16_t port) {
  if (const std::string name = AskHost(host); !name.empty()) TFtpClient(*this).Run(name, port);
}

TFtpClient::TFtpClient(const TSessionContext &context) : TSessionContext(context), Home(HomeDirectoryOf(*Cfg, *User)) {}

void TFtpClient::Run(std::string_view host, uint16_t port) {
  if (Control.Open(host, port)) {
    Log->Write("+Opening FTP connection to %s", host);
    const bool loggedIn = LogIn();
    while (loggedIn && Control.Online()) {
      Embedded->Printf(LIGHT_CYAN "ftp> ");
      const std::string line = Embedded->Input(LongestInput);
      if (!Embedded->AbortSession()) Execute(line);
    }
    Log->Write(":Closing FTP connection");
  }
  RemoveEmptyDirectory(Home);
}

bool TFtpClient::LogIn() {
  if (GetResponse() != ServiceReady) return false;
  Embedded->Printf(LIGHT_CYAN "Username: ");
  const std::string command = "USER " + Embedded->Input(LongestInput);
  Log->Write("   %s", command);
  if (const uint16_t code = Ask(command); code != NeedPassword) return code == LoggedIn;

  Embedded->Printf(LIGHT_CYAN "Password: ");
  const std::string password = Embedded->Input(LongestInput, InputPassword);
  Log->Write("   PASS");
  return Ask("PASS " + password) == LoggedIn;
}

void TFtpClient::Execute(std::string_view line) {
  const std::string_view word = TakeWord(line);
  const auto verb = std::ranges::find_if(Verbs, [&](const TVerb &each) { return each.Matches(word); });
  if (verb == std::end(Verbs) || SplitWords(line).size() < verb->Arguments) return;

  const TTypedLine typed{TrimLeft(line), TakeWord(line), TakeWord(line)};
  if (verb->Run) {
    verb->Run(*this, typed);
  } else {
    Ask(verb->Sent, verb->Arguments == 0 ? "" : typed.First);
  }
}

void TFtpClient::Quit() {
  if (SendCommand(Control, "QUIT")) {
    const TDeadline end = TimerSet(ReplyTime);
    for (std::optional<std::string> line; Control.Online() && !TimeUp(end) && (line = Lines.ReadLine(end));) {
      ShowLine(*line);
    }
  }
  Control.Close();
}

void TFtpClient::ShowLine(std::string_view line) {
  Embedded->Printf(GREY "%s\n", line);
  Embedded->UnbufferBytes();
}

void TFtpClient::Complain(std::string_view problem, std::string_view subject) {
  Embedded->Printf(LIGHT_RED "%s: %s\n", problem, subject);
  Log->Write("!%s: %s", problem, subject);
}

uint16_t TFtpClient::GetResponse(Echo echo) {
  Embedded->UnbufferBytes();
  const TReply reply = Lines.ReadReply([&](std::string_view line) {
    if (echo == Echo::Shown) ShowLine(line);
  });
  LastReply = reply.Line;
  if (reply.Code == 0) Control.GiveUp();
  if (reply.Code == ServiceClosing) {
    if (echo == Echo::Hidden) ShowLine(LastReply);
    Control.Close();
  }
  return reply.Code;
}

// What a caller had typed when the session ended is not sent.
uint16_t TFtpClient::Ask(std::string_view command, Echo echo) {
  return Control.Online() && SendCommand(Control, command) ? GetResponse(echo) : 0;
}

uint16_t TFtpClient::Ask(std::string_view verb, std::string_view argument, Echo echo) {
  return Ask(argument.empty() ? std::string(verb) : Format("%s %s", verb, argument), echo);
}
