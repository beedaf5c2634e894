// A list with one cursor.
#pragma once

#include <cstddef>
#include <list>
#include <utility>

// Owns its elements (a TCollection<T *> only refers to them); they stay where they are until removed. The moving
// operations return the element that is now current, or null and leave the cursor alone when there is none to move to.
// A range-for walks the list without touching the cursor.
template <typename T>
class TCollection {
 public:
  using value_type = T;
  using iterator = typename std::list<T>::iterator;
  using const_iterator = typename std::list<T>::const_iterator;

  TCollection() = default;
  TCollection(std::initializer_list<T> items) : Items(items) {}
  // A copied or moved list has its cursor on the first element.
  TCollection(const TCollection &other) : Items(other.Items) {}
  TCollection(TCollection &&other) noexcept : Items(std::move(other.Items)) { other.Clear(); }
  TCollection &operator=(TCollection other) noexcept {
    Items.swap(other.Items);
    Current = Items.begin();
    return *this;
  }

  size_t Elements() const { return Items.size(); }
  bool Empty() const { return Items.empty(); }

  // Appends. The new element becomes current, as with Insert.
  template <typename U = T>
  T &Add(U &&item) {
    Current = Items.emplace(Items.end(), std::forward<U>(item));
    return *Current;
  }

  // Inserts after the current element.
  template <typename U = T>
  T &Insert(U &&item) {
    Current = Items.emplace(Empty() ? Items.end() : std::next(Current), std::forward<U>(item));
    return *Current;
  }

  template <typename U = T>
  T &InsertBefore(U &&item) {
    Current = Items.emplace(Current, std::forward<U>(item));
    return *Current;
  }

  template <typename U = T>
  bool Replace(U &&item) {
    if (Empty()) return false;
    *Current = std::forward<U>(item);
    return true;
  }

  // The following element becomes current, else the preceding one.
  void Remove() {
    if (Empty()) return;
    Current = Items.erase(Current);
    if (Current == Items.end() && !Empty()) --Current;
  }

  // Leaves the cursor on the first element.
  template <typename Predicate>
  size_t RemoveIf(Predicate unwanted) {
    const size_t removed = Items.remove_if(unwanted);
    Current = Items.begin();
    return removed;
  }

  // Moves the elements from `from` on that match, asked in order, to the end of `other`, where they keep their memory.
  // Leaves the cursors on the first elements.
  template <typename Predicate>
  size_t MoveIf(const_iterator from, Predicate matches, TCollection &other) {
    size_t moved = 0;
    while (from != Items.cend()) {
      const auto element = from++;
      if (!matches(*element)) continue;
      other.Items.splice(other.Items.end(), Items, element);
      moved++;
    }
    Current = Items.begin();
    other.Current = other.Items.begin();
    return moved;
  }

  // Appends the first element of `spare`, holding what it held, or a new one when `spare` is empty; it becomes current.
  // Assigning it reuses the memory of an element taken off before.
  T &AddFrom(TCollection &spare) {
    if (spare.Empty()) return Add(T{});
    Items.splice(Items.end(), spare.Items, spare.Items.begin());
    spare.Current = spare.Items.begin();
    Current = std::prev(Items.end());
    return *Current;
  }

  void Clear() {
    Items.clear();
    Current = Items.end();
  }

  // Stable; the cursor stays on its element.
  template <typename Less>
  void Sort(Less less) {
    Items.sort(less);
  }

  T *Value() { return Empty() ? nullptr : &*Current; }
  const T *Value() const { return Empty() ? nullptr : &*Current; }
  T *First() { return MoveTo(Items.begin()); }
  T *Last() { return Empty() ? nullptr : MoveTo(std::prev(Items.end())); }
  T *Next() { return Empty() ? nullptr : MoveTo(std::next(Current)); }
  T *Previous() { return Current == Items.begin() ? nullptr : MoveTo(std::prev(Current)); }

  // Moves to the first element that matches.
  template <typename Predicate>
  T *Find(Predicate matches) {
    auto position = Items.begin();
    while (position != Items.end() && !matches(*position)) ++position;
    return MoveTo(position);
  }

  iterator begin() { return Items.begin(); }
  iterator end() { return Items.end(); }
  const_iterator begin() const { return Items.begin(); }
  const_iterator end() const { return Items.end(); }

 private:
  T *MoveTo(iterator position) {
    if (position == Items.end()) return nullptr;
    Current = position;
    return &*Current;
  }

  std::list<T> Items;
  iterator Current = Items.begin();  // end() exactly when the list is empty
};
