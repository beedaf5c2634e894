// TLibrary: the searches and the sorted lists.
#include "bbs/files/catalogue.h"
#include "bbs/files/library.h"
#include "bbs/terminal/embedded.h"
#include "vesk_api/user.h"

namespace {

constexpr size_t LongestSearchText = 31;

}  // namespace

TLibrary::Range TLibrary::SearchRange() {
  for (;;) {
    Embedded->Printf("\n" LIGHT_GREEN "Which Libraries would you like included in the list of search?\n\n");
    Embedded->Printf("  " LIGHT_CYAN "C " YELLOW "... Current Library (%s)\n", Area.Key);
    Embedded->Printf("  " LIGHT_CYAN "A " YELLOW "... All Libraries\n\n");
    Embedded->Printf(LIGHT_CYAN "Select an option, X to exit, or RETURN for the current Library: ");
    const char key = Embedded->InputKey(InputHotKey);
    if (key == 'X' || Embedded->AbortSession()) return Range::Exit;
    if (key == 'A') return Range::All;
    if (key == 'C' || key == '\0') return Range::Current;
  }
}

void TLibrary::ListResults(Range range, const std::function<void(TFileBase &)> &build) {
  if (range == Range::Exit) return;
  TFileBase base = range == Range::All ? OpenCatalogue(*this, MayEnter) : OpenCatalogue(*this, MayEnter, Area.Key);
  if (!base.IsOpen()) return;
  Embedded->UnbufferBytes();
  build(base);
  ListFiles(&base);
}

void TLibrary::Search(std::string_view question, void (TFileBase::*search)(std::string_view)) {
  Embedded->Printf(question);
  const std::string text = Embedded->Input(LongestSearchText);
  if (text.empty() || Embedded->AbortSession()) return;
  ListResults(SearchRange(), [&](TFileBase &base) { (base.*search)(text); });
}

void TLibrary::ListRecentFiles() {
  ListResults(SearchRange(), [](TFileBase &base) { base.SortByDate(0); });
}

void TLibrary::SearchNewFiles() {
  ListResults(SearchRange(), [&](TFileBase &base) { base.SortByDate(User->LastCall); });
}

void TLibrary::ListDownloadedFiles() { ListResults(SearchRange(), &TFileBase::SortByDownload); }

void TLibrary::SearchFileName() {
  Search("\n" LIGHT_GREEN
         "Enter the file name to find, below.\n\n"
         "You may specify \"wildcards\" such as *.ANS or LA*.ZIP for more exact searches.\n\n" LIGHT_CYAN
         "Search file name: ",
         &TFileBase::SearchFile);
}

void TLibrary::SearchKeyword() {
  Search("\n" LIGHT_CYAN "On the line below, enter your keyword list, ? for help, or RETURN to exit.\n: ",
         &TFileBase::SearchKeyword);
}

void TLibrary::SearchText() {
  Search("\n" LIGHT_CYAN "Enter the text to search, ? for help, or RETURN to exit.\n: ", &TFileBase::SearchText);
}
