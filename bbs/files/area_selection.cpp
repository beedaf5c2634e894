// TLibrary: the current area, and choosing it at the prompt or from a list.
#include <algorithm>

#include "bbs/files/catalogue.h"
#include "bbs/files/library.h"
#include "bbs/terminal/embedded.h"
#include "bbs/terminal/listings.h"
#include "bbs/terminal/questions.h"
#include "bbs/terminal/starting_area.h"
#include "vesk_api/config.h"
#include "vesk_api/log.h"
#include "vesk_api/support/text.h"
#include "vesk_api/user.h"

namespace {

// Counted as lines already on the screen when a page starts, so the "more" question allows for the
// header.
constexpr int HeaderRows = 3;

using TAreas = std::vector<FILES>;

void PrintArea(TEmbedded &terminal, const FILES &area) {
  terminal.Printf(TText::FileAreaList, area.Key, area.ActiveFiles, area.Display);
}

void PrintHeader(TEmbedded &terminal) {
  terminal.ClearScreen();
  terminal.Printf(TText::FileAreaHeader);
}

// With `ownPages`, each page begins on a clear screen.
void PrintAreas(TEmbedded &terminal, const TAreas &areas, bool ownPages) {
  ownPages ? PrintHeader(terminal) : terminal.Printf(TText::FileAreaHeader);
  int count = HeaderRows;
  // MoreQuestion returns either a new line count or a marker. MoreStop ends the list, and
  // MoreNewPage is turned back into a plain count before the next row.
  for (auto area = areas.begin(); area != areas.end() && count != MoreStop && !terminal.AbortSession(); ++area) {
    if (count == MoreNewPage && ownPages) {
      PrintHeader(terminal);
      count = HeaderRows;
    }
    PrintArea(terminal, *area);
    count = terminal.MoreQuestion(count);
  }
}

class TFileAreaListing : public TListingsOf<FILES> {
 public:
  // CurrentArea refers to the library's own Area and is not a copy, so the library must outlive
  // the listing.
  TFileAreaListing(const TLibrary &library, TAreas areas) : TListingsOf(library), CurrentArea(library.Area) {
    Items = std::move(areas);
  }

 private:
  void Begin() override {
    // The bar starts on the current area. If that area is not among the items, the index equals
    // Count(), and the bar goes to the first row of the last page: with 45 items and pages of 20,
    // (45 - 1) / 20 * 20 = 40. An empty list keeps 0.
    Current = std::ranges::find(Items, CurrentArea.Key, &FILES::Key) - Items.begin();
    if (Current == Count() && Current != 0) Current = (Count() - 1) / PageLength() * PageLength();
  }

  void PrintTitles() override {
    PrintHeader(*Embedded);
    Embedded->PrintfAt(FooterRow(), 1, TText::FileAreaSeparator);
    Embedded->Printf(TText::FileAreaDescription1);
    Embedded->Printf(TText::FileAreaDescription2);
  }

  void PrintLine() override { PrintArea(*Embedded, Item()); }
  void PrintCursor(int row) override { Embedded->PrintfAt(row, 1, TText::FileAreaCursor, Item().Key); }
  void RemoveCursor(int row) override { Embedded->PrintfAt(row, 1, TText::FileAreaKey, Item().Key); }

  const FILES &CurrentArea;
};

}  // namespace

TLibrary::TLibrary(const TSessionContext &context) : TSessionContext(context), Area(context.Cfg->SystemPath) {
  ChooseStartingArea(*this, Area);
}

bool TLibrary::FullScreenLists() const { return User->FullScreenLists && Embedded->HasGraphics(); }

// The argument serves as the first answer, and clearing it makes later rounds ask. A word is tried
// as a key first, then as a pattern. When neither leads to a choice, an argument gives up with
// false, while a typed word brings the prompt back.
bool TLibrary::SelectArea(std::string_view argument) {
  for (std::string answer(argument);; answer.clear()) {
    const bool typed = answer.empty();
    if (typed) {
      Embedded->Printf(TText::FileAreaRequest);
      answer = Embedded->Input(Area.Key.MaxLength, InputField);
    }
    if (answer.empty() || Embedded->AbortSession()) return false;

    if (answer == "?") {
      if (OfferAreas({})) return true;
    } else if (answer == "[" || answer == "]") {
      if (StepArea(answer == "]")) return true;
    } else {
      if (TryArea(answer) || OfferAreas(answer)) return true;
      if (!typed) return false;
    }
  }
}

// Lists the areas whose key or description holds the pattern. True when the caller picked one.
bool TLibrary::OfferAreas(std::string_view pattern) {
  TAreas areas = AreasWithRight(*this, MayEnter);
  if (!pattern.empty()) {
    std::erase_if(areas, [&](const FILES &area) {
      return !ContainsNoCase(area.Key, pattern) && !ContainsNoCase(area.Display, pattern);
    });
  }
  if (areas.empty() && !pattern.empty()) {
    Embedded->Printf(TText::FileAreaNotAvailable);
  } else if (FullScreenLists()) {
    TFileAreaListing listing(*this, std::move(areas));
    // TryArea reads the area again, so one that was removed or barred while the list was open
    // gives false.
    return listing.Run() && TryArea(listing.Item().Key);
  } else {
    PrintAreas(*Embedded, areas, pattern.empty());
  }
  return false;
}

// Walks with a record of its own, so Area stays as it is until TryArea succeeds. Areas that the
// caller may not enter are passed over, and reaching either end gives false.
bool TLibrary::StepArea(bool forward) {
  TFileData walk(Cfg->SystemPath);
  bool more = walk.Read(Area.Key, false);
  while (more) {
    more = forward ? walk.Next() : walk.Previous();
    if (more && MayEnter(*User, walk)) return TryArea(walk.Key);
  }
  return false;
}

bool TLibrary::TryArea(std::string_view key) {
  const auto area = AreaWithRight(*this, MayEnter, key);
  if (!area) return false;
  Area.Struct2Class(*area);
  // Must follow the copy, which overwrites the paths with those of the stored record.
  Area.NormalisePaths();
  User->LastFileArea = Area.Key;
  UpdateUser(*this);
  Log->Write(":File Area: %s - %s", Area.Key, Area.Display);
  return true;
}
