// No mail is lost or doubled when a program is killed or the disk fills up and the next ordinary run follows. Each test
// tries a few points, spread over the whole run; MISHAP_POINTS in the environment asks for more.
#include <gmock/gmock.h>

#include <climits>
#include <csignal>
#include <numeric>
#include <set>

#include "mailstore/packet.h"
#include "tests/support/process.h"
#include "tests/support/tossing_system.h"
#include "vesk_api/support/shell.h"
#include "vesk_api/support/text.h"

namespace {

constexpr int Killed = 128 + SIGKILL;
constexpr int Packets = 8;
// Every mishap but one leaves each message stored once and sent once. Packing a Hudson base lowers the scanner's marks
// to the new numbers first, so a kill before the base is replaced sends again what lies between the lowered marks and
// the old ones, as docs/mail.md says: here a few.
constexpr size_t RenumberingAllowed = 100;

// In a packet the areas take turns; then comes one message for *.MSG, which is slow, and one netmail in transit. A
// netmail ends the toss's batch; without them the batch spans the packets, which wait for it to be written.
constexpr std::pair<std::string_view, StorageCode> Areas[] = {{"JAM", StorageJam},          {"SQUISH", StorageSquish},
                                                              {"ADEPT", StorageAdept},      {"HUDSON", StorageHudson},
                                                              {"PASS", StoragePassthrough}, {"FIDO", StorageFido}};
constexpr size_t BusyAreas = std::size(Areas) - 1;

// A message's subject is its number, and its text follows from that.
std::string BodyOf(uint64_t number) { return std::string(20 + number % 300, static_cast<char>('a' + number % 26)); }

std::string PacketOfMessages(int first, int count, bool netMail) {
  std::vector<TPackedMessage> messages;
  for (int i = 0; i < count; i++) {
    const int number = first + i;
    const std::string_view tag = i == count - 2 ? "FIDO" : Areas[i * 2 * BusyAreas / (count - 2) % BusyAreas].first;
    TPackedMessage message = PackedEcho(tag, std::to_string(number));
    if (i == count - 1 && netMail) message = {.ToAddress = "100/3", .Subject = message.Subject};
    strsrep(message.Text, "Text", BodyOf(number));
    messages.push_back(message);
  }
  return InboundPacket(messages);
}

// How often each of the messages has been seen whole.
class TCensus {
 public:
  explicit TCensus(int messages) : Seen(messages) {}

  void AddBase(TMailStore &base) {
    EXPECT_TRUE(base.Readable());
    for (uint32_t number = 0; base.Next(number);) {
      ASSERT_TRUE(base.Read(number, Unwrapped)) << number;
      const auto message = ParseNumber(base.Subject);
      if (!message && base.From == "MailStore") continue;
      ASSERT_TRUE(message && *message < Seen.size()) << base.Subject.View();
      ASSERT_NE(std::ranges::find(base.Text, BodyOf(*message)), base.Text.end()) << "text of " << *message;
      Seen[*message]++;
    }
  }

  // Of a packet or a bundle; any other file is passed over. False when a packet is not in perfect order.
  bool AddFile(const std::string &path) {
    if (PACKET packet; packet.OpenToRead(path)) {
      AddBase(packet);
      return !packet.Damaged();
    }
    if (!ReadFile(path).value_or("").starts_with("PK")) return true;
    RemoveTree("unpacked");
    return Shell("unzip -qq -d unpacked " + ShellQuote(path)).Status == 0 && AddDirectory("unpacked");
  }

  bool AddDirectory(std::string_view directory) {
    bool sound = true;
    for (const std::string &name : ListDirectory(directory)) sound = AddFile(JoinPath(directory, name)) && sound;
    return sound;
  }

  // Of these neither loss nor doubling is judged: a deleted message may have been sent before.
  void Excuse(const std::set<uint64_t> &messages) {
    for (const uint64_t message : messages) Seen[message] = Excused;
  }
  size_t Missing() const { return std::ranges::count(Seen, 0); }
  // The copies beyond the first.
  size_t Doubled() const {
    return std::accumulate(Seen.begin(), Seen.end(), size_t{0},
                           [](size_t sum, int seen) { return seen < 0 ? sum : sum + std::max(seen, 1) - 1; });
  }

