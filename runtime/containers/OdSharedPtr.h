#pragma once
// A pointer that shares one object through a separately allocated use count (1 when the first
// pointer is made); the last holder deletes the object and the count. An empty one holds two nulls.

#include "runtime/memory/OdAlloc.h"
#include "runtime/base/OdTypes.h"

template <class T>
class OdSharedPtr {
 public:
  OdSharedPtr() noexcept = default;
  // Takes ownership of an object made with new.
  explicit OdSharedPtr(T* object) : m_object(object) {
    if (m_object) {
      try {
        m_count = static_cast<OdInt32*>(kitAllocOrThrow(sizeof(OdInt32)));
      } catch (...) {
        delete object;
        throw;
      }
      *m_count = 1;
    }
  }
  OdSharedPtr(const OdSharedPtr& other) noexcept : m_object(other.m_object), m_count(other.m_count) {
    if (m_count) ++*m_count;
  }
  OdSharedPtr& operator=(const OdSharedPtr& other) noexcept {
    if (this != &other) {
      OdSharedPtr copy(other);
      swap(copy);
    }
    return *this;
  }
  ~OdSharedPtr() { release(); }

  T* get() const noexcept { return m_object; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  bool isNull() const noexcept { return m_object == nullptr; }
  OdInt32 useCount() const noexcept { return m_count ? *m_count : 0; }
  void release() noexcept {
    if (m_count && --*m_count == 0) {
      delete m_object;
      kitOperatorDelete(m_count);
    }
    m_object = nullptr;
    m_count = nullptr;
  }
  void swap(OdSharedPtr& other) noexcept {
    T* o = m_object;
    m_object = other.m_object;
    other.m_object = o;
    OdInt32* c = m_count;
    m_count = other.m_count;
    other.m_count = c;
  }

 private:
  T* m_object = nullptr;
  OdInt32* m_count = nullptr;
};
