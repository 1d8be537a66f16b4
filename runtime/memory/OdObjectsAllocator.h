#pragma once
// Element policy of arrays of objects with constructors: elements are built, copied, assigned and
// destroyed one by one.

#include <new>

template <class T>
class OdObjectsAllocator {
 public:
  using size_type = unsigned int;

  static constexpr bool useRealloc() { return false; }

  static void construct(T* p, size_type n) {
    size_type i = 0;
    try {
      for (; i < n; ++i) ::new (static_cast<void*>(p + i)) T();
    } catch (...) {
      destroy(p, i);
      throw;
    }
  }
  static void constructFill(T* p, size_type n, const T& value) {
    size_type i = 0;
    try {
      for (; i < n; ++i) ::new (static_cast<void*>(p + i)) T(value);
    } catch (...) {
      destroy(p, i);
      throw;
    }
  }
  static void copyConstruct(T* dst, const T* src, size_type n) {
    size_type i = 0;
    try {
      for (; i < n; ++i) ::new (static_cast<void*>(dst + i)) T(src[i]);
    } catch (...) {
      destroy(dst, i);
      throw;
    }
  }
  // Assigns into elements that exist; the ranges do not overlap.
  static void copy(T* dst, const T* src, size_type n) {
    for (size_type i = 0; i < n; ++i) dst[i] = src[i];
  }
  static void fill(T* dst, size_type n, const T& value) {
    for (size_type i = 0; i < n; ++i) dst[i] = value;
  }
  // Element-wise assignment; backwards when the target lies above an overlapping source.
  static void move(T* dst, const T* src, size_type n) {
    if (dst > src && dst < src + n) {
      while (n--) dst[n] = src[n];
    } else {
      for (size_type i = 0; i < n; ++i) dst[i] = src[i];
    }
  }
  static void destroy(T* p, size_type n) noexcept {
    while (n--) p[n].~T();
  }
};
