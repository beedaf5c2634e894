#include "station/mail/news_gateway.h"

#include "common/version.h"
#include "mailstore/factory.h"
#include "vesk_api/echotoss.h"

namespace {

bool IsGated(const MESSAGE &area) {
  return area.UpdateNewsgroup && !area.Newsgroup.empty() && area.Storage != StorageUsenet &&
         area.Storage != StoragePassthrough;
}

}  // namespace

void TNewsGateway::Exchange() {
  Run.ClearList();
  Run.Note("+Processing NEWSgroups");
  for (bool found = Area.First(); found; found = Area.Next()) {
    if (const auto base = IsGated(Area) ? OpenMailStore(Area, Cfg) : nullptr) ExchangeArea(*base);
  }
}

void TNewsGateway::ExchangeArea(TMailStore &base) {
  Run.ClearStatus();
  Run.ShowStatus(TMailRun::StepLine, "Processing %s ", Area.Newsgroup);
  USENET group;
  Connect(group);
  const bool opened = group.IsOpen();
  const uint32_t posted = PostAll(base, group);
  const uint32_t fetched = FetchAll(base, group);
  if (opened && !group.IsOpen()) Run.Note("!Lost the connection to %s in %s", Cfg.NewsServer, Area.Newsgroup);

  Run.SentCount += posted;
  Run.MessageCount += fetched;
  if (posted != 0 || fetched != 0) {
    Run.Note(":   %-20.20s (Toss=%04d,Sent=%04lu)", Area.Newsgroup, fetched, posted);
    ListForScanner();
  }
  Area.ActiveMsgs = base.Number();
  if (!Area.Update()) Run.Note("!Cannot update area %s", Area.Key);
}

// A server that does not answer is waited for once in a run, not once for each area.
void TNewsGateway::Connect(USENET &group) {
  group.HostName = Cfg.HostName.Str();
  group.Organization = Cfg.SystemName.Str();
  group.Newsreader = Format("%s Version %s", SystemProductName, SystemVersion);
  if (ServerDown || group.Open(Cfg.NewsServer, Area.Newsgroup)) return;
  ServerDown = group.Unreachable;
  if (ServerDown) return Run.Note("!Cannot reach the news server %s", Cfg.NewsServer);
  Run.Note("!Cannot open newsgroup %s: %s", Area.Newsgroup, group.LastResponse);
}

uint32_t TNewsGateway::PostAll(TMailStore &base, USENET &group) {
  Run.ShowStatus(TMailRun::StepLine, "Sending messages to %s", Area.Newsgroup);
  uint32_t posted = 0;
  base.Lock();
  for (uint32_t number = 0; base.Next(number);) {
    if (!base.ReadHeader(number)) continue;
    const bool wanted = !base.Sent && !base.Private;
    Run.ShowWalk(base, number, wanted);
    if (wanted && base.Read(number, GatewayWidth) && Post(number, base, group)) posted++;
  }
  base.UnLock();
  return posted;
}

bool TNewsGateway::Post(uint32_t number, TMailStore &base, USENET &group) {
  const bool byUser = base.Local && Users.GetData(base.From, /*alsoRealName=*/true) && !Users.MailBox.empty();
  group.User = byUser ? Users.MailBox.Str() : "anonymous";
  if (!group.Add(&base)) {
    Run.Note(":Sending msg# %lu in %s", number, Area.Newsgroup);
    Run.Note("!Server error: %s", group.LastResponse);
    return false;
  }
  if (base.Delete(number)) return true;
  base.Sent = true;
  if (!base.WriteHeader(number)) Run.Note("!Cannot update message %lu of %s", number, Area.Key);
  return true;
}

// The mark passes only articles that are stored, gone or too large ever to be stored, so the next run begins with the
// one that failed.
uint32_t TNewsGateway::FetchAll(TMailStore &base, USENET &group) {
  const uint32_t limit = Cfg.NewsMaxMsgs != 0 ? Cfg.NewsMaxMsgs : UINT32_MAX;
  uint32_t article = Area.LastRetrieved;
  if (group.Highest() > article && group.Highest() - article > limit) article = group.Highest() - limit;
  Run.ShowStatus(TMailRun::StepLine, "Receiving message from %s (%lu msgs)", Area.Newsgroup, group.Number());

  uint32_t fetched = 0;
  while (fetched < limit && group.Next(article)) {
    Run.ShowProgress(article, group.Highest());
    if (Run.List) Run.List->Add(Format("%6lu %-32.32s", article, Area.Newsgroup));
    if (group.Read(article, GatewayWidth)) {
      if (!Store(article, base, group)) break;
      fetched++;
    } else if (group.ArticleTooLarge()) {
      Run.Note("!Article %lu of %s is too large to store", article, Area.Newsgroup);
    } else if (!group.ArticleMissing()) {
      Run.Note("!Cannot fetch article %lu of %s", article, Area.Newsgroup);
      break;
    }
    Area.LastRetrieved = article;
  }
  return fetched;
}

bool TNewsGateway::Store(uint32_t article, TMailStore &base, USENET &group) {
  group.Sent = true;  // or it would be posted back
  if (!base.Add(&group)) {
    Run.Note("!Cannot store mail in %s", Area.Path);
    return false;
  }
  if (Run.List) {
    Run.List->Update(Format("%6lu %-32.32s %-12.12s %6lu", article, Area.Newsgroup, StorageName(Area.Storage),
                            base.UidToMsgn(base.Highest())));
  }
  return true;
}

void TNewsGateway::ListForScanner() {
  TEchotoss tags(Cfg.SystemPath);
  tags.Load();
  if (tags.Add(Area.EchoTag) && !tags.Save()) Run.Note("!Cannot list %s in echotoss.log", Area.EchoTag);
}
