/*
 * Runs the system's network clients against scripted servers over loopback sockets, with both
 * sides in one thread. The target opens its listeners once; a run then creates TServers and starts
 * the chosen client, and whenever the system idles, OnIdle calls Play, which accepts connections,
 * reads what was sent and plays one piece. When the pieces run out, the connection is closed and
 * the caller's carrier drops, so that the client can come to an end. Servers is set just for the
 * length of a run, and OnIdle relies on it.
 */
#include "bench/fuzz/server.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>

#include "bbs/internet/internet.h"
#include "bench/fuzz/board.h"
#include "comm/socket.h"
#include "mailstore/factory.h"
#include "station/mail/processor.h"
#include "tests/support/channels.h"
#include "tests/support/messages.h"
#include "vesk_api/support/text.h"

namespace {

constexpr char Host[] = "127.0.0.1";
// The standard ports of FTP, Telnet, SMTP, Finger, POP3, NNTP and IRC. They are all opened,
// whichever client is served.
constexpr uint16_t Ports[] = {21, 23, 25, 79, 110, 119, 6667};

// The pieces of a script in which they are separated by a bar. What a server says gets its line end.
TTexts Script(std::string_view script) {
  TTexts pieces;
  for (const std::string_view piece : SplitWords(script, "|")) {
    // The added line end also completes the lone dot that closes an article or a header.
    pieces.push_back(Format(piece.starts_with('s') ? "%s\r\n" : "%s", piece));
  }
  return pieces;
}

class TServers {
 public:
  TScriptedCom Caller;

  // Keeps a reference to the listeners and views into the input, so both must outlive it.
  TServers(const std::vector<TDescriptor> &listeners, const TInput &input)
      : Listeners(listeners), Pieces(input.Pieces.begin(), input.Pieces.end()) {
    Caller.OnSent = Overhear;
  }
  // Takes the connections still waiting on the listeners, so that the next run does not meet them.
  ~TServers() { Accept(); }

  void Play() {
    Accept();
    Listen();
    if (Pieces.empty()) {
      Connection.Close();
      Caller.CarrierUp = false;
      return;
    }
    // Both are views into the input and not into the deque, so they stay valid after pop_front. An
    // empty piece matches no letter and just uses up a turn.
    const std::string_view piece = Pieces.front(), rest = piece.substr(!piece.empty());
    Pieces.pop_front();
    if (piece.starts_with('s')) Send(Connection, rest);
    if (piece.starts_with('d')) Send(BeginConnect({INADDR_LOOPBACK, DataPort()}), rest);
    if (piece.starts_with('k')) Caller.Say(rest);
    if (piece.starts_with('c')) Connection.Close();
  }

 private:
  static void Send(const TDescriptor &socket, std::string_view bytes) {
    // Without MSG_NOSIGNAL, a send to a client that has already closed could raise SIGPIPE and end
    // the process.
    send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

  // The newest connection is the one that is served.
  void Accept() {
    for (const TDescriptor &listener : Listeners) {
      for (TDescriptor next; (next = AcceptFrom(listener.Get())).IsOpen();) Connection = std::move(next);
    }
  }

  void Listen() {
    char block[4096];
    // Stops at 0, when the client has closed, and at -1, when nothing more is waiting. Heard keeps
    // what has been read in this run for DataPort.
    for (ssize_t count; (count = recv(Connection.Get(), block, sizeof block, 0)) > 0;) {
      Overhear({block, static_cast<size_t>(count)});
      Heard.append(block, count);
    }
  }

  // Takes the last PORT command heard: 127,0,0,1,4,1 ends in 4 and 1, and 4 * 256 + 1 is 1025. If
  // there is none, rfind gives npos, min turns that into an empty command, and the port is 0.
  uint16_t DataPort() const {
    const std::string_view command = std::string_view(Heard).substr(std::min(Heard.rfind("PORT "), Heard.size()));
    const auto numbers = SplitWords(command, ",\r");
    return numbers.size() < 6 ? 0 : uint8_t(LeadingNumber(numbers[4])) << 8 | uint8_t(LeadingNumber(numbers[5]));
  }

  const std::vector<TDescriptor> &Listeners;
  std::deque<std::string_view> Pieces;
  TDescriptor Connection;
  std::string Heard;
};

class TServerTarget : public TBoardTarget {
 public:
  explicit TServerTarget(Client client) : Served(client) {
    for (const uint16_t port : Ports) Listeners.push_back(ListenOn({INADDR_LOOPBACK, port}));
    Config.MailServer = Config.NewsServer = Host;
    GateMail();
    GateNews();
  }

  void Run(const TInput &input) override {
    // The order matters: OnIdle needs Servers while the client runs, and reset clears the
    // listeners' queues before the next run.
    Servers.emplace(Listeners, input);
    RunClient();
    Servers.reset();
    DemandSoundBases();
  }

  void OnIdle() override { Servers->Play(); }

