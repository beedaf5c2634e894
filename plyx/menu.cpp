// Defining menu trees and searching them.
#include "plyx/menu.h"

#include <algorithm>

#include "plyx/window.h"

namespace plyx {
namespace {

template <typename Predicate>
MenuItemRecord *searchtree(MenuRecord *menu, Predicate wanted) {
  if (menu == nullptr) return nullptr;
  for (auto item = menu->items.rbegin(); item != menu->items.rend(); ++item) {
    if (wanted(*item)) return &*item;
    if (MenuItemRecord *found = searchtree(item->submenu.get(), wanted)) return found;
  }
  return nullptr;
}

}  // namespace

ErrorCode wmenubeg(int top, int left, int bottom, int right, int boxType, int borderAttr, int windowAttr,
                   std::function<void()> openFunction) {
  if (_winfo.itemDepth < _winfo.menuDepth) return wresult(ErrMenuOrder);
  MenuRecord *parent = _winfo.menuDepth > 0 ? _winfo.menuCurrent : nullptr;
  std::unique_ptr<MenuRecord> &owner =
      parent != nullptr ? parent->items.back().submenu : _winfo.menuTrees.emplace_back();
  owner = std::make_unique<MenuRecord>(MenuRecord{top, left, bottom, right, boxType, mapattr(borderAttr),
                                                  mapattr(windowAttr), std::move(openFunction), parent});
  _winfo.menuCurrent = owner.get();
  _winfo.menuRoot = _winfo.menuTrees.back().get();
  ++_winfo.menuDepth;
  return wresult(Success);
}

ErrorCode wmenubegc() {
  if (_winfo.active == nullptr) return wresult(ErrNoWindow);
  const WindowRecord &window = *_winfo.active;
  const ErrorCode code = wmenubeg(window.top, window.left, window.bottom, window.right, window.boxType,
                                  window.borderAttr, window.windowAttr);
  if (code == Success) _winfo.menuCurrent->inWindow = true;
  return code;
}

ErrorCode wmenuitem(int row, int col, std::string_view text, int selectChar, int tag, int flags,
                    std::function<void()> selectFunction, int hotKey, int helpCategory) {
  if (_winfo.menuDepth == 0) return wresult(ErrMenuNotBegun);
  _winfo.menuCurrent->items.push_back({row, col, text, static_cast<char>(selectChar), tag, flags,
                                       std::move(selectFunction), hotKey, helpCategory, nullptr});
  _winfo.itemDepth = _winfo.menuDepth;
  return wresult(Success);
}

ErrorCode wmenuend(int initialTag, int menuType, int barWidth, int textPos, int textAttr, int selectAttr, int noselAttr,
                   int barAttr) {
  if (_winfo.menuDepth == 0 || _winfo.itemDepth < _winfo.menuDepth) return wresult(ErrMenuOrder);
  MenuRecord &menu = *_winfo.menuCurrent;
  if (std::ranges::count(menu.items, initialTag, &MenuItemRecord::Tag) == 0) return wresult(ErrInitialTag);

  menu.initialTag = initialTag;
  menu.menuType = menuType;
  menu.barWidth = std::max(0, std::min(barWidth, menu.right - menu.left + 1 - 2 * borderwidth(menu.boxType)));
  menu.textPos = std::clamp(textPos, 0, menu.barWidth);
  menu.textAttr = mapattr(textAttr);
  menu.selectAttr = mapattr(selectAttr);
  menu.noselAttr = mapattr(noselAttr);
  menu.barAttr = mapattr(barAttr);

  _winfo.menuCurrent = menu.parent != nullptr ? menu.parent : _winfo.menuRoot;
  --_winfo.menuDepth;
  --_winfo.itemDepth;
  return wresult(Success);
}

MenuItemRecord *wmenuicurr() { return _winfo.menuCurrent != nullptr ? _winfo.menuCurrent->current : nullptr; }

MenuItemRecord *wmenuifind(int tag) {
  MenuItemRecord *found = searchtree(_winfo.menuRoot, [tag](const MenuItemRecord &item) { return item.Tag == tag; });
  wresult(_winfo.menuCurrent == nullptr ? ErrNoMenu : found == nullptr ? ErrNotFound : Success);
  return found;
}

MenuItemRecord *wmenuihotkey(int key) {
  return searchtree(_winfo.menuRoot, [key](const MenuItemRecord &item) {
    return key != 0 && item.hotKey == key && item.Selectable() && item.selectFunction;
  });
}

}  // namespace plyx
