// One BBS menu. A menu file is a MENUHDR and then the MENUITEMs, in the order in which they are shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "vesk_api/collect.h"

// The colours of a new menu, as PC attributes.
inline constexpr uint8_t MenuGrey = 7;
inline constexpr uint8_t MenuYellow = 14;

struct [[gnu::packed]] MENUHDR {
  uint16_t Reserved1 = 0;
  TFixedText<32> Text;  // stored only
  uint16_t Reserved2 = 0;
  uint8_t Color = MenuYellow;
  uint8_t Hilight = MenuYellow;
  TFixedText<128> Prompt;
};
static_assert(sizeof(MENUHDR) == 166);

struct [[gnu::packed]] MENUITEM {
  uint16_t Reserved = 0;
  TFixedText<128> Display;
  uint8_t Color = MenuGrey;
  uint8_t Hilight = MenuYellow;
  TFixedText<16> Key;
  uint16_t Command = 0;  // 0 only displays
  TFixedText<128> Argument;
  uint16_t Level = 0;
  uint32_t AccessFlags = 0;
  uint32_t DenyFlags = 0;
  uint8_t Automatic = 0;  // runs without a key press
  uint8_t FirstTime = 0;  // only the first time that the menu is shown
};
static_assert(sizeof(MENUITEM) == 290);

// The inherited fields are the current item.
class TMenu : public MENUITEM {
 public:
  // Insert keeps the header and the current item, and puts the file's items after that item.
  enum class Mode { Replace, Insert };
  enum class Blank { Item, ItemAndHeader };

  std::string Path;
  std::string LanguagePath;  // when not empty it is tried first, and saved into
  MENUHDR Header;

  // The menu "MAIN" is the file main.mnu. A failure changes nothing.
  [[nodiscard]] bool Load(std::string_view name, Mode mode = Mode::Replace);
  [[nodiscard]] bool Save(std::string_view name) const;
  // The same for exactly this file.
  [[nodiscard]] bool LoadFile(std::string_view path, Mode mode = Mode::Replace);
  [[nodiscard]] bool SaveFile(std::string_view path) const;

  void New(Blank what = Blank::Item);
  // These change nothing when there is no such item.
  bool First() { return Show(Items.First()); }
  bool Next() { return Show(Items.Next()); }
  bool Previous() { return Show(Items.Previous()); }
  bool Check(std::string_view key);

  void Add() { Items.Add(Record()); }
  void Insert() { Items.Insert(Record()); }  // after the current item
  bool Update() { return Items.Replace(Record()); }
  bool Delete();

  // A range-for walks the items and leaves the current one alone.
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }

 private:
  bool Show(const MENUITEM *item);
  MENUITEM Record() const;

  TCollection<MENUITEM> Items;
};
