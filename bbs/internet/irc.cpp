// The IRC client: the server's lines, made readable, scroll by above the line that the caller is typing.
#include <utility>

#include "bbs/internet/host_link.h"
#include "bbs/internet/internet.h"
#include "bbs/internet/irc_message.h"
#include "bbs/terminal/embedded.h"
#include "comm/line_reader.h"
#include "common/version.h"
#include "mailstore/internet_message.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestLine = 510;
constexpr size_t LongestInput = 400;       // leaves room for the command and the channel
constexpr int LinesBetweenKeys = 20;       // so that a server that talks without end cannot keep the caller from typing
constexpr size_t LoggedBytes = 64 * 1024;  // of server lines in one chat: a server may send without end
constexpr int64_t QuitTime = Seconds(5);   // for the server to close after QUIT, before the client closes itself
constexpr uint32_t WelcomeReply = 1;
constexpr uint32_t WhoReply = 352;
constexpr std::string_view NoChannel = "*";
constexpr char DeleteKey = '\x7F';

// One chat in a single loop: Run lets ReadServer pass lines through TakeLine to Show, then takes
// at most one key. Nickname and Channel follow what the server reports rather than what the caller
// typed, so a refused command leaves them as they were.
class TIrcClient : TSessionContext {
 public:
  TIrcClient(const TSessionContext &context, std::string_view nickname)
      : TSessionContext(context), Nickname(nickname) {}

  void Run(std::string_view host, uint16_t port);

 private:
  void Send(std::string_view line);
  void ReadServer();
  void TakeLine(std::string_view line);
  bool Show(const TIrcMessage &message);
  void ShowNumeric(const TIrcMessage &message, uint32_t number);
  void ShowMessage(const TIrcMessage &message);
  void ShowNotice(const TIrcMessage &message);
  void ShowJoin(const TIrcMessage &message);
  void ShowPart(const TIrcMessage &message);
  void ShowNick(const TIrcMessage &message);
  void TakeCtcpRequest(const TIrcMessage &message);
  std::string CtcpAnswer(const TIrcMessage &message) const;
  void TakeKey(char key);
  void SendInput(const std::string &input);
  // Whether the server reports something the caller did. This rests on Nickname being current;
  // with a stale one, the caller's own JOIN would pass for another user's and Channel would not
  // change.
  bool IsOwn(const TIrcMessage &message) const { return EqualsNoCase(message.Sender(), Nickname); }
  // Server lines and what they bring, for as long as the log's share of this chat lasts.
  void Note(const std::string &message);
  std::string_view HostName() const;

  THostLink Control{*this};
  TLineReader Lines{Control, LongestLine};
  std::string Nickname;
  std::string Channel{NoChannel};
  std::string Input;
  // Set when the line that the caller types on has to be drawn again; Run clears it as it draws.
  bool PromptDue = true;
  size_t LogLeft = LoggedBytes;
  TDeadline QuitDeadline = 0;  // once the caller has quit
};

void TIrcClient::Run(std::string_view host, uint16_t port) {
  Log->Write("+Opening IRC connection to %s", host);
  Embedded->UnbufferBytes();
  if (!Control.ConnectServer(host, port)) {
    Embedded->Printf("\n" LIGHT_RED "Connection refused.");
    Log->Write("!Connection refused");
    return;
  }
  Send("NICK " + Nickname);
  // An empty user name would leave USER one parameter short, so the nickname stands in for it.
  const std::string_view userName = User->MailBox.empty() ? std::string_view(Nickname) : User->MailBox.View();
  Send(Format("USER %s %s %s :%s", userName, HostName(), host, Nickname));

  while (Control.Online() && (QuitDeadline == 0 || !TimeUp(QuitDeadline))) {
    ReadServer();
    // Input is printed along with the prompt, so a half-typed line comes back below whatever the
    // server's lines have overwritten.
    if (std::exchange(PromptDue, false)) Embedded->Printf("\r" INVERSE CLEAR_EOL "> %s", Input);
    if (Embedded->KBHit()) TakeKey(static_cast<char>(Embedded->GetRawKey().value_or(0)));
    // Enter makes the prompt due again. It is then drawn on the next pass, before any sleep, and
    // does not have to wait for the server.
    if (!PromptDue) Control.WaitForEither();
  }
}

