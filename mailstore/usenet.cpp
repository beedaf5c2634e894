/*
 * Reads and posts the articles of one newsgroup over a server link, one command and its reply at a
 * time. Open connects and selects the group, which gives the count and the range of numbers that
 * the other methods work with. Selected mirrors the server's current article, from which Step lets
 * the server move on; where that does not work, Probe tries the numbers one by one. Add has
 * Compose build the article and, once it is posted, selects the group again.
 */
#include "mailstore/usenet.h"

#include <algorithm>

#include "mailstore/address_line.h"
#include "vesk_api/support/format.h"

namespace {

constexpr uint16_t NntpPort = 119;
// For finding the far side of a gap, in a group whose numbers may be anything.
constexpr int64_t ProbingTime = Seconds(600);

enum NntpReply : uint16_t {
  Ready = 200,
  ReadyNoPosting = 201,
  GroupSelected = 211,
  ArticleFollows = 220,
  HeadFollows = 221,
  ArticleSelected = 223,
  Posted = 240,
  SendArticle = 340,
  NoCurrentArticle = 420,
  NoNextArticle = 421,
  NoPreviousArticle = 422,
  NoSuchNumber = 423,
  NoSuchArticle = 430,
};

// What has only a name or only an address shows that as the name.
void SplitField(std::string_view value, TFixedText<64> &name, TFixedText<64> &address) {
  name.clear();
  if (!ParseAddress(value, name, address)) name = value;
  if (name.empty()) name = address;
}

}  // namespace

USENET::USENET(std::string_view server, std::string_view group, std::function<bool()> abandoned)
    : TMailStore({.NewKeepsAddresses = true}), Newsreader("Dorny's NNTP Client/Server"), Link(std::move(abandoned)) {
  Open(server, group);
}

bool USENET::Open(std::string_view server, std::string_view group) {
  Count = First = Last = 0;
  const uint16_t greeting = Link.Connect(server, NntpPort) ? Link.GetResponse() : 0;
  Unreachable = greeting == 0;
  if ((greeting == Ready || greeting == ReadyNoPosting) && SelectGroup(group)) {
    Newsgroup = group;
    return true;
  }
  LastResponse = Link.LastLine;
  Link.Drop();
  return false;
}

bool USENET::SelectGroup(std::string_view group) {
  // Choosing a group changes the server's current article, so the old one no longer holds.
  Selected = 0;
  if (Link.Ask(Format("GROUP %s", group)) != GroupSelected) return false;
  // Word 0 is the code: "211 50 100 160 group" gives a Count of 50, First 100 and Last 160.
  Count = Link.NumberInReply(1);
  First = Link.NumberInReply(2);
  Last = Link.NumberInReply(3);
  return true;
}

void USENET::Close() {
  Link.Ask("QUIT");
  Link.Drop();
  Count = First = Last = 0;
}

bool USENET::Select(uint32_t number) {
  if (Link.Ask(Format("STAT %lu", number)) != ArticleSelected) return false;
  Selected = number;
  return true;
}

bool USENET::ArticleMissing() const {
  // Looks at the latest reply, so it has to be asked before another command is sent.
  const uint16_t code = ReplyCode(Link.LastLine);
  return code == NoSuchNumber || code == NoSuchArticle || code == NoCurrentArticle;
}

void USENET::ForgetArticle() {
  New();
  // New keeps the addresses in this store, and those of the article before must not show with this
  // one.
  FromAddress.clear();
  ToAddress.clear();
}

bool USENET::ReadHeader(uint32_t number) {
  ForgetArticle();
  // HEAD goes without a number and gets the article that Select has just made current.
  const auto head = Select(number) && Link.Ask("HEAD") == HeadFollows ? Link.ReceiveMessage() : std::nullopt;
  if (!head) return false;
  TakeInternetMessage(*head, *this, Text, Unwrapped);
  bool hasFrom = false;
  bool hasSubject = false;
  for (const std::string &kludge : Text) {
    if (const auto from = FieldValue(kludge, "From")) SplitField(*from, From, FromAddress);
    if (const auto to = FieldValue(kludge, "To")) SplitField(*to, To, ToAddress);
    hasFrom = hasFrom || IsField(kludge, {"From"});
    hasSubject = hasSubject || IsField(kludge, {"Subject"});
  }
  Text.RemoveIf([](const std::string &line) { return !IsField(line, {"From", "To", "Message-ID", "References"}); });
  Current = Id = number;
  return hasFrom && hasSubject;
}

