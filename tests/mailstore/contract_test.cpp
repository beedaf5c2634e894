// What every stored format promises, through the factory and the interface alone.
#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <ranges>

#include "mailstore/factory.h"
#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "tests/support/test_system.h"
#include "vesk_api/support/format.h"
#include "vesk_api/support/lock.h"
#include "vesk_api/support/workers.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Index stays null for a format without such a file. The tests of EveryIndexedBase then leave the
// format out, and the lock test skips it.
struct TFormat {
  const char *Name;
  StorageCode Storage;
  const char *Path;
  const char *Index = nullptr;  // a file that can be made anew from the others, and the size of its entries
  uint64_t IndexEntry = 0;
};

// Each path begins with "Base", because the helpers cut off exactly that much to place the same
// base in another directory. A path that ends in a slash names a directory, the others the common
// stem of several files.
constexpr TFormat Formats[] = {
    {"Jam", StorageJam, "Base/Area", "Base/Area.jdx", 8},
    {"Squish", StorageSquish, "Base/Area", "Base/Area.sqi", 12},
    {"Adept", StorageAdept, "Base/Area"},
    {"Hudson", StorageHudson, "Base/", "Base/msgidx.bbs", 3},
    {"Msg", StorageFido, "Base/"},
};

class EveryBase : public testing::TestWithParam<TFormat> {
 protected:
  std::unique_ptr<TMailStore> Open() const {
    return OpenMailStore({GetParam().Storage, System.Path(GetParam().Path), 1});
  }
  static bool Is(StorageCode storage) { return GetParam().Storage == storage; }
  // The same base, as another area would have it in another directory.
  std::unique_ptr<TMailStore> OpenIn(const std::string &directory) const {
    // "Base/Area" in "Other" becomes "Other/Area", and "Base/" becomes "Other/".
    const std::string path = directory + std::string(GetParam().Path).substr(std::string_view("Base").size());
    return OpenMailStore({GetParam().Storage, System.Path(path), 1});
  }

  // Adds a message for each letter, which is its subject and its text. Returns the numbers of all messages.
  std::vector<uint32_t> AddMessages(std::string_view letters) {
    // Messages that were there before are in the result too, so callers take back() for the number
    // of the newest one.
    for (const char letter : letters) EXPECT_TRUE(AddMessage(*Base, {&letter, 1}, {std::string(600, letter)}));
    return NumbersIn(*Base);
  }

  // The letters of the messages that are whole.
  static std::string Letters(TMailStore &base) {
    std::string letters;
    for (const uint32_t number : NumbersIn(base)) {
      const auto lines = LinesOf(base, number);
      // LinesOf has to run first, since it loads the subject that is compared here. A message with
      // no lines, or with a wrong last line, shows as "?".
      const bool whole = !lines.empty() && lines.back() == std::string(600, base.Subject.Str()[0]);
      letters += whole ? base.Subject.View() : "?";
    }
    return letters;
  }

  // Comparing two of these maps finds changed contents as well as files that were added or
  // removed.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string &name : System.List("Base")) files[name] = System.Read("Base/" + name);
    return files;
  }

  // Has to stand before Base: members are initialized in order of declaration, and Open takes its
  // path from System. Base is also destroyed first, while System still exists.
  TTestSystem System;
  std::unique_ptr<TMailStore> Base = Open();
};

TEST_P(EveryBase, StartsEmpty) {
  uint32_t number = 5;
  EXPECT_THAT((std::array{Base->Number(), Base->Lowest(), Base->Highest()}), testing::Each(0));
  EXPECT_FALSE(Base->Next(number) || Base->Previous(number));
  EXPECT_FALSE(Base->ReadHeader(1) || Base->WriteHeader(1) || Base->Delete(1));
  // A failed Read must also empty the caller's lines, so that no older text passes for the
  // message.
  TTextLines lines{"stale"};
  EXPECT_FALSE(Base->Read(1, lines, 79));
  EXPECT_TRUE(lines.Empty());
  EXPECT_TRUE(Base->Pack());
}

