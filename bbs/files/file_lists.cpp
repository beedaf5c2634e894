// TLibrary: lists of files, line by line and full-screen, the details of one, and showing its text.
#include "bbs/files/caller_transfer.h"
#include "bbs/files/catalogue.h"
#include "bbs/files/home.h"
#include "bbs/files/library.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "vesk_api/file_list.h"
#include "vesk_api/language.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

constexpr int HeaderRows = 2;
constexpr int DetailRows = 10;
constexpr int TagNoticeColumn = 29;
// A size of 123456 KB has six digits, two more than this, so PrintRow cuts the description to 50 +
// 4 - 6 = 48 characters.
constexpr size_t SizeDigits = 4;
constexpr size_t DescriptionWidth = 50;

// A match also leaves the user's tag list on that tag, which Tag in the listing below relies on
// when it calls Remove.
bool IsTagged(const TSessionContext &caller, const TFileEntry &file) {
  return FindTag(caller.User->FileTag, TagKeyOf(file));
}

void PrintHeader(TEmbedded &terminal) {
  terminal.ClearScreen();
  terminal.Printf(TText::FileListHeader);
}

void PrintRow(const TSessionContext &caller, const TFileEntry &file) {
  const int64_t size = Kilobytes(file.Size);
  // Only the first line of the description fits in the row; PrintFiles prints the others below it.
  std::string_view text = file.Description.Empty() ? std::string_view() : *file.Description.begin();
  // A long size takes its room from the description, so that the row does not wrap.
  if (const size_t digits = std::to_string(size).size(); digits > SizeDigits)
    text = text.substr(0, DescriptionWidth + SizeDigits - digits);
  const TFileDate &date = file.UploadDate;
  caller.Embedded->Printf(IsTagged(caller, file) ? TText::FileListTagged : TText::FileListNormal, file.Name, size,
                          date.Day, date.Month, date.Year % 100, text);
}

void PrintFiles(TLibrary &library, TFileBase &files) {
  TEmbedded &terminal = *library.Embedded;
  // Starting with MoreNewPage makes the first line bring its own header.
  int count = MoreNewPage;
  // Called before a line is printed rather than after, so that a new page begins only when there
  // is something to put on it.
  const auto beginLine = [&] {
    if (count == MoreStop || terminal.AbortSession()) return false;
    if (count == MoreNewPage) {
      PrintHeader(terminal);
      count = HeaderRows;
    }
    return true;
  };
  for (bool more = files.First(); more && beginLine(); more = files.Next()) {
    PrintRow(library, files);
    count = library.MoreQuestion(count);
    // Steps over the first description line, which PrintRow has already shown, so that Next begins
    // with the second.
    files.Description.First();
    for (const std::string *line = files.Description.Next(); line && beginLine(); line = files.Description.Next()) {
      terminal.Printf(TText::FileListComment, *line);
      count = library.MoreQuestion(count);
    }
  }
  // Holds the last page before the screen is used for something else. A single row leaves the
  // count at 3 and needs no pause. Passing ScreenLines puts the count beyond the limit, so that
  // MoreQuestion asks at once unless the user has turned it off.
  if (count > HeaderRows + 1) library.MoreQuestion(terminal.ScreenLines);
}

// Holds no entries of its own: each is read when it is needed.
class TFileListing : public TListings {
 public:
  TFileListing(TLibrary &library, TFileBase &files)
      : TListings(library, HeaderRows + 1), Library(library), Files(files) {}

 private:
  // The engine looks no further than the page after the bar's, so the list is found no further than that.
  size_t Count() const override { return Files.ResultCount(Current + 2 * PageLength() + 1); }

  // Blank when it has been deleted meanwhile.
  const TFileEntry &Item() {
    // The same record is refilled on each call for the row in Current, so a reference to an
    // earlier item shows the new one after the next read.
    if (!Files.ReadResult(Current)) Files.Clear();
    return Files;
  }

  void PrintTitles() override {
    PrintHeader(*Embedded);
    Embedded->PrintfAt(FooterRow(), 1, TText::FileListSeparator);
    Embedded->Printf(TText::FileListDescription1);
    Embedded->Printf(TText::FileListDescription2);
  }