  TTexts Seeds() override {
    const std::string head =
        "From: \"B\" <b@c> (D)\r\nTo: a@b\r\nSubject: S\r\n more\r\nDate: Tue, 5 May 1998 14:03:22 GMT\r\n"
        "Message-ID: <1@c>\r\n";
    // A text line that begins with a dot is sent with a second one, so that it is not taken for
    // the lone dot that ends the article.
    const std::string article = head + "\r\nText\r\n..dot\r\n.";
    const std::string group = "s200 Hi|s211 2 1 5 g|";
    const std::string header = "s223 1|s221 1\r\n" + head + ".|", fetch = "s220 1\r\n" + article + "|";
    const std::string login = "s220-Hello\r\n220 Ready|kann\r|s331 Password|kpw\r|s230 In|";
    const std::string transfer = "|s200 Type|s200 Port|s150 Opening|dname\r\n|p|s226 Done|";
    const std::vector<std::pair<Client, TTexts>> scripts{
        {Client::MailGateway, Script("s220 Hi|s250 Ok|s250 Ok|s250 Ok|s354 Go|s250 Ok|s221 Bye|s+OK|s+OK|s+OK|s+OK 1 9|"
                                     "s+OK\r\n" +
                                     article + "|s+OK|s+OK")},
        {Client::NewsGateway, Script(group + "s340 Go|s240 Ok|s211 2 1 5 g|s440 No|s440 No|s423 Gone|s223 2|" + fetch +
                                     "s223 5|" + fetch + "s421 End|s205 Bye")},
        {Client::NewsReader, Script(group + "s223 1|" + header + fetch + "s223 5|" + header + fetch +
                                    "s421 End|s223 1|" + header + "s422 End|s205 Bye")},
        {Client::Ftp, Script(login + "kdir\r" + transfer + "khash\r|kget a\r" + transfer + "kput a\r" + transfer +
                             "kquit\r|s221 Bye")},
        {Client::Ftp, Script(login + "kascii\r|kmget *\r" + transfer + transfer + "kren a b\r|s350 Go|s250 Ok")},
        {Client::Irc, Script("s:s 001 ann :Hi|sPING :x|k/join #c\r|s:ann!a@h JOIN :#c|s:b!b@h PRIVMSG #c :Hello|kHi\r|"
                             "s:b!b@h PRIVMSG ann :\001VERSION\001|s:b NOTICE ann :\001PING 1\001|s:b!b@h NICK :c|"
                             "s:s 352 ann #c u h s n H :0 Name|s:b KICK #c ann|k/msg b Hi\r|k/quit\r")},
        {Client::Telnet, Script("s\xFF\xFD\x18\xFF\xFB\x01\xFF\xFA\x18\x01\xFF\xF0login:|kann\r|s\xFF\xFF|c")},
        {Client::Finger, Script("kann\r|sLogin: ann|c")}};
    TTexts seeds;
    for (const auto &[client, script] : scripts) {
      if (client == Served) seeds.push_back(Seed(0, script));
    }
    return seeds;
  }

  TTexts Dictionary() const override {
    TTexts words{"\r\n.\r\n", "4294967295", "-ERR", "\r\nReferences: ", "\r\nSender: ", "\xFF\xFC", "\xFF\xFE"};
    for (const std::string_view word : SplitWords("PART QUIT TOPIC INVITE MODE ERROR ACTION FINGER DCC /nick /me")) {
      words.emplace_back(word);
    }
    return words;
  }

 private:
  void GateMail() {
    TUser user(Config);
    user.GetData(Member);
    user.ImportEMail = true;
    user.EMailAddress = Format("ann@%s", Host);
    const auto mailbox = OpenMailStore(SpecialBase::EMail, Config);
    ComposeMessage(*mailbox);
    mailbox->To = "bob@example.org";
    Demand(user.Update() && mailbox->Add(), "mail waits for the gateway");
  }

  void GateNews() {
    TMsgData area;
    // Read fetches the area's record first, so that Update changes the newsgroup fields and keeps
    // the others.
    area.Read("TEST");
    area.UpdateNewsgroup = true;
    area.Newsgroup = "g";
    Demand(area.Update(), "an area can be gated");
  }

  void RunClient() {
    TMailProcessor processor;
    processor.Cfg = &Config;
    processor.Log = &Log;
    // The member refers to Servers->Caller. It is gone before Run resets Servers, because this
    // function has returned by then.
    const TMemberOnline member(*this, Servers->Caller);
    switch (Served) {
      case Client::MailGateway: return processor.Mail();
      case Client::NewsGateway: return processor.News();
      case Client::NewsReader: return ReadNews();
      case Client::Ftp: return TInternet(member).FTP(Host);
      case Client::Irc: return TInternet(member).IRC(Host);
      case Client::Telnet: return TInternet(member).Telnet(Host);
      case Client::Finger: return TInternet(member).Finger(Host);
    }
  }

  // Walks the group forward from 0, reading headers and texts, then back from where that stopped,
  // converting between UIDs and message numbers in both directions. Either walk ends at the first
  // header that cannot be read.
  static void ReadNews() {
    const auto group = OpenMailStore({.Storage = StorageUsenet, .NewsServer = Host, .Newsgroup = "g"});
    uint32_t number = 0;
    while (group->Next(number) && group->ReadHeader(number)) (void)group->Read(number, 79);
    while (group->Previous(number) && group->ReadHeader(number)) group->MsgnToUid(group->UidToMsgn(number));
  }

  const Client Served;
  std::vector<TDescriptor> Listeners;
  // Declared after Listeners, so it is destroyed before them; its destructor still uses them.
  std::optional<TServers> Servers;
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeServerTarget(Client client) { return std::make_unique<TServerTarget>(client); }
