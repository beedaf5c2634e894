/*
 * Loads, edits and saves menu files, each a MENUHDR followed by MENUITEM records. The inherited
 * MENUITEM fields are a copy of the current item in Items, which Show refreshes and New blanks.
 * Load tries the language's directory before Path, while Save uses only the language's directory
 * if one is set.
 */
#include "vesk_api/menu.h"

#include "vesk_api/support/file.h"
#include "vesk_api/support/path.h"
#include "vesk_api/support/text.h"

namespace {

constexpr std::string_view MenuExtension = ".mnu";

std::string MenuFile(std::string_view directory, std::string_view name) {
  std::string path = JoinPath(AdjustPath(directory), AdjustPath(name));
  // The extension counts wherever it stands in the name, in any letter case.
  if (!ContainsNoCase(name, MenuExtension)) path += MenuExtension;
  return WithLowerCaseName(path);
}

}  // namespace

bool TMenu::Load(std::string_view name, Mode mode) {
  if (!LanguagePath.empty() && LoadFile(MenuFile(LanguagePath, name), mode)) return true;
  return LoadFile(MenuFile(Path, name), mode);
}

bool TMenu::Save(std::string_view name) const {
  return SaveFile(MenuFile(LanguagePath.empty() ? Path : LanguagePath, name));
}

bool TMenu::LoadFile(std::string_view path, Mode mode) {
  const auto contents = ReadFile(path);
  if (!contents || contents->size() < sizeof(MENUHDR)) return false;
  const std::string_view bytes = *contents;
  if (mode == Mode::Replace) {
    Items.Clear();
    New();
    Header = RecordFrom<MENUHDR>(bytes);
  }

  // Kept by address to find the same item again after the inserts, so Insert must not move items
  // in memory. It is null for an empty list; the search then finds nothing and the fields stay as
  // they are.
  const MENUITEM *current = Items.Value();
  // An incomplete record at the end is ignored.
  for (size_t offset = sizeof(MENUHDR); offset + sizeof(MENUITEM) <= bytes.size(); offset += sizeof(MENUITEM)) {
    Items.Insert(RecordFrom<MENUITEM>(bytes.substr(offset)));
  }
  Show(mode == Mode::Replace ? Items.First() : Items.Find([&](const MENUITEM &item) { return &item == current; }));
  return true;
}

bool TMenu::SaveFile(std::string_view path) const {
  MENUHDR header = Header;
  header.Reserved1 = header.Reserved2 = 0;
  TScratchFile file(path);
  file.Write(BytesOf(header));
  for (const MENUITEM &item : Items) file.Write(BytesOf(item));
  return file.Commit(Durability::Synced);
}

void TMenu::New(Blank what) {
  static_cast<MENUITEM &>(*this) = {};
  if (what == Blank::ItemAndHeader) Header = {};
}

bool TMenu::Check(std::string_view key) {
  return Show(Items.Find([&](const MENUITEM &item) { return EqualsNoCase(item.Key, key); }));
}

bool TMenu::Delete() {
  const bool hadItem = !Items.Empty();
  Items.Remove();
  // With no item left to show, the fields would otherwise keep the removed one.
  if (!Show(Items.Value())) New();
  return hadItem;
}

bool TMenu::Show(const MENUITEM *item) {
  if (item) static_cast<MENUITEM &>(*this) = *item;
  return item != nullptr;
}

MENUITEM TMenu::Record() const {
  MENUITEM item = *this;
  item.Reserved = 0;
  return item;
}
