// TLibrary: the caller's list of tagged files.
#include "bbs/files/tagging.h"

#include "bbs/files/caller_transfer.h"
#include "bbs/files/catalogue.h"
#include "bbs/files/home.h"
#include "bbs/files/library.h"
#include "vesk_api/support/clock.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestNameList = 63;
constexpr size_t LongestTagNumber = 31;

void RemoveAllTags(const TSessionContext &caller, bool nameEach) {
  TFileTag &tags = caller.User->FileTag;
  while (tags.First()) {
    if (nameEach) caller.Embedded->Printf(TText::FileDetagged, tags.Name);
    tags.Remove();
  }
  caller.Embedded->Printf(TText::FileTagEmpty);
}

}  // namespace

bool AskForTags(const TSessionContext &caller, const TTagPrompt &prompt, TFileBase &catalogue, TFileTag &list) {
  TEmbedded &terminal = *caller.Embedded;
  terminal.Printf(prompt.Question, list.FileCount + 1);
  const std::string answer = terminal.Input(LongestNameList, prompt.OnOneLine ? unsigned{InputNoNewline} : 0);
  if (answer.empty() || terminal.AbortSession()) return false;

  bool first = true;
  for (const std::string_view name : SplitWords(answer)) {
    if (!std::exchange(first, false) && prompt.OnOneLine) terminal.Pause(Seconds(1));
    const auto tag = catalogue.Read(name) ? TagOfEntry(caller, catalogue) : std::nullopt;
    if (!tag) {
      terminal.Printf(prompt.NotFound, name);
    } else if (const uint16_t number = AddTag(list, *tag)) {
      const uint64_t seconds = TransferSeconds(caller, tag->Size);
      terminal.Printf(prompt.Found, number, tag->Name, seconds / 60, seconds % 60, tag->Size);
    }
  }
  return true;
}

void ShowTag(const TSessionContext &caller, const FILETAG &tag) {
  const uint64_t seconds = TransferSeconds(caller, tag.Size);
  caller.Embedded->Printf(TText::FileTaggedList, tag.Index, tag.Name, tag.Area, seconds / 60, seconds % 60, tag.Size);
}

void ShowTagTotal(const TSessionContext &caller) {
  const uint64_t bytes = caller.User->FileTag.TotalBytes;
  const uint64_t seconds = TransferSeconds(caller, bytes);
  caller.Embedded->Printf(TText::FileTaggedTotal, bytes, seconds / 60, seconds % 60);
}

void TLibrary::TagListed() {
  constexpr TTagPrompt Prompt{TText::FileTagListed, TText::FileListTagConfirm, TText::FileListNotFound, true};
  TFileBase catalogue = OpenCatalogue(*this, MayDownload);
  AskForTags(*this, Prompt, catalogue, User->FileTag);
}

void TLibrary::AddTagged() {
  constexpr TTagPrompt Prompt{TText::FileToTag, TText::FileTagConfirm, TText::FileNotFound};
  TFileBase catalogue = OpenCatalogue(*this, MayDownload);
  while (AskForTags(*this, Prompt, catalogue, User->FileTag)) continue;
}

void TLibrary::ListTagged() {
  TFileTag &tags = User->FileTag;
  tags.Reindex();
  if (tags.FileCount == 0) return Embedded->Printf(TText::FileNoTagged);
  Embedded->Printf(TText::FileTaggedHeader);
  for (const FILETAG &tag : tags) ShowTag(*this, tag);
  ShowTagTotal(*this);
}

void TLibrary::DeleteTagged() {
  TFileTag &tags = User->FileTag;
  tags.Reindex();
  if (tags.FileCount == 0) return;
  Embedded->Printf(TText::FileToDetag, tags.FileCount);
  const std::string answer = Embedded->Input(LongestTagNumber);
  if (Embedded->AbortSession()) return;

  const int64_t number = LeadingNumber(answer);
  if (EqualsNoCase(answer, "A")) {
    RemoveAllTags(*this, true);
  } else if (number >= 1 && number <= tags.FileCount && tags.Select(number)) {
    tags.Remove();
  }
}

void TLibrary::DeleteAllTagged() {
  if (User->FileTag.FileCount != 0) RemoveAllTags(*this, false);
}