 private:
  static constexpr int Excused = INT_MIN / 2;  // stays below 0 however often it is seen
  std::vector<int> Seen;
};

// A hub between 2:100/2, which has sent the mail, and 2:100/3, which is to get all of it.
class THub : public TTossingSystem {
 public:
  THub(int messages, bool netMail) : Messages(messages) {
    for (const auto &[tag, storage] : Areas) System.AddEcho(tag, "2:100/2 2:100/3", storage);
    System.Write("route.cfg", "send-to normal 2:all\n");
    for (int i = 0; i < Packets; i++) {
      System.Write(Format("inbound/%d.pkt", i), PacketOfMessages(i * messages / Packets, messages / Packets, netMail));
    }
    EXPECT_EQ(Shell("zip -jqm1 inbound/00000001.mo0 inbound/[0-2].pkt").Status, 0);
    EXPECT_TRUE(Config.Save());
  }

  // Deletes every third message, so that packing has to move the others.
  void ThinOut() {
    for (const auto &[tag, storage] : Areas) {
      const auto base = Base(tag);
      base->BeginBatch();
      for (const uint32_t number : base->Numbers()) {
        if (number % 3 != 0 || !base->ReadHeader(number)) continue;
        Deleted.insert(ParseNumber(base->Subject).value());
        EXPECT_TRUE(base->Delete(number));
      }
      EXPECT_TRUE(base->EndBatch());
    }
  }

  // `mishap` is a setting of tests/preload/mishap.cpp.
  static int Run(std::string_view program, std::string_view words, std::string_view mishap = {}) {
    return Shell(Format("ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=%s %s %s %s",
                        ShellQuote(ProgramPath("mishap.so")), mishap, ShellQuote(ProgramPath(program)), words))
        .Status;
  }

  void ExpectAllMailOnDisk() const {
    TCensus census = NewCensus();
    for (const auto &[tag, storage] : Areas) census.AddBase(*Base(tag));
    census.AddBase(*Base(SpecialBase::NetMail));
    if (census.Missing() != 0) census.AddDirectory("inbound");
    if (census.Missing() != 0) census.AddDirectory("inbound/.vesk-unpack");  // a bundle that was being unpacked
    if (census.Missing() != 0) census.AddDirectory("outbound");
    EXPECT_EQ(census.Missing(), 0u) << "are neither in a base nor in a packet";
  }

  // The next ordinary run finishes what the mishap left.
  static void Recover() { EXPECT_EQ(Run("station", "TOSS SCAN PACK"), 0); }

  struct TDoubles {
    size_t Stored = 0;
    size_t Sent = 0;
  };

  // Every message is on its way to the link, and neither there nor in the bases more than once.
  TDoubles ExpectAllMailQueued() const {
    TCensus stored = NewCensus();
    for (const auto &[tag, storage] : Areas) stored.AddBase(*Base(tag));
    stored.AddBase(*Base(SpecialBase::NetMail));

    TCensus census = NewCensus();
    EXPECT_TRUE(census.AddFile("outbound/00640003.out")) << "the netmail packet is damaged";
    const std::string flow = System.Read("outbound/00640003.flo");
    for (const std::string_view line : SplitLines(flow)) {
      EXPECT_TRUE(census.AddFile(std::string(line.substr(1)))) << line << " holds a damaged packet";
    }
    EXPECT_EQ(census.Missing(), 0u) << "do not reach the link";
    EXPECT_THAT(System.List("inbound"), testing::IsEmpty());
    EXPECT_THAT(System.List("outbound"), testing::Each(testing::Not(testing::ContainsRegex("pkt|xpr|^zi"))));
    return {stored.Doubled(), census.Doubled()};
  }

 private:
  TCensus NewCensus() const {
    TCensus census(Messages);
    census.Excuse(Deleted);
    return census;
  }

  int Messages;
  std::set<uint64_t> Deleted;
};

// Half of the mail has been scanned out, and the other half only tossed.
void PrepareForPacking(THub &hub) {
  ASSERT_EQ(Shell("mkdir later && mv inbound/[4-7].pkt later").Status, 0);
  ASSERT_EQ(THub::Run("station", "TOSS SCAN PACK"), 0);
  ASSERT_EQ(Shell("mv later/* inbound").Status, 0);
  ASSERT_EQ(THub::Run("station", "TOSS"), 0);
  hub.ThinOut();
}

enum class Mishap { Kill, FullDisk, SizeLimit };

struct TCase {
  const char *Name;
  Mishap What;
  int Messages;
  int Points;
  std::string_view Before;  // the station's words for an earlier run that goes well
  std::string_view Words;
  std::string_view Program = "station";
  size_t SentTwice = 0;  // at most, per mishap; none is ever stored twice
  bool NetMail = true;
};

void PrintTo(const TCase &one, std::ostream *out) { *out << one.Name; }

class Mishaps : public testing::TestWithParam<TCase> {
 protected:
  const TCase &Case = GetParam();
  THub Hub{Case.Messages, Case.NetMail};

