#pragma once
// The library's constant instances: an implementation whose release never frees or pools memory.

#include <cstddef>
#include <new>
#include <utility>

template <class TImpl>
class OdGeStaticImpl : public TImpl {
 public:
  template <class... Args>
  constexpr explicit OdGeStaticImpl(Args&&... args) : TImpl(std::forward<Args>(args)...) {}

  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*) noexcept {}
  static void operator delete(void*, void*) noexcept {}
};

// Builds an OdGeStaticImpl in static storage that no exit-time destructor touches: its only
// owner is the constant's handle, whose destruction runs the destructors exactly once.
template <class TImpl, class... Args>
OdGeStaticImpl<TImpl>* makeStaticImpl(void* storage, Args&&... args) {
  return new (storage) OdGeStaticImpl<TImpl>(std::forward<Args>(args)...);
}

// Static storage for a constant's implementation that is constant-initialised and never destroyed
// at exit by itself (its handle's destructor is the one owner that ends it).
template <class TImpl>
union OdGeStaticImplHolder {
  OdGeStaticImpl<TImpl> impl;
  template <class... Args>
  constexpr explicit OdGeStaticImplHolder(Args&&... args) : impl(std::forward<Args>(args)...) {}
  ~OdGeStaticImplHolder() {}
};
