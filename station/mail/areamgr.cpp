// A request to the area manager, and its replies.
//
//   Subject: PASSWORD [-l]
//   +TAG  TAG  -TAG  %COMMAND [word]      one on a line
#include "station/mail/areamgr.h"

#include <set>

#include "common/version.h"
#include "mailstore/kludges.h"
#include "mailstore/mailstore.h"
#include "mailstore/msgid.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view TearMark = "---";
constexpr size_t HelpWidth = 94;

struct TListTexts {
  std::string_view Adjective;
  std::string_view Head;
};

// In the order of TAreaManager::Listing.
constexpr TListTexts ListTexts[] = {
    {"available", "Area(s) available to %s:"},
    {"linked", "%s is now linked to the following area(s):"},
    {"unlinked", "Area(s) not linked to %s:"},
};

// A link that failed has its line already.
constexpr std::string_view LinkReply(TAreaManager::LinkResult result) {
  switch (result) {
    case TAreaManager::LinkAdded: return "Area %s has been added.\n";
    case TAreaManager::AlreadyLinked: return "Area %s already linked.\n";
    case TAreaManager::NoSuchArea: return "Area %s not found.\n";
    case TAreaManager::LinkFailed: break;
  }
  return {};
}

}  // namespace

struct TAreaManager::TRequest {
  const TEchoService &Service;
  std::string Requester;
  TLinkList Links;
  bool Report = false;
  std::set<Listing> Lists{};
  bool Help = false;
};

bool TAreaManager::Serve(const TEchoService &service) {
  if (Log) Log->Write("#Process %s requests for %s", service.LogName, Msg->FromAddress);
  TRequest request{service, Msg->FromAddress.Str(), service.OpenLinks(*Cfg)};
  const TTextLines lines = std::move(Msg->Text);
  const std::string subject = Msg->Subject.Str();
  std::string_view options = subject;
  const std::string_view password = TakeWord(options);

  TurnHeader(service);
  MsgHeader();
  if (!Authorised(request.Requester, password)) {
    Text.Add("");
    Text.Add(Format("Node %s isn't authorized to use %s at %s", request.Requester, service.Name, Msg->FromAddress));
    Text.Add("");
    return SendReport(service);
  }

  for (const std::string_view option : SplitWords(options)) {
    if (EqualsNoCase(option, "-l")) request.Lists.insert(Listing::Available);
  }
  Text.Add(Format("Following is a summary from %s of changes in %s topology:", Msg->FromAddress, service.Topology));
  Text.Add("");
  for (const std::string &line : lines) Obey(request, line);

  bool stored = !request.Report || SendReport(service);
  if (request.Report && service.EchoMail && Cfg->UpdateAreasBbs) UpdateAreasBBS();
  for (const Listing listing : request.Lists) stored = SendList(request, listing) && stored;
  return (!request.Help || SendHelp(service)) && stored;
}

bool TAreaManager::Authorised(std::string_view address, std::string_view password) const {
  TNodes nodes(Cfg->Nodelist);
  const auto passwords = NodePasswords(nodes, ParseAddress(address), &NODES::AreaMgrPwd, *Cfg);
  return !password.empty() && passwords && IsOneOf(password, *passwords);
}

void TAreaManager::TurnHeader(const TEchoService &service) {
  std::swap(Msg->FromAddress, Msg->ToAddress);
  Msg->To = Msg->From;
  Msg->From = service.Signature;
  Msg->Local = true;
  Msg->Written = Msg->Arrived = MDATE::Now();
  Msg->Received = Msg->Sent = false;
  // On local mail these would have the words of the reply's subject sent or requested as files.
  Msg->FileAttach = Msg->FileRequest = false;
}

