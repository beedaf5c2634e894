/*
 * Spreads the pieces of an input over the files of a sample base and works the store on what
 * results. The constructor makes that sample once, keeps its file names and bytes, and removes the
 * directory, so a run finds just the files its input wrote. Piece, name and seed match by their
 * position in `Names`.
 */
#include "bench/fuzz/base.h"

#include "bench/fuzz/board.h"
#include "mailstore/factory.h"
#include "tests/support/messages.h"

namespace {

constexpr char Directory[] = "base/";

std::unique_ptr<TMailStore> Open(StorageCode format) {
  // FIDO and HUDSON get the directory itself as their path, the other formats a name in it.
  const bool isDirectory = format == StorageFido || format == StorageHudson;
  return OpenMailStore({.Storage = format, .Path = JoinPath(Directory, isDirectory ? "" : "area"), .Board = 1});
}

void ReadAll(TMailStore &base) {
  uint32_t mark = 0;
  base.GetHWM(mark);
  base.MsgnToUid(base.Number());
  (void)base.ReadHeader(base.Lowest());
  for (uint32_t number = 0, last = 0; base.Next(number); last = number) {
    // A damaged index that named the same message twice would keep this loop going for ever.
    Demand(number > last, "numbers rise");
    base.UidToMsgn(number);
    for (const int width : {Unwrapped, 20}) (void)base.Read(number, width);
  }
  for (uint32_t number = base.Highest(), last = number; base.Previous(number); last = number) {
    Demand(number < last, "numbers fall");
  }
}

void Change(TMailStore &base) {
  uint32_t first = 0;
  if (base.Next(first) && base.Read(first, Unwrapped)) {
    // The message just read goes back in with a changed header, then as a new message, before the
    // first is deleted.
    base.Received = true;
    (void)base.WriteHeader(first);
    (void)base.Add();
    (void)base.Delete(first);
  }
  base.BeginBatch();
  (void)AddMessage(base);
  (void)base.EndBatch();
  base.SetHWM(base.Highest());
}

class TBaseTarget : public TFuzzTarget {
 public:
  explicit TBaseTarget(StorageCode format) : Storage(format) {
    WriteSample(format);
    Names = List(Directory);
    for (const std::string &name : Names) Sample.push_back(Read(Directory + name));
    RemoveTree(Directory);
  }

  void Run(const TInput &input) override {
    // Pieces beyond the names are dropped; with too few pieces, the last files are missing.
    for (size_t i = 0; i < std::min(input.Pieces.size(), Names.size()); i++)
      Write(Directory + Names[i], input.Pieces[i]);
    const auto base = Open(Storage);
    ReadAll(*base);
    Change(*base);
    base->Pack();
    ReadAll(*base);
  }

  TTexts Seeds() override { return {Seed(0, Sample)}; }

  TTexts Dictionary() const override { return MessageWords() + TTexts{Le32(UINT32_MAX), Le32(INT32_MAX), Le32(0)}; }

 private:
  static void WriteSample(StorageCode format) {
    // The base is closed on return, before the constructor reads its files.
    const auto base = Open(format);
    const TTextLines text{"\001MSGID: 2:100/2 1", "Some words to wrap at a blank", "SEEN-BY: 100/1", "\001PATH: 100/2"};
    Demand(AddMessage(*base, "One", text) && AddMessage(*base) && AddMessage(*base) && base->Delete(2),
           "a base can be made");
    base->SetHWM(1);
  }

  const StorageCode Storage;
  TTexts Names;  // of the base's files
  TTexts Sample;
};

}  // namespace

std::unique_ptr<TFuzzTarget> MakeBaseTarget(StorageCode format) { return std::make_unique<TBaseTarget>(format); }
