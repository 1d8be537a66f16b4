#pragma once
// A doubly linked list of fixed-size pages of plain values. Appends never move what is stored and an
// insert moves at most one page's values, so entity lists of blocks stay cheap to grow.

#include <cstddef>
#include <cstring>

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/memory/OdMemoryAllocator.h"
#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"

template <class T, class A = OdMemoryAllocator<T>>
class OdLinkedArray {
 public:
  struct Page {
    Page* next;
    Page* prev;
    OdUInt32 count;
    T* items() noexcept { return reinterpret_cast<T*>(this + 1); }
    const T* items() const noexcept { return reinterpret_cast<const T*>(this + 1); }
    // OdError 28 when the index is outside the page.
    T& at(OdUInt32 index) {
      if (index >= count) throw OdError(eInvalidIndex);
      return items()[index];
    }
    const T& at(OdUInt32 index) const {
      if (index >= count) throw OdError(eInvalidIndex);
      return items()[index];
    }
  };
  static_assert(sizeof(Page) % alignof(T) == 0, "values follow the page header");

  // A page and an index in it; it holds an entry when the page is not null and the index is below
  // the page's count, and is at the end otherwise.
  struct Position {
    Page* page = nullptr;
    OdUInt32 index = 0;
    bool holdsEntry() const noexcept { return page && index < page->count; }
    bool operator==(const Position& other) const noexcept { return page == other.page && index == other.index; }
  };

  explicit OdLinkedArray(OdUInt32 pageCapacity) : m_capacity(pageCapacity ? pageCapacity : 1) {}
  ~OdLinkedArray() { clear(); }
  OdLinkedArray(const OdLinkedArray&) = delete;
  OdLinkedArray& operator=(const OdLinkedArray&) = delete;

  OdUInt32 size() const noexcept { return m_size; }
  bool isEmpty() const noexcept { return m_size == 0; }
  OdUInt32 pageCount() const noexcept { return m_pageCount; }
  OdUInt32 pageCapacity() const noexcept { return m_capacity; }
  Page* firstPage() const noexcept { return m_first; }
  Page* lastPage() const noexcept { return m_last; }

  Position begin() const noexcept { return Position{m_first, 0}; }
  // Just behind the last entry: the last page at its count.
  Position endPosition() const noexcept { return Position{m_last, m_last ? m_last->count : 0}; }

  // One step forward; on the last page the index stays at its count, which is the end.
  static void stepForward(Position& position) noexcept {
    if (!position.page) return;
    ++position.index;
    while (position.index >= position.page->count && position.page->next) {
      position.index -= position.page->count;
      position.page = position.page->next;
    }
  }
  // One step backward; from the very first entry the position ends up at the end.
  static void stepBackward(Position& position) noexcept {
    if (!position.page) return;
    while (position.index == 0 && position.page->prev) {
      position.page = position.page->prev;
      position.index = position.page->count;
    }
    --position.index;
  }

  // The first position from the front whose value the predicate accepts, else the end position.
  template <class Match>
  Position findIf(Match match) const {
    Position position = begin();
    while (position.page) {
      if (match(position.page->at(position.index))) return position;
      if (position.index + 1 >= position.page->count && !position.page->next) return endPosition();
      stepForward(position);
    }
    return endPosition();
  }

  void append(const T& value) {
    if (!m_last || m_last->count >= m_capacity) linkPage(newPage(), m_last);
    A::copyConstruct(m_last->items() + m_last->count, &value, 1);
    ++m_last->count;
    ++m_size;
  }

  // Inserts in front of the position; a position at a page's count adds behind that page's last
  // value. When the page is full, the values in front of the position go to the previous page when
  // it can take them and the new value, else to a new page linked in front.
  void insertAt(Position position, const T& value) {
    Page* page = position.page;
    if (!page) {
      append(value);
      return;
    }
    if (position.index > page->count) throw OdError(eInvalidIndex);
    if (page->count < m_capacity) {
      T* items = page->items();
      A::move(items + position.index + 1, items + position.index, page->count - position.index);
      A::copyConstruct(items + position.index, &value, 1);
      ++page->count;
      ++m_size;
      return;
    }
    if (position.index == page->count) {
      // Behind the last value of a full page: the front of the next page, or a new page.
      Page* next = page->next;
      if (!next || next->count >= m_capacity) {
        next = newPage();
        linkPage(next, page);
      }
      insertAt(Position{next, 0}, value);
      return;
    }
    Page* target = page->prev;
    if (!target || target->count + position.index + 1 > m_capacity) {
      target = newPage();
      linkPage(target, page->prev);
    }
    T* items = page->items();
    A::copyConstruct(target->items() + target->count, items, position.index);
    target->count += position.index;
    A::copyConstruct(target->items() + target->count, &value, 1);
    ++target->count;
    A::move(items, items + position.index, page->count - position.index);
    page->count -= position.index;
    ++m_size;
    if (page->count == 0) unlinkPage(page);
  }

  // Removes the value at the position; a page left empty is unlinked and freed.
  void removeAt(Position position) {
    if (!position.holdsEntry()) throw OdError(eInvalidIndex);
    Page* page = position.page;
    T* items = page->items();
    A::move(items + position.index, items + position.index + 1, page->count - position.index - 1);
    --page->count;
    --m_size;
    if (page->count == 0) unlinkPage(page);
  }

  // Keeps the first count values; the pages left empty behind them are freed.
  void truncate(OdUInt32 count) noexcept {
    while (m_size > count && m_last) {
      const OdUInt32 excess = m_size - count;
      const OdUInt32 drop = excess < m_last->count ? excess : m_last->count;
      m_last->count -= drop;
      m_size -= drop;
      if (m_last->count == 0) unlinkPage(m_last);
    }
  }

  // Frees every page; the page capacity stays.
  void clear() noexcept {
    for (Page* page = m_first; page;) {
      Page* next = page->next;
      freeMemory(page);
      page = next;
    }
    m_first = m_last = nullptr;
    m_pageCount = 0;
    m_size = 0;
  }

  // Calls the visitor with every value, front to back.
  template <class Visit>
  void forEach(Visit visit) {
    for (Page* page = m_first; page; page = page->next)
      for (OdUInt32 i = 0; i < page->count; ++i) visit(page->items()[i]);
  }

 private:
  Page* newPage() {
    const std::size_t bytes = sizeof(Page) + sizeof(T) * static_cast<std::size_t>(m_capacity);
    void* block = allocateMemory(bytes);
    if (!block) throwFailedAllocation();
    Page* page = static_cast<Page*>(block);
    page->next = page->prev = nullptr;
    page->count = 0;
    return page;
  }
  // Links the page behind the given one (null: at the front).
  void linkPage(Page* page, Page* behind) noexcept {
    page->prev = behind;
    page->next = behind ? behind->next : m_first;
    if (page->next)
      page->next->prev = page;
    else
      m_last = page;
    if (behind)
      behind->next = page;
    else
      m_first = page;
    ++m_pageCount;
  }
  void unlinkPage(Page* page) noexcept {
    if (page->prev)
      page->prev->next = page->next;
    else
      m_first = page->next;
    if (page->next)
      page->next->prev = page->prev;
    else
      m_last = page->prev;
    --m_pageCount;
    freeMemory(page);
  }

  Page* m_first = nullptr;
  Page* m_last = nullptr;
  OdUInt32 m_pageCount = 0;
  OdUInt32 m_capacity;
  OdUInt32 m_size = 0;
};