  void PrintLine() override { PrintRow(*this, Item()); }
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 2, INVERSE "%-12.12s" YELLOW, Item().Name); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 2, YELLOW "%-12.12s" YELLOW, Item().Name); }

  void Select() override {
    Library.FileDetails(Item());
    // The details cleared the screen, so the list has to be drawn again.
    RedrawAll();
  }

  void Tag() override {
    const TFileEntry &file = Item();
    TFileTag &tags = User->FileTag;
    if (IsTagged(*this, file)) {
      // Removes the tag on which IsTagged has just left the list.
      tags.Remove();
    } else if (!Library.TagFile(file)) {
      // A refusal prints its message over the list, so the whole screen is drawn again instead of
      // one row.
      return RedrawAll();
    }
    // From here only the notice and the current row are rewritten. ClrEol wipes the rest of an
    // older, longer notice, or all of it when the last tag is gone.
    Embedded->MoveCursor(1, TagNoticeColumn);
    if (tags.FileCount != 0)
      Embedded->Printf(" " LIGHT_CYAN "CTRL-T " YELLOW "downloads tagged files (%d tagged).", tags.FileCount);
    Embedded->ClrEol();
    Embedded->PrintfAt(Row(), 1, IsTagged(*this, file) ? YELLOW "*%-12.12s*" : YELLOW " %-12.12s ", file.Name);
    // The row was just printed in plain colours, which covered the bar.
    PrintCursor(Row());
  }

  void DownloadTag() override {
    if (User->FileTag.FileCount == 0) return;
    Embedded->Printf("\f\n");
    // The second argument has no effect here, as it matters only when Download has to ask for
    // names.
    Library.Download(&User->FileTag, false);
    RedrawAll();
  }

  void DownloadItem() {
    Embedded->Printf("\f\n");
    PrintRow(*this, Item());
    Library.DownloadFile(Item());
    RedrawAll();
  }

  void OtherKey(int key) override {
    if (key == Ctrl('T')) DownloadTag();
    if (key == Ctrl('D')) DownloadItem();
  }

  TLibrary &Library;
  TFileBase &Files;
};

void PrintDetails(const TSessionContext &caller, const TFileEntry &file) {
  TEmbedded &terminal = *caller.Embedded;
  const TFileDate &made = file.FileDate;
  const TFileDate &added = file.UploadDate;
  terminal.ClearScreen();
  terminal.Printf(LIGHT_GREEN "   File Name: " YELLOW "%-32.32s  ", file.Name);
  terminal.Printf(LIGHT_GREEN "       Date: " YELLOW "%02d/%02d/%02d\n", made.Day, made.Month, made.Year % 100);
  terminal.Printf(LIGHT_GREEN "     Library: " YELLOW "%-32.32s  ", file.Area);
  terminal.Printf(LIGHT_GREEN "       Time: " YELLOW "%02d:%02d\n", made.Hour, made.Minute);
  terminal.Printf(LIGHT_GREEN "Size (bytes): " YELLOW "%lu\n", file.Size);
  terminal.Printf(LIGHT_GREEN " Uploaded by: " YELLOW "%-32.32s  ", file.Uploader);
  terminal.Printf(LIGHT_GREEN " Downloaded: " YELLOW "%lu " LIGHT_GREEN "times\n", file.DlTimes);
  // Pads an empty string to 54 columns, which moves the label to the right.
  terminal.Printf(LIGHT_GREEN "%54sAdded: " YELLOW "%02d/%02d/%02d %02d:%02d\n", "", added.Day, added.Month,
                  added.Year % 100, added.Hour, added.Minute);

  const uint64_t minutes = RoundedTransferMinutes(caller, file.Size);
  terminal.Printf("\n" LIGHT_GREEN "Approximate download time: " YELLOW);
  terminal.Printf(minutes == 0 ? "< 1 " LIGHT_GREEN "minute.\n\n" : "%ld " LIGHT_GREEN "%s.\n\n", minutes,
                  MinutesWord(minutes));

  if (!file.Description.Empty()) terminal.Printf(LIGHT_GREEN "Description:\n" YELLOW);
  // The details above the description count as lines already used on this screen.
  int count = DetailRows;
  for (const std::string &line : file.Description) {
    terminal.Printf("%s\n", line);
    count = terminal.MoreQuestion(count);
    if (count == MoreStop || terminal.AbortSession()) break;
  }
}

}  // namespace

