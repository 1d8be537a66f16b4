#pragma once
// A list of object ids that answers "is this id in it" in constant time once it is long: lists that
// an object adds to for every member of a drawing (the references of a block, the members of a group,
// the persistent reactors of a style) would otherwise scan themselves for every member added. The
// list keeps its order, its duplicates and its null entries; the answers are those of a scan with
// OdDbObjectId::operator==.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>

#include "database/object/OdDbObjectId.h"

// How many times each stub occurs in a list, in an open-addressed table. Ids of one database
// compare by stub, so the table answers exactly while the list and the question are of one
// database; otherwise the list answers by a scan.
class OdDbIdCountIndex {
 public:
  void add(const OdDbObjectId& id);
  void remove(const OdDbObjectId& id);
  // 1 when the id is listed, 0 when not, -1 when only a scan can tell (another database).
  int lookup(const OdDbObjectId& id) const;

 private:
  // A slot holds a stub once however often it is listed; the few listed more than once keep their
  // further count apart, so that a slot is one pointer.
  static OdDbIdStub* freeSlot() noexcept { return reinterpret_cast<OdDbIdStub*>(~std::uintptr_t(0)); }
  std::size_t slotOf(OdDbIdStub* key) const;
  std::size_t find(OdDbIdStub* key) const;  // the slot of the key, or the free slot where it goes
  void grow();

  std::unique_ptr<OdDbIdStub*[]> m_slots;
  std::size_t m_capacity = 0;  // a power of two
  std::size_t m_used = 0;
  std::unordered_map<OdDbIdStub*, OdUInt32> m_repeats;  // listings beyond the first
  OdDbDatabase* m_database = nullptr;  // of the first id listed that is not null
  std::size_t m_foreign = 0;  // entries of another database
};

// Storage is std::vector<OdDbObjectId> or OdArray<OdDbObjectId>. Reading goes through ids(); every
// change goes through the list, which keeps its index in step.
template <class Storage>
class OdDbIdList {
 public:
  using value_type = OdDbObjectId;
  using size_type = std::size_t;
  using const_iterator = decltype(std::declval<const Storage&>().begin());
  static constexpr size_type npos = static_cast<size_type>(-1);
  // Shorter lists answer by a scan and carry no index.
  static constexpr size_type kIndexedFrom = 16;

  OdDbIdList() = default;
  OdDbIdList(std::initializer_list<OdDbObjectId> ids) {
    for (const OdDbObjectId& id : ids) push_back(id);
  }
  OdDbIdList(const OdDbIdList& other) : m_ids(other.m_ids) { indexIfLong(); }
  OdDbIdList(OdDbIdList&& other) noexcept : m_ids(std::move(other.m_ids)), m_index(std::move(other.m_index)) {}
  OdDbIdList& operator=(const OdDbIdList& other) {
    if (this != &other) assign(other.m_ids);
    return *this;
  }
  OdDbIdList& operator=(OdDbIdList&& other) noexcept {
    m_ids = std::move(other.m_ids);
    m_index = std::move(other.m_index);
    return *this;
  }
  OdDbIdList& operator=(const Storage& ids) {
    assign(ids);
    return *this;
  }
  OdDbIdList& operator=(std::initializer_list<OdDbObjectId> ids) {
    clear();
    for (const OdDbObjectId& id : ids) push_back(id);
    return *this;
  }

  const Storage& ids() const noexcept { return m_ids; }
  operator const Storage&() const noexcept { return m_ids; }

  size_type size() const noexcept { return static_cast<size_type>(m_ids.size()); }
  size_type length() const noexcept { return size(); }
  bool empty() const noexcept { return m_ids.empty(); }
  bool isEmpty() const noexcept { return m_ids.empty(); }
  const_iterator begin() const { return constIds().begin(); }
  const_iterator end() const { return constIds().end(); }
  const OdDbObjectId& operator[](size_type i) const { return constIds()[i]; }
  const OdDbObjectId& back() const { return constIds()[size() - 1]; }

  bool contains(const OdDbObjectId& id) const {
    if (const int known = indexedLookup(id); known >= 0) return known == 1;
    return scan(id) != npos;
  }
  // The position of the first entry equal to the id, npos when none.
  size_type indexOf(const OdDbObjectId& id) const {
    if (indexedLookup(id) == 0) return npos;
    return scan(id);
  }

  void reserve(size_type n) { m_ids.reserve(n); }
  void push_back(const OdDbObjectId& id) {
    m_ids.push_back(id);
    if (m_index)
      m_index->add(id);
    else
      indexIfLong();
  }
  void append(const OdDbObjectId& id) { push_back(id); }
  void pop_back() {
    if (m_index) m_index->remove(back());
    m_ids.resize(m_ids.size() - 1);
  }
  void set(size_type i, const OdDbObjectId& id) {
    const OdDbObjectId old = constIds()[i];
    m_ids[i] = id;
    if (m_index) {
      m_index->remove(old);
      m_index->add(id);
    }
  }
  void removeAt(size_type i) {
    if (m_index) m_index->remove(constIds()[i]);
    removeFrom(m_ids, i);
  }
  void clear() {
    m_ids.clear();
    m_index.reset();
  }

 private:
  // A copy-on-write array is read through its const face, which never copies.
  const Storage& constIds() const noexcept { return m_ids; }
  void assign(const Storage& ids) {
    m_ids = ids;
    m_index.reset();
    indexIfLong();
  }
  // A list is indexed from the length on where a scan costs more than a look-up; changes keep the
  // index, so that questions, which may come from several readers at once, change nothing.
  void indexIfLong() {
    if (m_index || size() < kIndexedFrom) return;
    auto made = std::make_unique<OdDbIdCountIndex>();
    for (const OdDbObjectId& listed : constIds()) made->add(listed);
    m_index = std::move(made);
  }
  size_type scan(const OdDbObjectId& id) const {
    const Storage& ids = constIds();
    for (size_type i = 0; i < size(); ++i)
      if (ids[i] == id) return i;
    return npos;
  }
  // As OdDbIdCountIndex::lookup; -1 for a short list, which has none.
  int indexedLookup(const OdDbObjectId& id) const { return m_index ? m_index->lookup(id) : -1; }

  template <class Vector>
  static auto removeFrom(Vector& ids, size_type i) -> decltype(ids.erase(ids.begin()), void()) {
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
  }
  template <class Array>
  static auto removeFrom(Array& ids, size_type i) -> decltype(ids.removeAt(i), void()) {
    ids.removeAt(static_cast<typename Array::size_type>(i));
  }

  Storage m_ids;
  std::unique_ptr<OdDbIdCountIndex> m_index;
};
