#pragma once
// Element policy of arrays of plain values: elements are bytes, copied and moved as such.

#include <cstring>
#include <type_traits>

template <class T>
class OdMemoryAllocator {
  static_assert(std::is_trivially_copyable_v<T>, "plain-value arrays hold trivially copyable types");

 public:
  using size_type = unsigned int;

  static constexpr bool useRealloc() { return true; }

  // New elements are zero: reading storage that was never written is a fault (a bool with a stray
  // byte, garbage written back to a file).
  static void construct(T* p, size_type n) noexcept {
    if (n) std::memset(static_cast<void*>(p), 0, sizeof(T) * n);
  }
  static void constructFill(T* p, size_type n, const T& value) noexcept {
    const T v = value;  // the value may lie in the range being filled
    while (n--) std::memcpy(static_cast<void*>(p + n), &v, sizeof(T));
  }
  static void copyConstruct(T* dst, const T* src, size_type n) noexcept {
    if (n) std::memcpy(static_cast<void*>(dst), src, sizeof(T) * n);
  }
  // Copies into elements that exist; the ranges do not overlap.
  static void copy(T* dst, const T* src, size_type n) noexcept {
    if (n) std::memcpy(static_cast<void*>(dst), src, sizeof(T) * n);
  }
  static void fill(T* dst, size_type n, const T& value) noexcept { constructFill(dst, n, value); }
  // Overlap-safe.
  static void move(T* dst, const T* src, size_type n) noexcept {
    if (n) std::memmove(static_cast<void*>(dst), src, sizeof(T) * n);
  }
  static void destroy(T*, size_type) noexcept {}
};