void TLibrary::ListFiles(TFileBase *list) {
  if (!list) return ListResults(Range::Current, &TFileBase::OrderByName);
  // Looks for one result only, which is enough to tell an empty list from a long one without
  // searching it to the end.
  if (list->ResultCount(1) == 0) {
    Embedded->Printf(TText::FileListNoFilesFound);
  } else if (FullScreenLists()) {
    TFileListing(*this, *list).Run();
  } else {
    PrintFiles(*this, *list);
  }
}

int TLibrary::MoreQuestion(int count) {
  if (count == MoreStop || count == MoreNonStop || !Embedded->More) return count;
  // With 24 screen lines, counts up to 22 are returned and the question comes at 23, which leaves
  // room for the prompt.
  if (++count < Embedded->ScreenLines - 1) return count;

  for (;;) {
    Embedded->Printf(TText::FileListMoreQuestion);
    const char key = Embedded->InputKey();
    // The count goes back unchanged; the loops that call this check for the abort themselves.
    if (Embedded->AbortSession()) return count;
    Embedded->Printf(TText::FileListDeleteMoreQuestion);
    // The keys come from the first letter of the texts in the user's language, so a translation
    // changes them without a change here.
    const auto is = [&](TText id) { return key == AsciiUpper(*Language->Text(id)); };
    if (key == '\0' || is(TText::Continue)) return MoreNewPage;
    if (is(TText::Quit)) return MoreStop;
    if (is(TText::NonStop)) return MoreNonStop;
    // After tagging, as after an unknown key, the question is put again, since the page is still
    // waiting.
    if (is(TText::FileListTagKey)) TagListed();
  }
}

void TLibrary::FileDetails(const TFileEntry &entry) {
  PrintDetails(*this, entry);
  char key = 0;
  // A zero key leaves the loop as X does, and neither of the actions below is then taken.
  do {
    Embedded->Printf("\n" LIGHT_CYAN "(D)ownload now, (T)ag for download later, or e(X)it? ");
    key = Embedded->InputKey(InputHotKey);
  } while (key != '\0' && !Contains("DTX", key));
  if (key == 'D') DownloadFile(entry);
  if (key == 'T') TagFile(entry);
}

bool TLibrary::TagFile(const TFileEntry &entry) {
  const auto tag = TagOfEntry(*this, entry);
  if (!tag) RefuseFile(entry);
  // There are two ways to fail: without the right the caller is told by RefuseFile, while a tag
  // that could not be added gives false with no message from here.
  return tag && AddTag(User->FileTag, *tag) != 0;
}

// With a pause, since a list is about to draw over it.
void TLibrary::RefuseFile(const TFileEntry &entry) {
  Embedded->Printf(TText::NoFileHere, entry.Name);
  Embedded->Printf(PAUSE);
}

void TLibrary::TypeFile() {
  Embedded->Printf(TText::DisplayWhichFile);
  const std::string answer = Embedded->Input(decltype(TFileEntry::Name)::MaxLength);
  Embedded->Printf("\n");
  std::string_view words = answer;
  // Only the first word is looked up, but the refusal at the end repeats the answer as typed.
  const std::string_view name = TakeWord(words);
  if (name.empty() || Embedded->AbortSession()) return;

  const auto area = AreaWithRight(*this, MayDownload, Area.Key);
  // Bound to the current area and to the right to download, so a caller who may merely enter the
  // area can't read its files here.
  TFileBase base = OpenCatalogue(*this, MayDownload, Area.Key);
  if (area && base.Read(name)) {
    const auto show = [&](const std::string &path) {
      if (Embedded->DisplayUntrustedFile(path)) return true;
      Log->Write("!File %s not found", path.empty() ? base.Name.Str() : path);
      return false;
    };
    // The entry's own full path is tried first, then the place where the area would keep the file.
    // Each miss is logged, and the caller sees one refusal only after both have failed.
    if ((!base.Complete.empty() && show(AdjustPath(base.Complete))) || show(PathInArea(*area, base.Name))) return;
  }
  Embedded->Printf(TText::NoFileHere, answer);
}
