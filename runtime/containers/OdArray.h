#pragma once
// The engine's dynamic array. Copies share one storage block with an atomic count; the first change
// to a shared block makes a private copy. The policy A builds, copies, moves and destroys elements.

#include <cstdint>
#include <type_traits>

#include "runtime/base/OdLifetimeBound.h"
#include "runtime/containers/OdArrayBuffer.h"
#include "runtime/memory/OdMemoryAllocator.h"
#include "runtime/memory/OdObjectsAllocator.h"

template <class T, class A = OdObjectsAllocator<T>>
class OdArray {
 public:
  using size_type = unsigned int;
  using value_type = T;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;

  static_assert(alignof(T) <= sizeof(OdArrayHeader), "elements follow a 16-byte header");

  OdArray() noexcept { initEmptyShared(); }
  // A block of the given capacity; a grow step of 0 becomes 8.
  explicit OdArray(size_type physicalLength, int growStep = 8) {
    m_pData = dataOf(OdArrayBuffer::allocateBlock(physicalLength, growStep ? growStep : 8, sizeof(T)));
  }
  OdArray(const OdArray& other) noexcept : m_pData(other.m_pData) { addRef(header()); }
  OdArray(OdArray&& other) noexcept : m_pData(other.m_pData) { other.initEmptyShared(); }
  ~OdArray() { release(header()); }

  OdArray& operator=(const OdArray& other) noexcept {
    assignShared(other);
    return *this;
  }
  OdArray& operator=(OdArray&& other) noexcept {
    if (this != &other) {
      OdArrayHeader* old = header();
      m_pData = other.m_pData;
      other.initEmptyShared();
      release(old);
    }
    return *this;
  }

  // Queries; they never copy.
  size_type lengthOf() const noexcept { return static_cast<size_type>(header()->m_nLength); }
  size_type length() const noexcept { return lengthOf(); }
  size_type size() const noexcept { return lengthOf(); }
  size_type logicalLength() const noexcept { return lengthOf(); }
  size_type physicalLength() const noexcept { return static_cast<size_type>(header()->m_nAllocated); }
  int growLength() const noexcept { return header()->m_nGrowBy; }
  bool isEmpty() const noexcept { return lengthOf() == 0; }
  bool empty() const noexcept { return lengthOf() == 0; }

  // Element read access; an index not below the length (negative ones too) is refused.
  const T& operator[](size_type i) const OD_LIFETIMEBOUND { return m_pData[checkedIndex(i)]; }
  const T& at(size_type i) const OD_LIFETIMEBOUND { return m_pData[checkedIndex(i)]; }
  const T& getAt(size_type i) const OD_LIFETIMEBOUND { return m_pData[checkedIndex(i)]; }
  const T& first() const OD_LIFETIMEBOUND { return m_pData[checkedIndex(0)]; }
  const T& last() const OD_LIFETIMEBOUND { return m_pData[checkedIndex(lengthOf() - 1)]; }

  // Read-only data; null for an empty array.
  const T* getPtr() const noexcept OD_LIFETIMEBOUND { return isEmpty() ? nullptr : m_pData; }
  const T* asArrayPtr() const noexcept OD_LIFETIMEBOUND { return getPtr(); }
  const T* begin() const noexcept OD_LIFETIMEBOUND { return getPtr(); }
  const T* end() const noexcept OD_LIFETIMEBOUND { return isEmpty() ? nullptr : m_pData + lengthOf(); }

  // Write access: a shared block is copied first.
  T& elementForWrite(size_type i) OD_LIFETIMEBOUND {
    checkedIndex(i);
    copyBeforeWrite();
    return m_pData[i];
  }
  T& operator[](size_type i) OD_LIFETIMEBOUND { return elementForWrite(i); }
  T& at(size_type i) OD_LIFETIMEBOUND { return elementForWrite(i); }
  T& first() OD_LIFETIMEBOUND { return elementForWrite(0); }
  T& last() OD_LIFETIMEBOUND { return elementForWrite(lengthOf() - 1); }
  OdArray& setAt(size_type i, const T& value) {
    elementForWrite(i) = value;
    return *this;
  }
  // Null for an empty array (and then nothing is copied).
  T* dataOrNull() OD_LIFETIMEBOUND {
    if (isEmpty()) return nullptr;
    copyBeforeWrite();
    return m_pData;
  }
  T* asArrayPtr() OD_LIFETIMEBOUND { return dataOrNull(); }
  T* begin() OD_LIFETIMEBOUND { return dataOrNull(); }
  T* end() OD_LIFETIMEBOUND {
    T* b = dataOrNull();
    return b ? b + lengthOf() : nullptr;
  }