// Parts of a line may be another user's, and nothing in them may end it.
void TIrcClient::Send(std::string_view line) {
  std::string text(line);
  // The CTCP mark is a control character too, but it must survive, because the answers to CTCP
  // requests are enclosed in it.
  std::erase_if(text, [](char c) { return IsControl(c) && c != TIrcMessage::CtcpMark; });
  // The cut comes before the line end is added, so that CR LF is never lost: 510 bytes and these
  // two make 512, the most that IRC allows in a message.
  Control.SendBytes(text.substr(0, LongestLine) + "\r\n");
}

// Only what is held is read, and only so much of it, so that a busy channel cannot keep the caller from typing.
void TIrcClient::ReadServer() {
  // The count also rises on a pass that yields no line, so an unfinished line cannot hold the
  // loop.
  for (int count = 0; count < LinesBetweenKeys && Control.RxBytes != 0 && !Embedded->AbortSession(); count++) {
    const std::string text = Lines.ReadLine(0).value_or("");
    // What was read may still contain CRs; each part between them is handled as a line of its own.
    for (const std::string_view line : SplitWords(text, "\r")) TakeLine(line);
  }
}

void TIrcClient::TakeLine(std::string_view line) {
  Note(Format(">  %s", line));
  Embedded->Printf("\r" GREY CLEAR_EOL);
  // The answer is made from the request itself: "PING :abc" loses its first two letters and goes
  // back as "PONG :abc". A server drops a client that leaves its pings unanswered.
  if (line.starts_with("PI")) {
    Send(Format("PO%s", line.substr(2)));
  } else if (!line.starts_with(':')) {
    Embedded->Printf("\r%s\n", line);
  } else if (!Show(TIrcMessage(line))) {
    return;
  }
  PromptDue = true;
}

void TIrcClient::Note(const std::string &message) {
  if (LogLeft == 0) return;
  // Each message costs its size and one byte more. With this test the subtraction below cannot
  // wrap: if 10 are left, a message of 9 brings the count to exactly 0, and one of 10 is not
  // logged.
  if (message.size() >= LogLeft) {
    Log->Write("!The server says too much to be logged");
    LogLeft = 0;
    return;
  }
  Log->Write("%s", message);
  LogLeft -= message.size() + 1;
}

// The configured one, when it will do as a word of a command.
std::string_view TIrcClient::HostName() const {
  const std::string_view name = Cfg->HostName;
  return name.empty() || Contains(name, ' ') ? PlaceholderHostName : name;
}

// False for a message that is not shown.
bool TIrcClient::Show(const TIrcMessage &message) {
  const std::string_view command = message.Command();
  const std::string_view sender = message.Sender();
  if (command.empty()) return false;
  if (const std::optional<uint32_t> number = ParseNumber(command)) {
    ShowNumeric(message, *number);
    return true;
  }
  // The first letter, or for P and N the first two, decides. A further command that shares a
  // letter with one of these must be told apart here, or it will be shown as the other.
  switch (command.front()) {
    case 'P': command.starts_with("PR") ? ShowMessage(message) : ShowPart(message); return true;
    case 'N': command.starts_with("NO") ? ShowNotice(message) : ShowNick(message); return true;
    case 'J': ShowJoin(message); return true;
    // From puts a blank before each word, which is why no format has one in front of it: ":ann!a@b
    // QUIT :bye now" is shown as "*** ann quit bye now".
    case 'Q': Embedded->Printf("\r*** %s quit%s\n", sender, message.From(2)); return true;
    case 'T':
      Embedded->Printf("\r" BLUE "*** %s changed the %s topic to%s\n", sender, message.Word(2), message.From(3));
      return true;
    case 'I': Embedded->Printf("\r*** %s invited you to %s\n", sender, message.Word(3)); return true;
    case 'M':
      Embedded->Printf("\r*** %s changed %s to \"%s%s\"\n", sender, message.Word(2), message.Word(3), message.From(4));
      return true;
    case 'K': Embedded->Printf("\r*** %s kicked %s from %s\n", sender, message.Word(3), message.Word(2)); return true;
    case 'E': Embedded->Printf("\r*** ERROR:%s\n", message.From(2)); return true;
    default: return false;
  }
}