TEST_P(EveryBase, GivesBackWhatWasAdded) {
  const std::string kludge = "\1MSGID: 2:100/2 12345678";
  const auto source = OpenMailStore({.Storage = StoragePassthrough});
  ComposeMessage(*source, "Caf\x82", {kludge, "aaaa bbbb cccc", "", "SEEN-BY: 1", "\1PATH: 100/2"});
  source->Private = source->Local = true;
  ASSERT_TRUE(Base->Add(source.get()));

  const auto other = Open();
  // At width 12 the 14 characters of "aaaa bbbb cccc" are wrapped, but the longer MSGID line stays
  // whole.
  EXPECT_THAT(LinesOf(*other, other->Highest(), 12),
              ElementsAre(kludge, "aaaa bbbb ", "cccc", "", "SEEN-BY: 1", "\1PATH: 100/2"));
  EXPECT_EQ(other->Id, other->Highest());
  EXPECT_EQ(other->From, "Ann Sender");
  EXPECT_EQ(other->To, "Bob Reader");
  EXPECT_EQ(other->Subject, "Caf\x82");
  EXPECT_EQ(other->Flags(), source->Flags());
  // The Hudson format gives the time back without its seconds.
  EXPECT_EQ(other->Written.FidoText(), Is(StorageHudson) ? "24 Mar 97  10:20:00" : "24 Mar 97  10:20:30");
}

TEST_P(EveryBase, KeepsTheZonesAndPointsOfNetmail) {
  ComposeMessage(*Base);
  Base->FromAddress = "1:234/5.6";
  Base->ToAddress = "2:345/6.7";
  ASSERT_TRUE(Base->Add());
  ASSERT_TRUE(Base->Read(Base->Highest(), 79));
  EXPECT_EQ(Base->FromAddress, "1:234/5.6");
  EXPECT_EQ(Base->ToAddress, "2:345/6.7");
}

TEST_P(EveryBase, StepsOverDeletedMessages) {
  const auto numbers = AddMessages("abc");
  ASSERT_TRUE(Base->ReadHeader(numbers[1]));
  ASSERT_TRUE(Base->Delete(numbers[1]));
  EXPECT_FALSE(Base->Delete(numbers[1]) || Base->ReadHeader(numbers[1]) || Base->WriteHeader(numbers[1]));
  EXPECT_THAT((std::array{Base->Number(), Base->Lowest(), Base->Highest()}), ElementsAre(2, numbers[0], numbers[2]));
  EXPECT_EQ(Letters(*Base), "ac");

  std::vector<uint32_t> backwards;
  // Previous takes any number, not just one in use, so starting from the largest value leads to
  // the highest message first.
  for (uint32_t number = UINT32_MAX; Base->Previous(number);) backwards.push_back(number);
  EXPECT_THAT(backwards, ElementsAre(numbers[2], numbers[0]));

  if (Is(StorageAdept)) return;  // its positions are its numbers
  // Positions count from 1 without the deleted messages. Position 0, a position past the end and
  // the number of a deleted message all give 0.
  EXPECT_THAT((std::array{Base->MsgnToUid(0), Base->MsgnToUid(2), Base->MsgnToUid(3)}), ElementsAre(0, numbers[2], 0));
  EXPECT_THAT((std::array{Base->UidToMsgn(numbers[1]), Base->UidToMsgn(numbers[2])}), ElementsAre(0, 2));
}

TEST_P(EveryBase, KeepsNumbersRisingAfterAllMessagesAreDeleted) {
  const auto numbers = AddMessages("abc");
  Base->SetHWM(numbers.back());
  for (const uint32_t number : numbers) ASSERT_TRUE(Base->Delete(number));
  if (!Is(StorageHudson)) {  // which packs by renumbering
    ASSERT_TRUE(Base->Pack());
  }
  Base = Open();
  // No message is left to take the highest number from, and Base is a new object, so what the
  // files retain has to keep the numbers rising.
  EXPECT_GT(AddMessages("d").back(), numbers.back());
}