  // Size changes.
  OdArray& changeLength(size_type n) {
    lengthTo(n, true);
    return *this;
  }
  OdArray& setLogicalLength(size_type n) { return changeLength(n); }
  OdArray& resize(size_type n) { return changeLength(n); }
  // As resize, but new elements are left unset: for plain values that the caller writes before
  // anything reads them.
  OdArray& resizeForOverwrite(size_type n) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain values may be left unset");
    lengthTo(n, false);
    return *this;
  }

  // New elements are copies of the value, which may lie inside the array.
  OdArray& resizeFilled(size_type n, const T& value) {
    const size_type len = lengthOf();
    if (n > len) {
      OdArrayBufferHold hold(m_pData, len, &value);
      reserveForInsert(n, &hold);
      A::constructFill(m_pData + len, n - len, value);
      header()->m_nLength = static_cast<int>(n);
    } else if (n < len) {
      shrinkTo(n);
    }
    return *this;
  }
  OdArray& resize(size_type n, const T& value) { return resizeFilled(n, value); }

  // 0 returns to the shared empty block; another capacity reallocates to exactly n.
  OdArray& changeCapacity(size_type n) {
    if (n == 0) {
      OdArrayHeader* old = header();
      initEmptyShared();
      release(old);
    } else if (n != physicalLength()) {
      reallocBuffer(n, !isShared(), true);
    }
    return *this;
  }
  OdArray& setPhysicalLength(size_type n) { return changeCapacity(n); }
  OdArray& reserve(size_type n) {
    if (physicalLength() < n) changeCapacity(n);
    return *this;
  }

  // Returns the index of the new element.
  size_type append(const T& value) {
    resizeFilled(lengthOf() + 1, value);
    return lengthOf() - 1;
  }
  void push_back(const T& value) { resizeFilled(lengthOf() + 1, value); }
  OdArray& appendArray(const OdArray& other) {
    const T* src = other.getPtr();
    insertRange(lengthOf(), src, other.lengthOf());
    return *this;
  }
  OdArray& append(const OdArray& other) { return appendArray(other); }

  // Inserting and removing.
  // The length itself appends; a larger index raises a plain error with code 28.
  OdArray& insertElementAt(size_type index, const T& value) {
    const size_type len = lengthOf();
    if (index == len) return resizeFilled(len + 1, value);
    if (index > len) OdArrayBuffer::throwIndexCode();
    insertCopies(index, 1, value);
    return *this;
  }
  OdArray& insertAt(size_type index, const T& value) { return insertElementAt(index, value); }

  // Positions are element pointers into this array (null for an empty one). Both return the
  // position of the first inserted element in the possibly new storage.
  T* insert(const T* position, size_type count, const T& value) {
    const size_type index = indexOfPosition(position);
    insertCopies(index, count, value);
    return isEmpty() ? nullptr : m_pData + index;
  }
  T* insert(const T* position, const T* first, const T* last) {
    const size_type index = indexOfPosition(position);
    if (reinterpret_cast<std::uintptr_t>(last) < reinterpret_cast<std::uintptr_t>(first))
      OdArrayBuffer::throwIndexCode();
    insertRange(index, first, static_cast<size_type>(last - first));
    return isEmpty() ? nullptr : m_pData + index;
  }

  OdArray& removeAt(size_type index) {
    const size_type len = lengthOf();
    checkedIndex(index);
    if (index != len - 1) {
      copyBeforeWrite();
      A::move(m_pData + index, m_pData + index + 1, len - index - 1);
    }
    return changeLength(len - 1);
  }
  // Removes start to end, both included.
  OdArray& removeRange(size_type start, size_type end) {
    const size_type len = lengthOf();
    if (start >= len || end < start || end >= len) OdArrayBuffer::throwIndexCode();
    copyBeforeWrite();
    const size_type n = end - start + 1;
    A::move(m_pData + start, m_pData + end + 1, len - end - 1);
    A::destroy(m_pData + len - n, n);
    header()->m_nLength = static_cast<int>(len - n);
    return *this;
  }
  // Returns the element now at first's index.
  T* erase(const T* first, const T* last) {
    const size_type i1 = indexOfPosition(first);
    const size_type i2 = indexOfPosition(last);
    if (i2 < i1) OdArrayBuffer::throwIndexCode();
    if (i1 != i2) removeRange(i1, i2 - 1);
    return isEmpty() ? nullptr : m_pData + i1;
  }
  // Removes every element; the capacity stays.
  OdArray& eraseAll() {
    if (!isEmpty()) removeRange(0, lengthOf() - 1);
    return *this;
  }
  OdArray& clear() { return eraseAll(); }

 private:
  // Keeps a block alive while an operation copies a value or range that may lie inside it.
  class OdArrayBufferHold {
   public:
    OdArrayBufferHold(const T* base, size_type len, const T* p) noexcept {
      const auto a = reinterpret_cast<std::uintptr_t>(p);
      const auto b = reinterpret_cast<std::uintptr_t>(base);
      m_inside = !(a < b || a > b + std::uintptr_t{len} * sizeof(T));
      if (m_inside) m_held = OdArrayBuffer::emptyHeader();
    }
    ~OdArrayBufferHold() {
      if (m_held) release(m_held);
    }
    OdArrayBufferHold(const OdArrayBufferHold&) = delete;
    OdArrayBufferHold& operator=(const OdArrayBufferHold&) = delete;

    bool inside() const noexcept { return m_inside; }
    void keep(OdArrayHeader* block) noexcept {
      addRef(block);
      release(m_held);
      m_held = block;
    }

   private:
    OdArrayHeader* m_held = nullptr;
    bool m_inside = false;
  };

  static constexpr size_type kNotInside = ~size_type{0};

  static T* dataOf(OdArrayHeader* h) noexcept { return reinterpret_cast<T*>(h + 1); }
  OdArrayHeader* header() const noexcept {
    return reinterpret_cast<OdArrayHeader*>(reinterpret_cast<char*>(m_pData) - sizeof(OdArrayHeader));
  }
  bool isShared() const noexcept { return header()->m_nRefCounter.value() > 1; }

  size_type checkedIndex(size_type i) const {
    if (i >= lengthOf()) OdArrayBuffer::throwInvalidIndex();
    return i;
  }
  // Index of an element of [0, length) that p points at, or kNotInside.
  size_type indexInside(const T* p) const noexcept {
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto b = reinterpret_cast<std::uintptr_t>(m_pData);
    if (a < b || a >= b + std::uintptr_t{lengthOf()} * sizeof(T)) return kNotInside;
    return static_cast<size_type>((a - b) / sizeof(T));
  }
  size_type indexOfPosition(const T* p) const {
    const size_type len = lengthOf();
    if (len == 0) {
      if (p == nullptr || p == m_pData) return 0;
      OdArrayBuffer::throwIndexCode();
    }
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    const auto b = reinterpret_cast<std::uintptr_t>(m_pData);
    if (a < b || a > b + std::uintptr_t{len} * sizeof(T) || (a - b) % sizeof(T) != 0) OdArrayBuffer::throwIndexCode();
    return static_cast<size_type>((a - b) / sizeof(T));
  }

  // The shared empty block is never counted: its count stays high, so it always reads as shared
  // and is never freed, and the arrays that point at it cost no locked operation.
  void initEmptyShared() noexcept { m_pData = dataOf(OdArrayBuffer::emptyHeader()); }
  static void addRef(OdArrayHeader* h) noexcept {
    if (h != OdArrayBuffer::emptyHeader()) h->m_nRefCounter.increment();
  }
  void assignShared(const OdArray& other) noexcept {
    addRef(other.header());
    OdArrayHeader* old = header();
    m_pData = other.m_pData;
    release(old);
  }
  static void release(OdArrayHeader* h) noexcept {
    if (h != OdArrayBuffer::emptyHeader() && h->m_nRefCounter.decrement() == 0) {
      A::destroy(dataOf(h), static_cast<size_type>(h->m_nLength));
      OdArrayBuffer::freeBlock(h);
    }
  }

  void reallocBuffer(size_type requested, bool mayReallocInPlace, bool exact) {
    OdArrayHeader* old = header();
    const size_type len = static_cast<size_type>(old->m_nLength);
    const size_type capacity = OdArrayBuffer::grownCapacity(old->m_nGrowBy, len, requested, exact, sizeof(T));
    if (mayReallocInPlace && A::useRealloc() && len > 0) {
      OdArrayHeader* h = OdArrayBuffer::reallocateBlock(old, capacity, sizeof(T));
      if (static_cast<size_type>(h->m_nLength) > requested) h->m_nLength = static_cast<int>(requested);
      m_pData = dataOf(h);
    } else {
      OdArrayHeader* h = OdArrayBuffer::allocateBlock(capacity, old->m_nGrowBy, sizeof(T));
      const size_type n = len < requested ? len : requested;
      try {
        // The shared empty block holds no elements; saying so keeps the compiler from reading past it.
        if (old != OdArrayBuffer::emptyHeader()) A::copyConstruct(dataOf(h), m_pData, n);
      } catch (...) {
        OdArrayBuffer::freeBlock(h);
        throw;
      }
      h->m_nLength = static_cast<int>(n);
      m_pData = dataOf(h);
      release(old);
    }
  }
  void copyBeforeWrite() {
    if (isShared() && header() != OdArrayBuffer::emptyHeader()) reallocBuffer(physicalLength(), false, false);
  }
  // Makes room for n elements. A value that may lie inside an unshared block that must grow keeps
  // the old block alive through the hold and rules out reallocation in place.
  void reserveForInsert(size_type n, OdArrayBufferHold* hold) {
    if (isShared()) {
      reallocBuffer(n, false, false);
      return;
    }
    if (physicalLength() >= n) return;
    bool inPlace = true;
    if (hold && hold->inside()) {
      hold->keep(header());
      inPlace = false;
    }
    reallocBuffer(n, inPlace, false);
  }
  void lengthTo(size_type n, bool constructNew) {
    const size_type len = lengthOf();
    if (n > len) {
      reserveForInsert(n, nullptr);
      if (constructNew) A::construct(m_pData + len, n - len);
      header()->m_nLength = static_cast<int>(n);
    } else if (n < len) {
      shrinkTo(n);
    }
  }
  void shrinkTo(size_type n) {
    if (isShared()) {
      reallocBuffer(n, false, false);
    } else {
      const size_type len = lengthOf();
      A::destroy(m_pData + n, len - n);
      header()->m_nLength = static_cast<int>(n);
    }
  }
  static size_type grownLength(size_type len, size_type count) {
    const std::uint64_t n = std::uint64_t{len} + count;
    if (n > std::uint64_t{INT32_MAX}) OdArrayBuffer::throwOutOfMemory();
    return static_cast<size_type>(n);
  }
  // Adds count elements at the end and moves [index, old length) up by count.
  void openGap(size_type index, size_type count) {
    const size_type len = lengthOf();
    A::construct(m_pData + len, count);
    header()->m_nLength = static_cast<int>(len + count);
    A::move(m_pData + index + count, m_pData + index, len - index);
  }
  // The value inserted is the value as it was when the call began, wherever it lies.
  void insertCopies(size_type index, size_type count, const T& value) {
    if (count == 0) return;
    const size_type len = lengthOf();
    const size_type n = grownLength(len, count);
    OdArrayBufferHold hold(m_pData, len, &value);
    const T* oldData = m_pData;
    const size_type src = indexInside(&value);
    reserveForInsert(n, &hold);
    openGap(index, count);
    const T* from = &value;
    // Without reallocation a value at or after the index moved up with the tail.
    if (m_pData == oldData && src != kNotInside && src >= index) from = m_pData + src + count;
    A::fill(m_pData + index, count, *from);
  }
  void insertRange(size_type index, const T* first, size_type count) {
    if (count == 0) return;
    const size_type len = lengthOf();
    const size_type n = grownLength(len, count);
    OdArrayBufferHold hold(m_pData, len, first);
    const T* oldData = m_pData;
    const size_type src = indexInside(first);
    if (src != kNotInside && std::uint64_t{src} + count > len) OdArrayBuffer::throwIndexCode();
    reserveForInsert(n, &hold);
    openGap(index, count);
    if (m_pData == oldData && src != kNotInside) {
      // The part of the range before the index stayed; the rest moved up with the tail.
      const size_type before = src < index ? (index - src < count ? index - src : count) : 0;
      A::copy(m_pData + index, m_pData + src, before);
      A::copy(m_pData + index + before, m_pData + src + before + count, count - before);
    } else {
      A::copy(m_pData + index, first, count);
    }
  }

  T* m_pData;
};