void TIrcClient::ShowNumeric(const TIrcMessage &message, uint32_t number) {
  // The nickname that the server welcomes need not be the one first asked for.
  if (number == WelcomeReply && !message.Bare(2).empty()) Nickname = message.Bare(2);
  if (number == WhoReply) {
    // The words of a WHO reply, put in another order: channel 3, nickname 7, flags 8, then user 4
    // and host 5. From 9 on come the hop count and the real name; word 6, the server, is left out.
    Embedded->Printf("\r%-15s %-10s %3s %s@%s%s\n", message.Word(3), message.Word(7), message.Word(8), message.Word(4),
                     message.Word(5), message.From(9));
  } else {
    // Word 2 is the caller's own nickname, to which numeric replies are addressed, so the text
    // starts at word 3.
    Embedded->Printf("\r" GREY "%s%s\n", message.Bare(3), message.From(4));
  }
}

void TIrcClient::ShowMessage(const TIrcMessage &message) {
  const std::string_view target = message.Word(2);
  if (message.IsCtcp()) return TakeCtcpRequest(message);
  // Whatever is not sent to a "#" channel is shown as a private message, with the sender between
  // asterisks.
  if (!target.starts_with('#')) return Embedded->Printf("\r*%s*%s\n", message.Sender(), message.From(3));

  Note(Format(">%s - %s", Channel, target));
  // The channel is named only if it is not the current one: "<ann> hi" there, "<ann:#b> hi" from
  // another. The shorter format leaves the last argument unused.
  Embedded->Printf(EqualsNoCase(target, Channel) ? "\r<%s>" : "\r<%s:%s>", message.Sender(), target);
  Embedded->Printf("%s\n", message.From(3));
}

void TIrcClient::ShowNotice(const TIrcMessage &message) {
  // A CTCP text in a notice is itself a reply. It is shown but not answered, or two clients could
  // go on answering each other.
  if (message.IsCtcp()) {
    Embedded->Printf("\r*** CTCP %s reply from %s:%s\n", message.CtcpWord(), message.Sender(), message.From(4));
    return;
  }
  // A server's name has dots and a nickname cannot, so a dot marks a notice from the server, which
  // is shown without its sender.
  const bool fromServer = Contains(message.Sender(), '.');
  Embedded->Printf("\r" RED "%s%s\n", fromServer ? "" : Format("-%s-", message.Sender()), message.From(3));
}

void TIrcClient::ShowJoin(const TIrcMessage &message) {
  if (IsOwn(message)) {
    // The channel joined last becomes the one that typed lines go to. Bare is used because some
    // servers put a colon before the name.
    Channel = message.Bare(2);
    Embedded->Printf("\r" GREEN "*** Current channel is %s\n", Channel);
    Note(Format("+ Current channel is %s", Channel));
  } else {
    Embedded->Printf("\r" GREEN "*** %s (%s) has joined %s\n", message.Sender(), message.UserAndHost(),
                     message.Bare(2));
  }
}

void TIrcClient::ShowPart(const TIrcMessage &message) {
  const std::string_view channel = message.Bare(2);
  if (IsOwn(message)) {
    // Leaving some other channel changes nothing here. After leaving the current one there is none
    // until the next JOIN, even if the caller is still in others.
    if (EqualsNoCase(channel, Channel)) Channel = NoChannel;
    Embedded->Printf("\r*** You have left %s\n", channel);
  } else {
    Embedded->Printf("\r*** %s (%s) has left channel %s\n", message.Sender(), message.UserAndHost(), channel);
  }
}