TEST_P(EveryBase, RewritesTheFlagsOfOneMessage) {
  const auto numbers = AddMessages("ab");
  ASSERT_TRUE(Base->ReadHeader(numbers[1]));
  Base->Received = Base->Sent = true;
  // The header in memory is that of the second message but is written to the first. The flags must
  // go to the number given, and the subject must stay, or Letters would no longer give "ab".
  ASSERT_TRUE(Base->WriteHeader(numbers[0]));

  const auto other = Open();
  EXPECT_TRUE(other->ReadHeader(numbers[0]) && other->Received && other->Sent);
  EXPECT_TRUE(other->ReadHeader(numbers[1]) && !other->Received && !other->Sent);
  EXPECT_EQ(Letters(*other), "ab");
}

TEST_P(EveryBase, SeesWhatAnotherLineDoes) {
  auto other = Open();
  // The lock of one object must not stop another from adding, deleting or packing, nor hide those
  // changes from its holder.
  ASSERT_TRUE(other->Lock());
  const auto numbers = AddMessages("abc");
  EXPECT_EQ(Letters(*other), "abc");
  ASSERT_TRUE(Base->Delete(numbers[0]));
  EXPECT_EQ(other->Number(), 2);
  ASSERT_TRUE(Base->Pack());
  EXPECT_EQ(Letters(*other), "bc");

  ASSERT_TRUE(Base->Pack());
  // Now the object that holds the lock does the writing, after the other one has packed the base
  // twice. UnLock therefore goes to Base, which has become that object.
  std::swap(Base, other);
  AddMessages("d");
  Base->UnLock();
  EXPECT_EQ(Letters(*other), "bcd");
}

TEST_P(EveryBase, MergesABatchWithTheChangesOfAnotherLine) {
  const auto numbers = AddMessages("abc");
  const auto batch = Open();
  batch->BeginBatch();
  // The deletion waits in the batch while the other line deletes "a" and packs. Packing may give
  // "b" a new number, and the deletion must still hit "b" and not "c".
  ASSERT_TRUE(batch->Delete(numbers[1]));
  EXPECT_FALSE(batch->ReadHeader(numbers[1]));
  ASSERT_TRUE(AddMessage(*batch, "x", {std::string(600, 'x')}));

  ASSERT_TRUE(Base->Delete(numbers[0]));
  ASSERT_TRUE(Base->Pack());
  AddMessages("x");
  // Read before EndBatch, so the batch already shows the stored messages merged with its own
  // pending changes.
  EXPECT_EQ(Letters(*batch), "cxx");
  ASSERT_TRUE(batch->EndBatch());
  EXPECT_EQ(Letters(*Base), "cxx");
}

// The files of the bases in the directory that this process holds open, not counting the lock files.
size_t DescriptorsIn(std::string_view directory) {
  size_t count = 0;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A link that cannot be read gives an empty target, which is not counted, instead of an
    // exception.
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(directory) && target.find(HousekeepingPrefix) == std::string::npos) count++;
  }
  return count;
}

TEST_P(EveryBase, RestsWithoutItsFilesAndCatchesUpWithOtherLines) {
  Base.reset();
  // The batch begins with no files at all, and another object then creates the base.
  RemoveTree(System.Path("Base"));
  const auto batch = Open();
  batch->BeginBatch();
  Base = Open();
  AddMessages("a");
  EXPECT_EQ(batch->Number(), 1);

  ASSERT_TRUE(AddMessage(*batch, "b", {std::string(600, 'b')}));
  // Closes this object's files, so that the count below covers those of the batch alone.
  Base.reset();
  EXPECT_EQ(batch->Rest(), !Is(StorageFido));  // which holds no file between changes
  EXPECT_EQ(DescriptorsIn(System.Path("Base")), 0);
  Base = Open();
  EXPECT_EQ(Letters(*Base), "ab");
  const uint32_t added = AddMessages("c").back();
  EXPECT_THAT((std::array{batch->Number(), batch->Highest()}), ElementsAre(3, added));

  ASSERT_TRUE(AddMessage(*batch, "d", {std::string(600, 'd')}));
  // Stores "d" before the disk fills up, so that the failure below concerns "x" alone.
  ASSERT_TRUE(batch->Flush());
  {
    const TFileSizeLimit full(0);
    const bool accepted = AddMessage(*batch, "x", {std::string(4000, 'x')});
    (void)batch->Rest();
    // The failure may show when the message is added or when it is flushed, but it must show in
    // one of the two.
    EXPECT_FALSE(batch->Flush() && accepted);
  }
  EXPECT_EQ(Letters(*Base), "abcd");
}

