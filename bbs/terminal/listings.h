// The engine of every full-screen list: pages of rows, and a bar that the caller moves over them.
#pragma once

#include <cstddef>
#include <vector>

#include "bbs/terminal/context.h"

// A list derives from TListingsOf below, fills `Items` in Begin and draws them. Keys: Up or Ctrl-E, Down or Ctrl-X,
// Ctrl-V and Ctrl-Y for pages, Enter selects, Space tags, X leaves.
class TListings : public TSessionContext {
 public:
  explicit TListings(const TSessionContext &context, int firstRow = 4) : TSessionContext(context), FirstRow(firstRow) {}
  virtual ~TListings() = default;

  // Returns `Selected`. An empty list draws nothing; any other leaves the screen clear.
  bool Run();

 protected:
  const int FirstRow;  // the screen row on which a page begins
  size_t Current = 0;  // the entry under the bar; within PrintLine, the one to print. Begin may set it.
  bool Selected = false;
  bool Done = false;
  bool Redraw = false;  // draw the page again before the next key
  bool Titles = false;  // and the titles with it

  int FooterRow() const;  // the first below the page
  size_t PageLength() const { return FooterRow() - FirstRow; }
  int Row() const { return FirstRow + static_cast<int>(Current % PageLength()); }  // of the bar
  // For after anything that has used the screen.
  void RedrawAll() { Redraw = Titles = true; }

  // A list that is found as it is read may give fewer than it holds, but never fewer than reach a page past the bar.
  virtual size_t Count() const = 0;
  virtual void Begin() {}
  virtual void PrintTitles() {}  // clears the screen, and prints header and footer
  virtual void PrintLine() {}    // with its line end
  virtual void PrintCursor(int /*row*/) {}
  virtual void RemoveCursor(int /*row*/) {}
  virtual size_t DrawScreen();  // returns the number of rows

  virtual void Up();
  virtual void Down();
  virtual void PageUp();
  virtual void PageDown();
  virtual void Select() { Selected = Done = true; }
  virtual void Tag() {}
  virtual void DownloadTag() {}  // has no key, unless OtherKey gives it one
  virtual void Exit() { Done = true; }
  virtual void OtherKey(int /*key*/) {}  // as TEmbedded::ReadKey gives it, but letters in upper case

 private:
  size_t PageStart() const { return Current - Current % PageLength(); }
  void DrawAgain();
  void ClearPage();
  void MoveTo(size_t entry);
  void Obey(int key);
};

template <typename Entry>
class TListingsOf : public TListings {
 public:
  using TListings::TListings;

  // The entry that `Current` names: after Run, the one chosen.
  Entry &Item() { return Items[Current]; }

 protected:
  std::vector<Entry> Items;

  size_t Count() const final { return Items.size(); }
};