bool USENET::Read(uint32_t number, TTextLines &lines, int width) {
  lines.Clear();
  ForgetArticle();
  TooLarge = false;
  if (Link.Ask(Format("ARTICLE %lu", number)) != ArticleFollows) return false;
  Selected = number;
  const auto article = Link.ReceiveMessage();
  // Only an article that was read to its end, and thrown away for its size, leaves the connection up.
  TooLarge = !article && Link.Up();
  if (!article) return false;
  TakeInternetMessage(*article, *this, lines, width);
  Current = Id = number;
  return true;
}

// From an article that exists the server steps over a gap of any size by itself.
bool USENET::Step(uint32_t &number, int direction) {
  if (Holds(number) && (number == Selected || Select(number))) {
    const uint16_t code = Link.Ask(direction > 0 ? "NEXT" : "LAST");
    if (code == NoNextArticle || code == NoPreviousArticle) return false;
    if (code == ArticleSelected) Selected = Link.NumberInReply(1);
    // Takes the answer only if it lies in the asked direction: from 10 backwards, 8 gives (8 - 10)
    // * -1 = 2 and passes, while 12 gives -2. The wide type keeps the difference from wrapping.
    if (Holds(Selected) && (int64_t{Selected} - number) * direction > 0) {
      number = Selected;
      return true;
    }
  }
  return Probe(number, direction);
}

bool USENET::Probe(uint32_t &number, int direction) {
  const TDeadline deadline = TimerSet(ProbingTime);
  int64_t candidate = int64_t{number} + direction;
  // Starts inside the range at once: going up from 0 with First at 100, the first try is 100.
  candidate = direction > 0 ? std::max<int64_t>(candidate, First) : std::min<int64_t>(candidate, Last);
  for (; Holds(candidate); candidate += direction) {
    if (Select(static_cast<uint32_t>(candidate))) {
      number = Selected;
      return true;
    }
    // An answer other than a missing article, or running out of time, must not pass for the end of
    // the group, so the link goes down.
    if (!ArticleMissing() || TimeUp(deadline)) {
      Link.Drop();
      break;
    }
  }
  return false;
}

uint32_t USENET::MsgnToUid(uint32_t position) {
  // Counts as if there were no gaps: with First at 100, position 3 is number 102, whether or not
  // that article exists.
  return position != 0 && position <= Count ? First + position - 1 : position;
}

uint32_t USENET::UidToMsgn(uint32_t number) { return Holds(number) ? number - First + 1 : number; }

bool USENET::Add(const TTextLines &lines) {
  if (!IsOpen() || !IsSafeAddress(User + HostName)) return false;
  const bool posted = Link.Ask("POST") == SendArticle && Link.SendMessage(Compose(lines)) == Posted;
  LastResponse = Link.LastLine;
  // Brings the count and range up to date. The reply to the post is saved before, as this
  // overwrites LastLine.
  if (posted) SelectGroup(Newsgroup);
  return posted;
}

TWireLines USENET::Compose(const TTextLines &lines) const {
  TOutgoingMessage article(lines,
                           {"Path", "From", "Subject", "Organization", "X-Newsreader", "References", "Sender", "X-To"});
  article.Supply("Path", HostName);
  article.Supply("From", NameAndAddress(From, User + '@' + HostName));
  article.Supply("Newsgroups", Newsgroup);
  article.Supply("Subject", Subject);
  article.Supply("Organization", Organization);
  article.SupplyDate(Written);
  article.Supply("Lines", std::to_string(article.BodyLines()));
  article.Supply("X-Newsreader", Newsreader);
  return article.Lines();
}