// A toss gathers into many bases and lets them rest in turn; each keeps its own messages, also when one fails to write.
TEST_P(EveryBase, KeepsItsOwnMessagesWhileOtherBasesRestInTurn) {
  const std::string otherPath =
      System.Path("Other" + std::string(GetParam().Path).substr(std::string_view("Base").size()));
  const auto other = OpenMailStore({GetParam().Storage, otherPath, 1});
  ASSERT_TRUE(other);
  Base->BeginBatch();
  other->BeginBatch();
  const auto add = [](TMailStore &base, char letter, size_t size = 600) {
    // The last line has 600 letters whatever the size of the first, because Letters checks just
    // the last line.
    EXPECT_TRUE(AddMessage(base, {&letter, 1}, {std::string(size, letter), std::string(600, letter)}));
  };
  add(*other, 'b');
  add(*Base, 'a', 20000);
  (void)Base->Rest();
  add(*other, 'c');
  add(*Base, 'd');
  (void)other->Rest();
  {
    // "b" and "c" were gathered before the Rest above and must survive the failure, which costs
    // "x" alone. Once Flush has reported it, the base takes "e", which makes "bce".
    const TFileSizeLimit full(0);
    (void)AddMessage(*other, "x", {std::string(600, 'x')});
    (void)other->Rest();
  }
  (void)other->Flush();  // which reports the failure, as a toss does after the packet
  add(*other, 'e');
  add(*Base, 'f');
  EXPECT_TRUE(Base->EndBatch() && other->EndBatch());
  EXPECT_EQ(Letters(*Open()), "adf");
  EXPECT_EQ(Letters(*OpenMailStore({GetParam().Storage, otherPath, 1})), "bce");
}

// A toss writes the batches of its bases side by side. Two objects of one base still number their messages apart, and a
// base that cannot write loses its own batch alone.
TEST_P(EveryBase, WritesTheBatchesOfSeveralBasesTogether) {
  // Added by another object, so that Base's own table is loaded but no append of its own has set its stamp.
  ASSERT_TRUE(AddMessage(*Open(), "a", {std::string(600, 'a')}));
  EXPECT_EQ(Base->Number(), 1);
  const auto same = Open();
  const auto other = OpenIn("Other");
  const auto full = OpenIn("Full");
  const std::array bases = {Base.get(), same.get(), other.get(), full.get()};
  for (TMailStore *base : bases) base->BeginBatch();
  // Two messages of the usual size are worth a thread of their own.
  const auto add = [](TMailStore &base, char letter, size_t size = 100'000) {
    return AddMessage(base, {&letter, 1}, {std::string(size, letter), std::string(600, letter)});
  };
  // The remainder deals the letters out: "b" and "e" to Base, "c" and "f" to the second object of
  // the same base, "d" and "g" to the other base. With the earlier "a" the shared base ends up
  // with "abcef".
  for (const char letter : std::string_view("bcdefg")) EXPECT_TRUE(add(*bases[(letter - 'b') % 3], letter));

  std::vector<bool> flushed;
  {
    // The four messages of about 100,000 bytes in the shared base fit below this limit, while the
    // message of 1,500,000 bytes for the full base does not.
    const TFileSizeLimit limit(1'000'000);
    const bool accepted = add(*full, 'x', 1'500'000) && add(*full, 'y');
    std::vector<std::function<void()>> writes;
    // BeginFlush hands back the work that can run beside that of other bases. Flush must follow
    // for each base, as it finishes the work and tells whether it succeeded.
    for (TMailStore *base : bases) writes.push_back(base->BeginFlush());
    RunTogether(writes);
    // The other object of the base first: the begun one must still see what it wrote.
    for (TMailStore *base : std::ranges::reverse_view(bases)) flushed.insert(flushed.begin(), base->Flush());
    EXPECT_FALSE(accepted && flushed.back());
  }
  // The last result is left open, since the full base may have refused its messages when they were
  // added.
  EXPECT_THAT(flushed, ElementsAre(true, true, true, testing::_));
  const auto fresh = Open();
  for (TMailStore *reader : {Base.get(), fresh.get()}) {
    std::string letters = Letters(*reader);
    // Which of the two objects numbers its messages first is not fixed, so the order of the
    // letters may differ from run to run.
    std::ranges::sort(letters);
    EXPECT_EQ(letters, "abcef");
  }
  EXPECT_EQ(Letters(*OpenIn("Other")), "dg");
  EXPECT_EQ(OpenIn("Full")->Number(), 0);
  for (TMailStore *base : bases) EXPECT_TRUE(base->EndBatch());
}