void TAreaManager::Obey(TRequest &request, std::string_view line) {
  std::string_view word = TakeWord(line);
  if (word.empty() || word == TearMark || IsKludge(word)) return;

  const size_t linesBefore = Text.Elements();
  if (word.starts_with('%')) {
    if (Command(request, ToLower(word), TakeWord(line))) request.Report = true;
  } else if (word.starts_with('-')) {
    Unlink(request.Links, request.Requester, word.substr(1), ByNode);
  } else {
    if (word.starts_with('+')) word.remove_prefix(1);
    const std::string_view reply = LinkReply(Link(request.Service, request.Links, request.Requester, word));
    if (!reply.empty()) Text.Add(Format(reply, ToUpper(word)));
  }
  if (Text.Elements() != linesBefore) request.Report = true;
}

// True when something was changed.
bool TAreaManager::Command(TRequest &request, std::string_view command, std::string_view argument) {
  const std::string &node = request.Requester;
  if (command == "%help") request.Help = true;
  if (command == "%list") request.Lists.insert(Listing::Available);
  if (command == "%linked") request.Lists.insert(Listing::Linked);
  if (command == "%unlinked") request.Lists.insert(Listing::Unlinked);

  if (command == "%passive") return SetPassive(request.Service, node, true);
  if (command == "%active") return SetPassive(request.Service, node, false);
  if (command == "%-all") return UnlinkAll(request.Service, node, ByNode);
  if (command == "%pktpwd") return SetPacketPwd(node, argument);
  if (command == "%inpktpwd") return SetInPacketPwd(node, argument);
  if (command == "%outpktpwd") return SetOutPacketPwd(node, argument);

  if (argument.empty()) return false;
  if (command == "%pwd") return SetPwd(node, argument);
  if (command == "%sessionpwd") return SetSessionPwd(node, argument);
  return command == "%packer" && request.Service.EchoMail && SetPacker(node, argument);
}

bool TAreaManager::SendList(const TRequest &request, Listing listing) {
  const auto &[adjective, head] = ListTexts[static_cast<size_t>(listing)];
  MsgHeader();
  Text.Add(Format(head, request.Requester));
  Text.Add("");

  TLinkList links = request.Service.OpenLinks(*Cfg);
  size_t count = 0;
  for (const TEcho &echo : request.Service.Echoes(*Cfg)) {
    if (listing != Listing::Available &&
        MoveToLink(links, request.Requester, echo.Tag) != (listing == Listing::Linked)) {
      continue;
    }
    Text.Add(Format("%-30.30s %.48s", echo.Tag, echo.Display));
    count++;
  }
  Text.Add("");
  Text.Add(Format("%lu %s area(s).", count, adjective));
  return Send(Format("List of %s %s areas", adjective, request.Service.Areas));
}

bool TAreaManager::SendHelp(const TEchoService &service) {
  const std::string help = ReadFile(JoinPath(Cfg->SystemPath, service.HelpFile))
                               .value_or("\nNo help file available. Contact the Sysop.\n\n");
  MsgHeader();
  for (std::string_view line : SplitLines(help)) {
    for (; line.size() > HelpWidth; line.remove_prefix(HelpWidth)) Text.Add(line.substr(0, HelpWidth));
    Text.Add(line);
  }
  return Send(service.HelpSubject);
}

bool TAreaManager::SendReport(const TEchoService &service) {
  Msg->Crash = Msg->Direct = Msg->Hold = false;
  return Send(service.ReportSubject);
}

bool TAreaManager::Send(std::string_view subject) {
  MsgFooter();
  Msg->Subject = subject;
  if (Msg->Add(Text)) return true;
  if (Log) Log->Write("!Cannot store \"%s\" for %s", subject, Msg->ToAddress);
  return false;
}

// Begins a reply.
void TAreaManager::MsgHeader() {
  Text = AddressKludges(TEnds::Parse(Msg->FromAddress, Msg->ToAddress));
  Text.Add(MsgIdKludge(Msg->FromAddress, Cfg->SystemPath));
  Text.Add(Format("%cPID: %s", KludgeMark, SystemProductName));
}

void TAreaManager::MsgFooter() {
  Text.Add("");
  Text.Add(Format("%s %s v%s", TearMark, SystemProductName, SystemVersion));
}