  void SetUp() override {
    if (Case.Program == "MBUTIL") PrepareForPacking(Hub);
    ASSERT_TRUE(Case.Before.empty() || THub::Run("station", Case.Before) == 0);
    ASSERT_EQ(Shell("mkdir .start && cp -a * .start").Status, 0);
  }

  static void StartAgain() { ASSERT_EQ(Shell("rm -rf * && cp -a .start/* .").Status, 0); }

  // How far an undisturbed run goes: its changes to files, or the size of the largest.
  uint64_t Extent() const {
    EXPECT_EQ(THub::Run(Case.Program, Case.Words, "MISHAP_COUNT=count"), 0);
    if (Case.What != Mishap::SizeLimit) return LeadingNumber(Hub.System.Read("count"));
    return LeadingNumber(Shell("find * -type f -printf '%s\\n' | sort -rn").Output);
  }

  void Suffer(uint64_t point) const {
    if (Case.What == Mishap::Kill) {
      EXPECT_EQ(THub::Run(Case.Program, Case.Words, Format("MISHAP_KILL=%d", point)), Killed);
      return;
    }
    std::optional<TFileSizeLimit> limit;
    if (Case.What == Mishap::SizeLimit) limit.emplace(point);
    EXPECT_LE(THub::Run(Case.Program, Case.Words, limit ? "" : Format("MISHAP_FULL=%d", point)), EXIT_FAILURE);
  }
};

TEST_P(Mishaps, LoseNoMailAndDoubleNone) {
  const uint64_t extent = Extent();
  const char *wanted = getenv("MISHAP_POINTS");
  const uint64_t points = std::min<uint64_t>(wanted ? LeadingNumber(wanted) : Case.Points, extent);
  ASSERT_GT(points, 0u);
  RecordProperty("points", Format("%d of %d", points, extent));
  THub::TDoubles doubled;
  for (uint64_t i = 0; i < points && !HasFailure(); i++) {
    const uint64_t point = 1 + (2 * i + 1) * extent / (2 * points);
    SCOPED_TRACE(Format("at %d of %d", point, extent));
    StartAgain();
    Suffer(point);
    Hub.ExpectAllMailOnDisk();
    Hub.Recover();
    const THub::TDoubles now = Hub.ExpectAllMailQueued();
    EXPECT_EQ(now.Stored, 0u) << "stored twice";
    EXPECT_LE(now.Sent, Case.SentTwice) << "sent twice";
    doubled.Stored += now.Stored;
    doubled.Sent += now.Sent;
  }
  RecordProperty("doubled", Format("%d stored, %d sent", doubled.Stored, doubled.Sent));
}

constexpr TCase Cases[] = {
    {"KilledInALargeRun", Mishap::Kill, 10'000, 5, "", "TOSS SCAN PACK"},
    {"KilledTossing", Mishap::Kill, 160, 12, "", "TOSS"},
    {"KilledTossingABatchOfPackets", Mishap::Kill, 160, 12, "", "TOSS", "station", 0, false},
    {"KilledScanning", Mishap::Kill, 160, 12, "TOSS", "SCAN"},
    {"KilledPacking", Mishap::Kill, 160, 12, "TOSS SCAN", "PACK"},
    {"KilledPackingTheBases", Mishap::Kill, 160, 12, "", "-P", "MBUTIL", RenumberingAllowed},
    {"DiskFull", Mishap::FullDisk, 160, 12, "", "TOSS SCAN PACK"},
    {"DiskFullInABatchOfPackets", Mishap::FullDisk, 160, 12, "", "TOSS SCAN PACK", "station", 0, false},
    {"DiskFullPackingTheBases", Mishap::FullDisk, 160, 8, "", "-P", "MBUTIL"},
    {"SizeLimitInALargeRun", Mishap::SizeLimit, 10'000, 5, "", "TOSS SCAN PACK"},
    {"SizeLimit", Mishap::SizeLimit, 160, 12, "", "TOSS SCAN PACK"},
};
INSTANTIATE_TEST_SUITE_P(, Mishaps, testing::ValuesIn(Cases), testing::PrintToStringParamName());

}  // namespace