// A base that another program holds is left to its Flush, so that the bases begun beside it are not held while it waits
// for its lock, which it does only once they have let go of theirs.
TEST_P(EveryBase, LeavesABaseThatAnotherProgramHoldsToItsFlush) {
  if (!GetParam().Index) GTEST_SKIP() << "the format locks no index";
  const std::string otherIndex = "Other" + std::string(GetParam().Index).substr(std::string_view("Base").size());
  const auto other = OpenIn("Other");
  ASSERT_TRUE(AddMessage(*other, "a", {std::string(600, 'a')}));
  for (TMailStore *base : {Base.get(), other.get()}) {
    base->BeginBatch();
    for (const char letter : std::string_view("bc")) {
      ASSERT_TRUE(AddMessage(*base, {&letter, 1}, {std::string(100'000, letter), std::string(600, letter)}));
    }
  }

  // Holds the other base's index in a separate process until "go" appears, then tries Base's index
  // without waiting. Its exit code is 0 if it gets that lock, which shows that Base had released
  // it while the other base was still held.
  TProcess holder([&] {
    const TFileLock held(System.Path(otherIndex), TFileLock::Wait::Yes);
    System.Write("held", "");
    if (!WaitUntil([&] { return System.Exists("go"); })) return false;
    return static_cast<bool>(TFileLock(System.Path(GetParam().Index), TFileLock::Wait::No));
  });
  ASSERT_TRUE(WaitUntil([&] { return System.Exists("held"); }));
  std::vector<std::string> waits;
  {
    // Collects a sentence for each wait on a lock. None may come while the writes are begun and
    // run.
    const TLockWaitReport report([&](std::string_view sentence) { waits.emplace_back(sentence); });
    const std::vector writes = {Base->BeginFlush(), other->BeginFlush()};
    RunTogether(writes);
  }
  EXPECT_THAT(waits, testing::IsEmpty());
  EXPECT_TRUE(Base->Flush());
  // Has to come after Base's Flush and before the other one: earlier, Base might still hold its
  // lock, and later, the other Flush would wait for a holder that waits for "go".
  System.Write("go", "");
  EXPECT_TRUE(other->Flush());
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(Letters(*OpenIn("Other")), "abc");
}

TEST_P(EveryBase, DropsTheDeletionsOfABatchWhenAnotherLineRemovesTheBase) {
  const auto numbers = AddMessages("ab");
  Base->BeginBatch();
  ASSERT_TRUE(Base->Delete(numbers[0]));
  RemoveTree(System.Path("Base"));
  EXPECT_TRUE(Base->EndBatch());
  EXPECT_EQ(Base->Number(), 0);
  // Numbered as the first message of a new base, whatever the old one held.
  EXPECT_THAT(AddMessages("c"), ElementsAre(numbers[0]));
  EXPECT_EQ(Letters(*Open()), "c");
}

TEST_P(EveryBase, LosesNothingToTwoWritersAndAReader) {
  constexpr int Each = 500;
  Base.reset();
  ASSERT_TRUE(RunSideBySide(3, [&](int line) {
    const auto base = Open();
    if (line == 1) base->BeginBatch();
    for (int i = 0; i < Each; i++) {
      if (line == 2) {
        base->Lock();
        // Nothing is deleted in this test, so once there is a message, the highest one must be
        // readable at any moment.
        if (base->Number() > 0 && !base->Read(base->Highest(), 79)) return false;
        base->UnLock();
      } else if (!AddMessage(*base, Format("%d %03d", line, i)) || (i % 7 == 0 && !base->Flush())) {
        return false;
      }
    }
    return base->EndBatch();
  }));

  std::vector<std::string> expected;
  expected.reserve(2 * Each);
  // Quotient and remainder give the line and its count, so 499 becomes "0 499" and 500 becomes "1
  // 000". Padding with zeros makes the order of the text that of the numbers.
  for (int i = 0; i < 2 * Each; i++) expected.push_back(Format("%d %03d", i / Each, i % Each));
  EXPECT_THAT(SubjectsIn(*Open()), testing::WhenSorted(expected));
}

TEST_P(EveryBase, IsLeftAsItWasByAFullDisk) {
  ASSERT_TRUE(Base->Delete(AddMessages("abc")[0]));
  const auto before = Snapshot();
  // The limits make the writing fail at different points. The text of 4000 bytes is over even the
  // highest, so adding fails each time.
  for (const uint64_t limit : {0, 500, 1100, 3000}) {
    const TFileSizeLimit full(limit);
    EXPECT_FALSE(AddMessage(*Base, "x", {std::string(4000, 'x')}));
    Base->BeginBatch();
    const bool accepted = AddMessage(*Base, "x", {std::string(4000, 'x')});
    EXPECT_EQ(Base->Number(), 2);
    EXPECT_FALSE(Base->EndBatch() && accepted);
    // The two messages left hold 1200 bytes of text, which a packed file could not take below this
    // limit. At 3000 Pack may succeed, so it is not tried.
    if (limit < 1200 && !Is(StorageFido)) {
      EXPECT_FALSE(Base->Pack());
    }
    // A failed write must also take back what it had begun: no file may be longer, altered or new.
    EXPECT_EQ(Snapshot(), before) << limit;
  }
  AddMessages("d");
  EXPECT_EQ(Letters(*Open()), "bcd");
}

TEST_P(EveryBase, TakesNoMessageWhenItIsNotOpen) {
  Base->Close();
  Base->Close();
  EXPECT_FALSE(AddMessage(*Base));
  RemoveTree(System.Path("Base"));
  // A plain file now has the name of the directory, so the base cannot be created. Open must still
  // return an object, one that refuses the message.
  System.Write("Base", "a file in place of the directory");
  EXPECT_FALSE(AddMessage(*Open()));
}

TEST_P(EveryBase, SurvivesAWriterThatIsKilled) {
  AddMessages("ab");
  Base.reset();
  for (int round = 0; round < 12; round++) {
    TProcess writer([&] {
      const auto base = Open();
      for (int i = 0;; i++) {
        // The marker comes before the message with the round's number, and the writer goes on
        // working after it. The kill thus strikes at an arbitrary step, and in odd rounds possibly
        // during a Pack.
        if (i == round) System.Write(Format("round%d", round), "");
        if (!AddMessage(*base, "x", {std::string(600, 'x')}) || !base->Delete(base->Highest())) return false;
        if (round % 2 == 1 && !base->Pack()) return false;
      }
    });
    ASSERT_TRUE(WaitUntil([&] { return System.Exists(Format("round%d", round)); }));
    writer.Signal(SIGKILL);
    ASSERT_EQ(writer.Wait(), 128 + SIGKILL);
    // A writer killed between adding and deleting leaves an "x" behind, and later rounds do not
    // clear it away. A damaged message would show as "?" and break the pattern.
    ASSERT_THAT(Letters(*Open()), testing::MatchesRegex("abx*"));
  }
}

TEST_P(EveryBase, WithstandsDamageAnywhere) {
  AddMessages("abc");
  const auto sound = Snapshot();
  for (unsigned seed = 1; seed <= 60; seed++) {
    Base.reset();
    RemoveTree(System.Path("Base"));
    // Copies each entry, so that the sound bytes remain for the next seed.
    for (auto [name, bytes] : sound) {
      const std::string dice = RandomBytes(400, seed);
      // Changes about one byte in forty, and one more for odd seeds, which also reaches files
      // shorter than 40 bytes. Three bytes of dice serve each change: two for the position and one
      // for the new value, which every third seed replaces by 0xFF.
      for (size_t i = 0; !bytes.empty() && i < bytes.size() / 40 + seed % 2; i++) {
        bytes[Le16At(dice, 3 * i) % bytes.size()] = seed % 3 == 0 ? '\xFF' : dice[3 * i + 2];
      }
      // Every fifth seed also cuts each file to two thirds, so seed 15 combines the cut with bytes
      // of 0xFF.
      System.Write("Base/" + name, bytes.substr(0, seed % 5 == 0 ? bytes.size() * 2 / 3 : bytes.size()));
    }

    Base = Open();
    // Damage may lose messages or spoil them, but it must not make more of them appear than the
    // three stored.
    EXPECT_LE(Letters(*Base).size(), 3) << seed;
    (void)Base->WriteHeader(Base->Highest());
    (void)Base->Delete(Base->Lowest());
    (void)AddMessage(*Base);
    Base->Pack();
    // A damaged offset or length must not lead a later write far beyond the end and blow up a
    // file.
    for (const auto &[name, bytes] : Snapshot()) EXPECT_LT(bytes.size(), 10'000) << name << ' ' << seed;
  }
}

// The formats whose index can be lost while the messages stay.
class EveryIndexedBase : public EveryBase {};

TEST_P(EveryIndexedBase, PacksEveryMessageWhoseHeaderIsSoundWhenTheIndexIsShortOrLost) {
  const TFormat &format = GetParam();
  const std::string index = System.Path(format.Index);
  const auto cut = [&](uint64_t size) {
    TFile file;
    ASSERT_TRUE(file.Open(index, FileMode::Update) && file.Truncate(size));
  };
  // Each damage meets an index of 20 messages. Ten entries are half of them, and one byte more
  // ends inside the eleventh.
  const std::pair<std::string_view, std::function<void()>> damages[] = {
      {"cut in half", [&] { cut(10 * format.IndexEntry); }},
      {"cut inside an entry", [&] { cut(10 * format.IndexEntry + 1); }},
      {"lost", [&] { ASSERT_TRUE(RemoveFile(index)); }},
      {"lost before a message came", [&] { ASSERT_TRUE(RemoveFile(index) && AddMessage(*Base, "late")); }},
  };
  for (const auto &[damage, cause] : damages) {
    SCOPED_TRACE(damage);
    RemoveTree(System.Path("Base"));
    Base = Open();
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; i++) {
      ASSERT_TRUE(AddMessage(*Base, std::to_string(i)));
      if (i != 5) expected.push_back(std::to_string(i));
    }
    // Deletes message "5". As the index may be lost afterwards, its deletion has to be known from
    // the other files, or Pack would bring it back.
    ASSERT_TRUE(Base->Delete(NumbersIn(*Base)[4]));
    cause();
    if (damage.ends_with("came")) expected.push_back("late");

    ASSERT_TRUE(Base->Pack());
    const auto packed = Open();
    EXPECT_THAT(SubjectsIn(*packed), ElementsAreArray(expected));
    const std::vector<uint32_t> numbers = NumbersIn(*packed);
    // Sorted and without equal neighbours means strictly rising, so no rebuilt entry repeats a
    // number.
    EXPECT_TRUE(std::ranges::is_sorted(numbers) && std::ranges::adjacent_find(numbers) == numbers.end());
    EXPECT_EQ(packed->Number(), expected.size());
    // The new index has one entry per remaining message and nothing else: 19 messages in Jam make
    // 19 × 8 = 152 bytes.
    EXPECT_EQ(System.Read(format.Index).size(), expected.size() * format.IndexEntry);
  }
}

const auto FormatName = [](const auto &info) { return info.param.Name; };
INSTANTIATE_TEST_SUITE_P(, EveryBase, testing::ValuesIn(Formats), FormatName);
// The derived fixture is a suite of its own and needs its own list of formats. The filter leaves
// Jam, Squish and Hudson.
INSTANTIATE_TEST_SUITE_P(, EveryIndexedBase, testing::ValuesIn([] {
                           std::vector<TFormat> indexed;
                           std::ranges::copy_if(Formats, std::back_inserter(indexed),
                                                [](const TFormat &format) { return format.Index != nullptr; });
                           return indexed;
                         }()),
                         FormatName);

}  // namespace
