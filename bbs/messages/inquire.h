// The search for messages across the areas: those to the caller, or those that hold a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bbs/messages/area_view.h"
#include "bbs/terminal/context.h"

enum class InquireKind { Personal, Unreceived, Text };
enum class InquireAction { Ask, Read, List };
enum class InquireRange { Ask, All, Tagged, Current };

// One object serves one query. It looks only into areas that the caller may read, and moves no last-read pointer.
class TInquire : public TSessionContext {
 public:
  InquireAction Action = InquireAction::Ask;
  InquireRange Range = InquireRange::Ask;

  // Borrows the caller's current area.
  TInquire(const TSessionContext &context, TMsgData &currentArea, InquireKind kind);

  // Asks what is not set, and shows the matches.
  void Query();

 private:
  std::optional<char> AskOption(std::string_view keys);
  bool SearchRange();
  bool SearchAction();
  bool AskText();
  std::vector<std::string> KeysInRange();

  TMsgData &Area() { return Range == InquireRange::Current ? CurrentArea : Areas; }
  TAreaView View() { return {*this, Area(), *Msg, ViewedIn::Search}; }
  bool Enter(size_t index);
  void ShowProgress(bool onNewLine);
  bool Matches(uint32_t number);
  bool Stopped(uint32_t examined);
  bool Scan(uint32_t from, bool forward);
  bool ScanAreas(size_t index, bool forward, bool onNewLine);
  bool First();
  bool Step(bool forward);

  void DisplayCurrent();
  void ReadMatches();
  void ListMatches();

  const InquireKind Kind;
  std::string Text;
  bool Stop = false;  // the caller has broken off the search; it stays so

  TMsgData &CurrentArea;
  std::vector<std::string> Keys;    // of the areas in the range
  TMsgData Areas;                   // the one being searched, unless the range is the current area
  std::unique_ptr<TMailStore> Msg;  // its base

  // The last match.
  size_t KeyIndex = 0;
  uint32_t Current = 0;
};