void TIrcClient::ShowNick(const TIrcMessage &message) {
  if (IsOwn(message)) {
    Nickname = message.Bare(2);
    Embedded->Printf("\r" GREEN "*** You have changed your nickname to %s\n", Nickname);
  } else {
    Embedded->Printf("\r" GREEN "*** %s is now known as %s\n", message.Sender(), message.Bare(2));
  }
}

void TIrcClient::TakeCtcpRequest(const TIrcMessage &message) {
  if (message.CtcpWord() == "ACTION") {
    Embedded->Printf("\r*** ACTION: %s%s\n", message.Sender(), message.From(4));
    return;
  }
  Embedded->Printf("%s\n", message.From(4));
  // The answer goes out as a NOTICE, which the other client should not answer in turn.
  Send(
      Format("NOTICE %s :%c%s%c", message.Sender(), TIrcMessage::CtcpMark, CtcpAnswer(message), TIrcMessage::CtcpMark));
}

std::string TIrcClient::CtcpAnswer(const TIrcMessage &message) const {
  const std::string request = WithoutControls(message.CtcpWord());
  // Only the first letter counts, and in upper case. An empty request falls to the default.
  switch (request.empty() ? '\0' : request.front()) {
    case 'V': return Format("VERSION %s %s *IX :1024 bytes", SystemProductName, SystemVersion);
    case 'P': return "PID 1";
    case 'F': return Format("FINGER Unix (%s@%s) Idle 0 seconds", User->MailBox, HostName());
    case 'C': return "CLIENTINFO VERSION FINGER PID ERRMSG";
    // Sends the request back with at most three words of its text: "ERRMSG a b c d" gives "ERRMSG
    // a b c". A closing mark among them has become a blank, which TrimRight takes off.
    case 'E': return Format("%s%s", request, TrimRight(message.From(4, 3)));
    case 'D': return "DCC not supported";
    default: return "ERRMSG This client does not know that request";
  }
}

void TIrcClient::TakeKey(char key) {
  if (key == '\r') {
    SendInput(std::exchange(Input, {}));
    PromptDue = true;
  } else if ((key == '\b' || key == DeleteKey) && !Input.empty()) {
    Input.pop_back();
    Embedded->BufferBytes("\b \b");
  } else if (!IsControl(key) && Input.size() < LongestInput) {
    Input += key;
    Embedded->Putch(key);
  }
}

void TIrcClient::SendInput(const std::string &input) {
  if (input.starts_with('/')) {
    Embedded->Printf("\r" GREY CLEAR_EOL "%s\n", input);
    // A command goes to the server as typed, less the slash: "/join #a" is sent as "join #a", and
    // Channel changes only when the server confirms it. "/quit" becomes "quit :veskbbs - exit".
    Send(input.substr(1) + (StartsWithNoCase(input, "/q") ? " :veskbbs - exit" : ""));
    // The server should close now; one that goes on talking instead is left soon after.
    if (EqualsNoCase(SplitWords(input).front(), "/quit")) QuitDeadline = TimerSet(QuitTime);
  } else {
    // The server does not send a user's own messages back, so the line is shown from here.
    Embedded->Printf("\r" GREY CLEAR_EOL "<%s> %s\n", Nickname, input);
    Send(Format("PRIVMSG %s :%s", Channel, input));
  }
}

}  // namespace

void TInternet::IRC(std::string_view host, std::string_view nickname, uint16_t port) {
  std::string name = AskHost(host);
  if (name.empty()) return;
  const std::string nick = GivenOrAsked(nickname, WHITE "Nickname? ");
  // "host:7000" gives port 7000 and the name "host". A number that does not fit, as in
  // "host:99999", gives port 0. The name is cut only after the number has been read from it.
  if (const size_t colon = name.find(':'); colon != name.npos) {
    const int64_t number = LeadingNumber(name.substr(colon + 1));
    port = std::in_range<uint16_t>(number) ? static_cast<uint16_t>(number) : 0;  // on which nobody listens
    name.resize(colon);
  }
  // The name is tested again because ":7000" leaves nothing before the colon.
  if (!name.empty() && !nick.empty()) TIrcClient(*this, nick).Run(name, port);
}
